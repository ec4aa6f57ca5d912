// Notes every host service call that the plug-in code linked into a test program makes
// from another thread than the one that made the watch (the host's main thread): the
// real host has no thread checks, so such a call races with it unseen. The watch wraps
// the service table that code got and restores it when it ends.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "farapi/plugin_api.h"
#include "shell/host_api.h"

namespace testing_host {

class HostThreadWatch {
public:
    HostThreadWatch() : saved_(tarvine::host_api().info) {
        main_thread() = std::this_thread::get_id();
        foreign().clear();
        far::PluginStartupInfo& info = tarvine::host_api().info;
        watch<0>(info.GetMsg, "GetMsg");
        watch<1>(info.Message, "Message");
        watch<2>(info.PanelControl, "PanelControl");
        watch<3>(info.AdvControl, "AdvControl");
        watch<4>(info.DialogInit, "DialogInit");
        watch<5>(info.DialogRun, "DialogRun");
        watch<6>(info.DialogFree, "DialogFree");
        watch<7>(info.SendDlgMessage, "SendDlgMessage");
        watch<8>(info.DefDlgProc, "DefDlgProc");
        watch<9>(info.PluginsControl, "PluginsControl");
        watch<10>(info.SettingsControl, "SettingsControl");
    }
    ~HostThreadWatch() { tarvine::host_api().info = saved_; }
    HostThreadWatch(const HostThreadWatch&) = delete;
    HostThreadWatch& operator=(const HostThreadWatch&) = delete;

    // The services called from another thread so far.
    std::set<std::string> foreign_calls() const {
        std::lock_guard guard(lock());
        return foreign();
    }

private:
    template <int slot, class Fn>
    struct Wrapper;
    template <int slot, class R, class... A>
    struct Wrapper<slot, R(WINAPI*)(A...)> {
        static inline R(WINAPI* original)(A...) = nullptr;
        static inline const char* name = nullptr;
        static R WINAPI call(A... args) {
            if (std::this_thread::get_id() != main_thread()) {
                std::lock_guard guard(lock());
                foreign().insert(name);
            }
            return original(args...);
        }
    };

    template <int slot, class Fn>
    static void watch(Fn& service, const char* name) {
        if (!service) return;
        Wrapper<slot, Fn>::original = service;
        Wrapper<slot, Fn>::name = name;
        service = &Wrapper<slot, Fn>::call;
    }

    static std::thread::id& main_thread() {
        static std::thread::id id;
        return id;
    }
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::set<std::string>& foreign() {
        static std::set<std::string> calls;
        return calls;
    }

    far::PluginStartupInfo saved_;
};

}  // namespace testing_host
