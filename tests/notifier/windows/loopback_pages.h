// A minimal loopback HTTP server for the notifier's tests under Wine, where the Windows
// build has no cpp-httplib: it serves fixed pages (404 for others), or, when silent,
// reads each request and never answers, holding the connection until it stops.
// One thread takes the connections one after the other, as the notifier sends them.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnotifier {

class LoopbackPages {
public:
    explicit LoopbackPages(bool silent = false) : silent_(silent) {}
    ~LoopbackPages() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        for (SOCKET held : held_) closesocket(held);
    }
    LoopbackPages(const LoopbackPages&) = delete;
    LoopbackPages& operator=(const LoopbackPages&) = delete;

    bool start() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (listener_ == INVALID_SOCKET) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || listen(listener_, 16) != 0)
            return false;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
        return true;
    }

    std::wstring url(const std::string& target) const {
        return L"http://127.0.0.1:" + std::to_wstring(port_) + std::wstring(target.begin(), target.end());
    }
    void set_page(const std::string& target, std::string body) {
        std::lock_guard lock(mutex_);
        pages_[target] = std::move(body);
    }
    // Request targets received, in order.
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    // Waits up to 100 ms for `s` to be readable, so the thread sees a stop soon.
    static bool readable(SOCKET s) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait{0, 100'000};
        return select(0, &set, nullptr, nullptr, &wait) == 1;
    }

    void serve() {
        while (!stopping_) {
            if (!readable(listener_)) continue;
            const SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) continue;
            std::string head;
            char buffer[1024];
            while (!stopping_ && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                if (!readable(client)) continue;
                const int got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                head.append(buffer, static_cast<std::size_t>(got));
            }
            const std::size_t start = head.find(' ') + 1;
            const std::size_t end = head.find(' ', start);
            const std::string target = start && end != std::string::npos ? head.substr(start, end - start) : "";
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                targets_.push_back(target);
                if (silent_) {
                    held_.push_back(client);  // never answered
                    continue;
                }
                const auto page = pages_.find(target);
                const std::string status = page == pages_.end() ? "404 Not Found" : "200 OK";
                const std::string body = page == pages_.end() ? "" : page->second;
                answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            }
            send(client, answer.data(), static_cast<int>(answer.size()), 0);
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }

    const bool silent_;
    SOCKET listener_ = INVALID_SOCKET;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::vector<std::string> targets_;
    std::vector<SOCKET> held_;  // touched by the serving thread until it is joined
};

}  // namespace testnotifier
