// demo-server: the loopback stand-in for the catalogue service, Far's download page and
// the Tea Timer's own download page that the demonstration points Tarvine at.
//
//   demo-server ARCHIVES PORT_FILE
//
// Listens on a free port of 127.0.0.1, writes the port to PORT_FILE once it accepts
// connections, logs one line per request to standard output and ends on SIGTERM,
// SIGINT or SIGHUP. The newer versions' archives are read from ARCHIVES when asked for.
//
//   /command.php?command=DOC      the catalogue: Word Count 1.1 and Colour Picker 1.1;
//                                 503 for Tarvine itself (its check fails and warns);
//                                 no files for any other plug-in
//   /download.php?fid=101         WordCount-1.1.zip
//   /download.php?fid=102         302 to /mirror/ColourPicker-1.1.7z (served there)
//   /download.php?p=64            Far's page: release 3.0.0.6326, the stand-in host's own
//                                 version (no update), and nightly 3.0.0.6400
//   /teatimer/                    Tea Timer's page, with 1.0 and 2.0
//   /teatimer/TeaTimer-2.0.zip    the archive
#include <httplib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "demo_plugins.h"
#include "shell/plugin_identity.h"

namespace {

std::string uid_of(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                  g.Data4[6], g.Data4[7]);
    return text;
}

std::string answer_with(const char* id, const char* major, const char* minor) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugring><plugins><plugin><files>\n") +
           "<file flags=\"16\" id=\"" + id + "\" version_major=\"" + major + "\" version_minor=\"" + minor +
           "\" version_revision=\"0\" version_build=\"0\" />\n</files></plugin></plugins></plugring>\n";
}

constexpr const char* no_files = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugring><plugins><plugin><files>"
                                 "</files></plugin></plugins></plugring>\n";

constexpr const char* host_page =
    "<html><body><h1>Far Manager downloads</h1>\n"
    "<p>Stable: <a href=\"files/Far30b6326.x64.20240601.7z\">Far 3.0 build 6326 (x64)</a></p>\n"
    "<p>Nightly: <a href=\"nightly/Far30b6400.x64.20241201.7z\">Far 3.0 build 6400 (x64)</a></p>\n"
    "</body></html>\n";

constexpr const char* tea_timer_page =
    "<html><body><h1>Tea Timer</h1>\n"
    "<ul><li><a href=\"TeaTimer-2.0.zip\">Tea Timer 2.0</a></li>\n"
    "<li><a href=\"TeaTimer-1.0.zip\">Tea Timer 1.0</a></li></ul>\n"
    "</body></html>\n";

// The request document: everything after "command=" (it holds '=' itself), percent-decoded.
std::string command_document(const std::string& target) {
    const auto at = target.find("?command=");
    if (at == std::string::npos) return {};
    const std::string raw = target.substr(at + 9);
    std::string decoded;
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && hex(raw[i + 1]) >= 0 && hex(raw[i + 2]) >= 0) {
            decoded += static_cast<char>(hex(raw[i + 1]) * 16 + hex(raw[i + 2]));
            i += 2;
        } else {
            decoded += raw[i];
        }
    }
    return decoded;
}

std::string uid_in(const std::string& document) {
    const auto open = document.find("<uid>");
    const auto close = document.find("</uid>");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return document.substr(open + 5, close - open - 5);
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoService {
public:
    explicit DemoService(std::filesystem::path archives) : archives_(std::move(archives)) {}

    void answer(const httplib::Request& request, httplib::Response& response) {
        route(request, response);
        std::lock_guard lock(log_mutex_);
        // The library fills in 200 after the handler when it was left unset.
        std::cout << (response.status == -1 ? 200 : response.status) << ' ' << request.target << std::endl;
    }

private:
    void route(const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/command.php") return catalogue(request, response);
        if (request.target == "/download.php?p=64") return response.set_content(host_page, "text/html");
        if (request.target == "/download.php?fid=101") return archive("WordCount-1.1.zip", response);
        if (request.target == "/download.php?fid=102") return response.set_redirect("/mirror/ColourPicker-1.1.7z");
        if (request.target == "/mirror/ColourPicker-1.1.7z") return archive("ColourPicker-1.1.7z", response);
        if (request.target == "/teatimer/") return response.set_content(tea_timer_page, "text/html");
        if (request.target == "/teatimer/TeaTimer-2.0.zip") return archive("TeaTimer-2.0.zip", response);
        not_found(response);
    }

    void catalogue(const httplib::Request& request, httplib::Response& response) {
        const std::string uid = uid_in(command_document(request.target));
        if (uid == uid_of(tarvine::plugin_guid)) {
            response.status = 503;
            return response.set_content("The catalogue is down for maintenance.\n", "text/plain");
        }
        if (uid == demo::demo_plugins[0].uid) return response.set_content(answer_with("101", "1", "1"), "text/xml");
        if (uid == demo::demo_plugins[1].uid) return response.set_content(answer_with("102", "1", "1"), "text/xml");
        response.set_content(no_files, "text/xml");
    }

    void archive(const char* name, httplib::Response& response) {
        const std::optional<std::string> bytes = read_file(archives_ / name);
        if (!bytes) return not_found(response);
        response.set_content(*bytes, "application/octet-stream");
    }

    static void not_found(httplib::Response& response) {
        response.status = 404;
        response.set_content("Not found\n", "text/plain");
    }

    std::filesystem::path archives_;
    std::mutex log_mutex_;
};

bool write_port(const std::filesystem::path& file, int port) {
    // Written whole under another name first: a script waiting for the file never reads
    // half of it.
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial);
        out << port << '\n';
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: demo-server ARCHIVES PORT_FILE\n";
        return 2;
    }
    // Ended with its parent too, even when that is killed outright.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;
    // The signals that end the server are taken by this thread alone, with sigwait;
    // every thread started below inherits the mask.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    DemoService service(argv[1]);
    httplib::Server server;
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.Get(".*", [&service](const httplib::Request& request, httplib::Response& response) {
        service.answer(request, response);
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "demo-server: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    // stop() ends only a server that already runs.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!write_port(argv[2], port)) {
        std::cerr << "demo-server: cannot write " << argv[2] << "\n";
        server.stop();
        listener.join();
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << port << std::endl;

    int signal = 0;
    sigwait(&ending, &signal);
    server.stop();
    listener.join();
    std::cout << "stopped by signal " << signal << std::endl;
    return 0;
}
