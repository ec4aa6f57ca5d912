// What the proxies run as child processes share: a private folder and the wait for the
// child's end.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testnet {

// A fresh folder of its own under the temporary folder, named after `kind`.
inline std::filesystem::path make_child_folder(const std::string& kind) {
    static int counter = 0;
    auto folder = std::filesystem::temp_directory_path() /
                  ("tarvine-" + kind + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

// Waits at most `limit` for the child to end; true when it has.
inline bool reap(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace testnet
