// Standard input replaced by a pipe holding what the user typed, for the Esc poll
// (POSIX builds; the Windows build polls the console instead). Kept open, the pipe
// takes more keys later, as a user typing while the plug-in works.
#pragma once

#ifndef _WIN32
#include <unistd.h>

#include <string>

namespace testing_host {

class TypedInput {
public:
    explicit TypedInput(const std::string& keys, bool keep_open = false) {
        int ends[2];
        if (pipe(ends) != 0) return;
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        writer_ = ends[1];
        ok_ = type(keys);
        if (!keep_open) {
            close(writer_);
            writer_ = -1;
        }
    }
    ~TypedInput() {
        if (writer_ >= 0) close(writer_);
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        }
    }

    // More keys, while the pipe is kept open.
    bool type(const std::string& keys) {
        return writer_ >= 0 && write(writer_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    TypedInput(const TypedInput&) = delete;
    TypedInput& operator=(const TypedInput&) = delete;

    bool ok() const { return ok_ && saved_ >= 0; }

private:
    int saved_ = -1;
    int writer_ = -1;
    bool ok_ = false;
};

}  // namespace testing_host
#endif
