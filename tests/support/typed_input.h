// Standard input replaced by a pipe holding what the user typed, for the Esc poll
// (POSIX builds; the Windows build polls the console instead).
#pragma once

#ifndef _WIN32
#include <unistd.h>

#include <string>

namespace testing_host {

class TypedInput {
public:
    explicit TypedInput(const std::string& keys) {
        int ends[2];
        if (pipe(ends) != 0) return;
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        ok_ = write(ends[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        close(ends[1]);
    }
    ~TypedInput() {
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
    }
    TypedInput(const TypedInput&) = delete;
    TypedInput& operator=(const TypedInput&) = delete;

    bool ok() const { return ok_ && saved_ >= 0; }

private:
    int saved_ = -1;
    bool ok_ = false;
};

}  // namespace testing_host
#endif
