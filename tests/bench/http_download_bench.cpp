// Downloads a large body over loopback with HttpClient and with the curl command on the
// same URL and prints both throughputs, and that of the bare transport (the body read
// into one reused buffer, neither kept nor cached) to show what the client's own
// copies cost. Usage: http_download_bench [megabytes] [rounds]
// (defaults 100 and 3). Build without sanitizers for meaningful figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "platform/http_transport.h"
#include "platform/system_error.h"
#include "support/net/web_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The transport's steps as the client takes them, the body discarded.
bool fetch_discarding(const std::wstring& host, std::uint16_t port, const std::wstring& object, std::size_t& size) {
    // Each handle opens only when the one before it did. They are closed in reverse order below.
    platform::HttpSession* session = platform::http_open(L"FarTarvine", nullptr);
    platform::HttpConnection* connection = session ? platform::http_connect(session, host, port) : nullptr;
    platform::HttpRequest* request =
        connection ? platform::http_open_request(connection, L"GET", object, false) : nullptr;
    // A failure here sets ok to false, which skips the read loop and makes the function return
    // false.
    bool ok = request && platform::http_send_request(request) && platform::http_receive_response(request);
    std::vector<char> buffer;
    size = 0;
    // The loop reads until no data is available (the end of the body) or a call fails. The buffer
    // grows to the largest chunk and is reused, so nothing is kept.
    while (ok) {
        std::uint32_t available = 0;
        ok = platform::http_query_data_available(request, available);
        if (!ok || available == 0) break;
        if (buffer.size() < available) buffer.resize(available);
        std::uint32_t read = 0;
        // A read may return fewer bytes than are available, so only `read` is counted.
        ok = platform::http_read_data(request, buffer.data(), available, read);
        size += read;
    }
    if (request) platform::http_close(request);
    if (connection) platform::http_close(connection);
    if (session) platform::http_close(session);
    return ok;
}

// Takes a copy so it can sort. With an even count it takes the upper middle: of 4 values, index 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // The count is in MiB: the default 100 is 104,857,600 bytes.
    const std::size_t size = megabytes * 1024 * 1024;

    testnet::WebServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the loopback server\n");
        return 1;
    }
    const std::string path = "/bytes/" + std::to_string(size);
    const std::wstring url = server.url(path);
    // The URL is narrowed one character at a time to build the shell command.
    const std::string url8(url.begin(), url.end());

    std::vector<double> client_rates, transport_rates, curl_rates;
    for (int round = 0; round < rounds; ++round) {
        {
            tarvine::HttpClient client;
            tarvine::HttpBody body;
            const auto start = Clock::now();
            const bool ok = client.fetch(url, body);
            const double elapsed = seconds_since(start);
            // Any failure ends the whole benchmark with exit status 1.
            if (!ok || body->size() != size) {
                std::fprintf(stderr, "HttpClient failed: %ls\n", client.error_text.c_str());
                return 1;
            }
            // Throughput in MiB per second.
            client_rates.push_back(static_cast<double>(size) / (1024.0 * 1024.0) / elapsed);
        }
        {
            std::size_t received = 0;
            const auto start = Clock::now();
            // The same path as the client's URL, reached directly on loopback.
            const bool ok = fetch_discarding(L"127.0.0.1", server.port(), std::wstring(path.begin(), path.end()), received);
            const double elapsed = seconds_since(start);
            if (!ok || received != size) {
                std::fprintf(stderr, "transport failed (%u)\n", static_cast<unsigned>(platform::last_error()));
                return 1;
            }
            transport_rates.push_back(static_cast<double>(size) / (1024.0 * 1024.0) / elapsed);
        }
        {
            // --fail turns an HTTP error into a nonzero status. --noproxy '*' keeps curl from
            // going through any configured proxy. The body is written to /dev/null.
            const std::string command = "curl --silent --show-error --fail --noproxy '*' -o /dev/null '" + url8 + "'";
            const auto start = Clock::now();
            const int status = std::system(command.c_str());
            const double elapsed = seconds_since(start);
            if (status != 0) {
                std::fprintf(stderr, "curl command failed (%d); is curl installed?\n", status);
                return 1;
            }
            curl_rates.push_back(static_cast<double>(size) / (1024.0 * 1024.0) / elapsed);
        }
    }
    // Each line gives the median rate, with the best rate in parentheses.
    std::printf("%zu MiB over loopback, %d rounds, median (best)\n", megabytes, rounds);
    std::printf("  HttpClient::fetch  %8.1f MiB/s (%.1f)\n", median(client_rates),
                *std::max_element(client_rates.begin(), client_rates.end()));
    std::printf("  transport alone    %8.1f MiB/s (%.1f)\n", median(transport_rates),
                *std::max_element(transport_rates.begin(), transport_rates.end()));
    std::printf("  curl command       %8.1f MiB/s (%.1f)\n", median(curl_rates),
                *std::max_element(curl_rates.begin(), curl_rates.end()));
    return 0;
}
