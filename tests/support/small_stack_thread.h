// Runs a piece of a test on a thread with a small stack, the 1 MiB a Windows thread
// (and so a check engine worker) gets by default: what recurses deeply fails here as
// it would there, instead of passing on the 8 MiB of a Linux main thread.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace testing_threads {

inline constexpr std::size_t worker_stack_size = 1 << 20;

// False when the thread could not be started.
inline bool run_on_small_stack(const std::function<void()>& body, std::size_t stack_size = worker_stack_size) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool started = pthread_attr_setstacksize(&attributes, stack_size) == 0;
    pthread_t thread{};
    auto run = [](void* data) -> void* {
        (*static_cast<const std::function<void()>*>(data))();
        return nullptr;
    };
    started = started && pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
    return started;
}

}  // namespace testing_threads
