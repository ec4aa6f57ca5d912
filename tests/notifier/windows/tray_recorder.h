// A stand-in for the shell's notification area: a hidden window of the class
// "Shell_TrayWnd" on a thread of its own, where Shell_NotifyIconW sends each call as
// WM_COPYDATA (dwData is the NIM_ command). Headless Wine has no such window, so the
// balloon's calls come here and are recorded as they arrive. Only one may exist at a
// time in a process.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnotifier {

struct TrayCall {
    std::uintptr_t command = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE, ...
    HWND owner = nullptr;        // the window that made the call (WM_COPYDATA's wParam)
    std::vector<unsigned char> data;

    // Whether the call's data holds `text` as a UTF-16 string ending in L'\0'.
    bool holds(const std::wstring& text) const {
        std::vector<unsigned char> wanted;
        for (const wchar_t c : text + L'\0') {
            wanted.push_back(static_cast<unsigned char>(c & 0xFF));
            wanted.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
        }
        for (std::size_t at = 0; at + wanted.size() <= data.size(); at += 2)
            if (std::memcmp(&data[at], wanted.data(), wanted.size()) == 0) return true;
        return false;
    }
};

class TrayRecorder {
public:
    TrayRecorder() {
        thread_ = std::thread([this] { run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~TrayRecorder() {
        if (thread_id_) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    TrayRecorder(const TrayRecorder&) = delete;
    TrayRecorder& operator=(const TrayRecorder&) = delete;

    bool ready() const { return window_ != nullptr; }

    std::vector<TrayCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_COPYDATA) {
            auto* self = reinterpret_cast<TrayRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            TrayCall call;
            call.command = copied->dwData;
            call.owner = reinterpret_cast<HWND>(wparam);
            const auto* bytes = static_cast<const unsigned char*>(copied->lpData);
            call.data.assign(bytes, bytes + copied->cbData);
            std::lock_guard lock(self->mutex_);
            self->calls_.push_back(std::move(call));
            self->changed_.notify_all();
            return TRUE;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    void run() {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = window_proc;
        window_class.lpszClassName = L"Shell_TrayWnd";
        window_class.hInstance = GetModuleHandleW(nullptr);
        HWND window = nullptr;
        if (RegisterClassW(&window_class)) {
            window = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     window_class.hInstance, nullptr);
            if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
        {
            std::lock_guard lock(mutex_);
            window_ = window;
            thread_id_ = GetCurrentThreadId();
            started_ = true;
            changed_.notify_all();
        }
        if (window)
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        if (window) DestroyWindow(window);
        UnregisterClassW(L"Shell_TrayWnd", window_class.hInstance);
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool started_ = false;
    HWND window_ = nullptr;
    DWORD thread_id_ = 0;
    std::vector<TrayCall> calls_;
    std::thread thread_;
};

}  // namespace testnotifier
