/*
 * Asks the catalogue service for one plug-in's newest installable file. catalogue_request_url puts
 * the plug-in's GUID, without its braces, into a one-line "plugring" request document appended to
 * the service's command URL. check_catalogue fetches that URL through the context's HTTP client,
 * adds a zero terminator to the body and hands it to parse_catalogue_answer. That function walks
 * plugins/plugin/files and writes the newest flagged file's version and download address into the
 * entry. Every failure leaves its reason in the context's error_text and returns false.
 */
#include "sources/catalogue_client.h"

#include <string_view>

#include <tinyxml.h>

#include "platform/guid_text.h"
#include "shell/error_text.h"
#include "shell/text.h"
#include "shell/xml_input.h"
#include "sources/number_text.h"
#include "sources/version_numbers.h"

namespace tarvine {

namespace {

// Files carrying this flag are the ones the plug-in may install.
constexpr std::int64_t installable_flag = 16;

// Every element is linked into the document, which owns it and frees it with itself, so the new
// calls need no delete.
std::string request_document(const std::string& uid_text) {
    TiXmlDocument document;
    auto* root = new TiXmlElement("plugring");
    document.LinkEndChild(root);
    auto* command = new TiXmlElement("command");
    command->SetAttribute("code", "getinfo");
    root->LinkEndChild(command);
    auto* uids = new TiXmlElement("uids");
    root->LinkEndChild(uids);
    auto* uid = new TiXmlElement("uid");
    uid->LinkEndChild(new TiXmlText(uid_text.c_str()));
    uids->LinkEndChild(uid);

    TiXmlPrinter printer;
    // Stream printing writes the document with no indentation or line breaks, which keeps it on
    // the one line that goes into the query string.
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.CStr();
}

}  // namespace

std::wstring catalogue_request_url(const std::wstring& base, const GUID& guid) {
    std::wstring braced;
    if (!platform::guid_to_text(guid, braced)) return {};
    std::string uid_text = wide_to_ansi(braced);
    // guid_to_text gives the braced form, so dropping the first and last byte leaves the bare GUID
    // for the uid element.
    if (uid_text.size() < 2) return {};
    uid_text = uid_text.substr(1, uid_text.size() - 2);
    return base + L"/command.php?command=" + ansi_to_wide(request_document(uid_text));
}

bool parse_catalogue_answer(CheckContext& context, const char* text, PluginVersion& version, std::wstring& url) {
    version = PluginVersion{};

    // An answer is a few hundred bytes; anything far larger is no answer and is not
    // handed to the parser.
    std::size_t length = 0;
    while (length <= catalogue_answer_size_limit && text[length] != '\0') ++length;
    // The loop counts at most limit + 1 bytes, so a longer answer stops at 65,537 and is refused
    // below without the rest being read.
    const std::string_view answer(text, length);
    TiXmlDocument document;
    if (answer.size() > catalogue_answer_size_limit || !parse_xml_input(document, answer)) {
        set_error(context, L"Error parsing response xml", 0);
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) {
        set_error(context, L"Error parsing response xml: root node not found", 0);
        return false;
    }
    const TiXmlElement* plugins = root->FirstChildElement("plugins");
    const TiXmlElement* plugin = plugins ? plugins->FirstChildElement("plugin") : nullptr;
    const TiXmlElement* files = plugin ? plugin->FirstChildElement("files") : nullptr;
    // A well-formed answer without plugins/plugin/files counts as success, with the version all
    // zero and `url` untouched.
    if (!files) return true;

    std::string newest_id;
    for (const TiXmlElement* file = files->FirstChildElement(); file; file = file->NextSiblingElement()) {
        const char* flags = file->Attribute("flags");
        // Flags are read as a 32-bit number, and a file is skipped unless the installable bit is
        // set; a file missing any of the five attributes is skipped as well.
        if (!flags || !(read_long32(flags) & installable_flag)) continue;
        const char* id = file->Attribute("id");
        const char* major = file->Attribute("version_major");
        const char* minor = file->Attribute("version_minor");
        const char* revision = file->Attribute("version_revision");
        const char* build = file->Attribute("version_build");
        if (!id || !major || !minor || !revision || !build) continue;
        const PluginVersion candidate{read_long32(major), read_long32(minor), read_long32(revision), read_long32(build)};
        // A later file with an equal version does not replace the first.
        if (is_newer(candidate, version)) {
            version = candidate;
            newest_id = id;
        }
    }
    // `url` is written only when some file qualified; otherwise it keeps whatever the caller had
    // in it.
    if (!newest_id.empty()) url = context.addresses.catalogue_base + L"/download.php?fid=" + ansi_to_wide(newest_id);
    return true;
}

bool check_catalogue(CheckContext& context) {
    const std::wstring request = catalogue_request_url(context.addresses.catalogue_base, context.entry.guid);
    std::vector<char> body;
    // pass_error copies the client's error_text into the context and returns false.
    if (!context.client.fetch(request, body)) return pass_error(context, context.client);
    // The terminator is needed because parse_catalogue_answer reads only up to the first zero
    // byte.
    body.push_back('\0');
    return parse_catalogue_answer(context, body.data(), context.entry.official_version, context.entry.official_url);
}

}  // namespace tarvine
