// The balloon on Windows: the plug-in file's icon in the notification area with a
// balloon, owned by a hidden window of this thread, for five seconds.
#include "platform/update_balloon.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <cwchar>

namespace platform {

namespace {

constexpr const wchar_t* class_name = L"tarvine_upnotify_class";
constexpr UINT icon_message = 0x9000;
constexpr UINT_PTR timer_id = 1;
static_assert(sizeof(NOTIFYICONDATAW) == 976);

LRESULT CALLBACK notifier_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER || (message == icon_message && (lparam == WM_LBUTTONDBLCLK || lparam == WM_RBUTTONDOWN)))
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

// The message loop: until WM_QUIT or a WM_CLOSE posted to the thread. The stop event
// is watched too, so a stop that came before this thread had a message queue (and so
// lost its WM_CLOSE) still ends the loop at once.
void run_message_loop(HANDLE stop) {
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT || message.message == WM_CLOSE) return;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const DWORD woke = MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1) return;  // the stop event, or a failure
    }
}

}  // namespace

void show_update_balloon(const std::wstring& text, NamedEvent* stop, const std::wstring& module_path) {
    HINSTANCE host_module = GetModuleHandleW(nullptr);
    HICON icon = ExtractIconW(host_module, module_path.c_str(), 0);
    if (icon == reinterpret_cast<HICON>(1)) icon = nullptr;  // not an executable file

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = notifier_wnd_proc;
    window_class.hIcon = icon;
    window_class.hIconSm = icon;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = class_name;
    HWND window = nullptr;
    NOTIFYICONDATAW data{};
    bool icon_added = false;
    if (RegisterClassExW(&window_class)) {
        window = CreateWindowExW(0, class_name, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                                 nullptr, nullptr, nullptr);
        if (window) {
            data.cbSize = sizeof data;
            data.hWnd = window;
            data.uID = 1;
            data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_INFO;
            data.uCallbackMessage = icon_message;
            data.hIcon = icon;
            std::wcsncpy(data.szInfo, text.c_str(), ARRAYSIZE(data.szInfo) - 1);
            data.uTimeout = balloon_timeout_ms;
            std::wcsncpy(data.szInfoTitle, balloon_title, ARRAYSIZE(data.szInfoTitle) - 1);
            data.dwInfoFlags = NIIF_INFO | NIIF_LARGE_ICON;
            icon_added = Shell_NotifyIconW(NIM_ADD, &data);
            if (icon_added) {
                SetTimer(window, timer_id, balloon_timeout_ms, nullptr);
                run_message_loop(reinterpret_cast<HANDLE>(stop));
            }
        }
    }
    if (window) KillTimer(window, timer_id);
    if (icon_added) {
        data.uFlags = 0;
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    if (window) DestroyWindow(window);
    if (icon) DestroyIcon(icon);
    UnregisterClassW(class_name, host_module);
}

}  // namespace platform
