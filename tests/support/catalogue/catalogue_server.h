// A loopback stand-in for the plug-in catalogue service and the download pages, started
// by the test. It speaks the catalogue protocol:
//   GET /command.php?command=<request document>  the answer set for the document's uid
//                                                (an answer without "plugins" for others)
//   GET /download.php?fid=N                      "archive N"
// and serves any other target set with set_page() (the host's download page lives at
// /download.php?p=64). Latency can be added to every request or to one target.
// In a Windows build without cpp-httplib start() is false and the tests skip.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testcatalogue {

class CatalogueServer {
public:
    CatalogueServer();
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    // Listens on a free port of 127.0.0.1. False when it cannot.
    bool start();
    void stop();

    // "http://127.0.0.1:PORT": the catalogue base and the host site of a check.
    std::wstring base() const;
    // base() + target.
    std::wstring url(const std::string& target) const;

    // The answer for a uid (36 characters, upper-case, no braces).
    void set_answer(const std::string& uid, std::string xml);
    // A page at a target (path and query as the client sends them); 404 for others.
    void set_page(const std::string& target, std::string body);
    // A status other than 200 for a target.
    void set_status(const std::string& target, int status);

    // Added before every answer, and before the answers of one target.
    void set_latency(std::chrono::milliseconds delay);
    void set_latency(const std::string& target, std::chrono::milliseconds delay);

    // The request documents received on /command.php, decoded, in order.
    std::vector<std::string> commands() const;
    // Raw targets received, in order.
    std::vector<std::string> targets() const;
    // The most requests that were being answered at the same moment.
    int most_concurrent() const;

    struct State;  // defined by the implementation

private:
    std::unique_ptr<State> state_;
};

// One file element of a catalogue answer; attributes left empty are not written.
struct CatalogueFile {
    std::string flags = "16";
    std::string id;
    std::string major, minor, revision, build;
};

// A well-formed answer listing `files` for one plug-in.
std::string catalogue_answer(const std::vector<CatalogueFile>& files);

// A download page in the shape of the host's: rows of text with links to release
// builds (files/) and nightly builds (nightly/) of both widths, newest first.
// `builds` are (version digits, build number) pairs such as {"30", 3367}.
std::string host_download_page_text(const std::vector<std::pair<std::string, int>>& builds);

}  // namespace testcatalogue
