/*
 * Keeps the aborted flag and the requests in flight under one mutex. abort sets the flag and
 * aborts each entered request, and enter refuses once it is set.
 */
#include "net/abort_signal.h"

#include <algorithm>

namespace tarvine {

void AbortSignal::abort() {
    std::lock_guard guard(lock_);
    aborted_ = true;
    // The lock is held while aborting, so leave waits, and a request cannot be closed in the
    // middle of an abort.
    for (platform::HttpRequest* request : in_flight_) platform::http_abort(request);
}

bool AbortSignal::aborted() const {
    std::lock_guard guard(lock_);
    return aborted_;
}

bool AbortSignal::enter(platform::HttpRequest* request) {
    std::lock_guard guard(lock_);
    if (aborted_) return false;
    in_flight_.push_back(request);
    return true;
}

void AbortSignal::leave(platform::HttpRequest* request) {
    std::lock_guard guard(lock_);
    const auto found = std::find(in_flight_.begin(), in_flight_.end(), request);
    if (found != in_flight_.end()) in_flight_.erase(found);
}

}  // namespace tarvine
