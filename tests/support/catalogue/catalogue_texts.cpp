/*
 * Builds the bodies the loopback server serves: a catalogue answer that wraps the given file
 * elements in plugring, plugins, plugin and files, and a host download page with four links per
 * build. Both are plain string concatenation with no escaping, so values must not hold quotes or
 * markup.
 */
#include "support/catalogue/catalogue_server.h"

namespace testcatalogue {

std::string catalogue_answer(const std::vector<CatalogueFile>& files) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugring>\n <plugins>\n  <plugin>\n   <files>\n";
    for (const CatalogueFile& file : files) {
        xml += "    <file";
        const auto attribute = [&xml](const char* name, const std::string& value) {
            // Empty values are left out, so a test drops an attribute by leaving it empty; flags
            // is "16" unless set.
            if (!value.empty()) xml += std::string(" ") + name + "=\"" + value + "\"";
        };
        attribute("flags", file.flags);
        attribute("id", file.id);
        attribute("version_major", file.major);
        attribute("version_minor", file.minor);
        attribute("version_revision", file.revision);
        attribute("version_build", file.build);
        xml += " />\n";
    }
    xml += "   </files>\n  </plugin>\n </plugins>\n</plugring>\n";
    return xml;
}

std::string host_download_page_text(const std::vector<std::pair<std::string, int>>& builds) {
    std::string page = "<html><body><h1>Download</h1><table>\n";
    for (const auto& [digits, build] : builds) {
        // {"30", 7000} gives "Far30b7000" and four rows in this order: nightly x64, nightly x86,
        // files x64, files x86, each linking "<folder>/Far30b7000.<width>.20130426.7z".
        const std::string name = "Far" + digits + "b" + std::to_string(build);
        for (const char* folder : {"nightly", "files"}) {
            for (const char* width : {"x64", "x86"}) {
                page += "<tr><td>Build " + std::to_string(build) + " (" + width + ")</td><td><a href=\"" + folder + "/" +
                        name + "." + width + ".20130426.7z\">" + name + "</a></td></tr>\n";
            }
        }
    }
    page += "</table></body></html>\n";
    return page;
}

}  // namespace testcatalogue
