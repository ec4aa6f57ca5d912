// Lets one thread end the requests that other threads' clients have in flight: a check
// run shares one among the clients of its tasks, so that Esc ends them all at once.
#pragma once

#include <mutex>
#include <vector>

#include "platform/http_transport.h"

namespace tarvine {

class AbortSignal {
public:
    // Ends every request in flight at once, and every later one before it is sent.
    // Any thread, any time, more than once.
    void abort();
    bool aborted() const;

    // For the clients: a request enters before it is sent and leaves before it is
    // closed, so that an abort never meets a closed request. False (not entered) once
    // aborted.
    bool enter(platform::HttpRequest* request);
    void leave(platform::HttpRequest* request);

private:
    mutable std::mutex lock_;
    bool aborted_ = false;
    std::vector<platform::HttpRequest*> in_flight_;
};

}  // namespace tarvine
