// The host's dialogs: keeps the items of each dialog, answers the DM_ messages, sends
// the DN_ events to the plug-in's procedure and does the default handling.
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"

namespace farhost {

class Frontend;

class DialogEngine {
public:
    explicit DialogEngine(Frontend& frontend);
    ~DialogEngine();
    DialogEngine(const DialogEngine&) = delete;
    DialogEngine& operator=(const DialogEngine&) = delete;

    // The console the dialogs are centred in.
    void set_console_size(int width, int height);

    HANDLE init(const GUID* plugin, const GUID* id, std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                std::intptr_t y2, const wchar_t* help_topic, const far::FarDialogItem* items, std::size_t count,
                far::FARDIALOGFLAGS flags, far::FARWINDOWPROC proc, void* param);
    std::intptr_t run(HANDLE dialog);
    void free(HANDLE dialog);
    std::intptr_t send_message(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);
    std::intptr_t default_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);

private:
    Frontend& frontend_;
};

}  // namespace farhost
