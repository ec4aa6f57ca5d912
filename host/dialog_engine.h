// The host's dialogs: keeps the items of each dialog, answers the DM_ messages, sends
// the DN_ events to the plug-in's procedure and does the default handling of what
// the user does (keys and clicks, supplied by the front end).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dialog.h"
#include "dialog_input.h"
#include "farapi/plugin_api.h"

namespace farhost {

class Frontend;

class DialogEngine {
public:
    explicit DialogEngine(Frontend& frontend);
    ~DialogEngine();
    DialogEngine(const DialogEngine&) = delete;
    DialogEngine& operator=(const DialogEngine&) = delete;

    // Run whenever a dialog waits for the user (the host then handles its queued
    // ACTL_SYNCHRO events).
    void set_idle_hook(std::function<void()> hook) { idle_hook_ = std::move(hook); }

    // The console the dialogs are centred in.
    void set_console_size(int width, int height);

    // The services. init returns the invalid-handle value when the items are unusable.
    HANDLE init(const GUID* plugin, const GUID* id, std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                std::intptr_t y2, const wchar_t* help_topic, const far::FarDialogItem* items, std::size_t count,
                far::FARDIALOGFLAGS flags, far::FARWINDOWPROC proc, void* param);
    std::intptr_t run(HANDLE dialog);
    void free(HANDLE dialog);
    std::intptr_t send_message(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);
    std::intptr_t default_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);

    // ACTL_QUIT: Esc to every running dialog, top first. False when one stays open.
    bool escape_all();

    // The dialog behind a handle, null when it is not one of ours (or freed).
    const Dialog* find(HANDLE dialog) const;

    // One thing the user does, handled as while the dialog runs. Front ends and tests
    // of a dialog that is not running use it directly.
    void user_input(HANDLE dialog, const DialogInput& input);

private:
    Dialog* lookup(HANDLE dialog) const;
    std::intptr_t call_proc(Dialog& d, std::intptr_t msg, std::intptr_t param1, void* param2);
    std::intptr_t message(Dialog& d, std::intptr_t msg, std::intptr_t param1, void* param2);

    // Closing, after the procedure allowed it with DN_CLOSE; returns that answer.
    std::intptr_t try_close(Dialog& d, std::intptr_t exit_code);
    void set_focus(Dialog& d, std::intptr_t index);
    void move_focus(Dialog& d, int step);

    // Default handling (dialog_user_input.cpp).
    void handle_key(Dialog& d, const KeyPress& key);
    void handle_click(Dialog& d, std::intptr_t index, std::intptr_t line);
    bool handle_drop_down_key(Dialog& d, DialogItem& item, const KeyPress& key);
    bool handle_list_key(Dialog& d, std::intptr_t index, const KeyPress& key);
    bool handle_edit_key(Dialog& d, DialogItem& item, const KeyPress& key);
    void press_enter(Dialog& d);
    // Enter (or Ctrl+Enter) on an item that is not a button: closes with the default
    // button, no DN_BTNCLICK, or with the focused item.
    void enter_closes(Dialog& d, bool ctrl);
    std::intptr_t list_set_cursor(Dialog& d, std::intptr_t index, const far::FarListPos& pos);
    std::intptr_t list_update(Dialog& d, std::intptr_t index, const far::FarListUpdate& update);
    std::intptr_t set_text(Dialog& d, std::intptr_t index, const wchar_t* text);
    std::intptr_t set_item_short(Dialog& d, std::intptr_t index, const far::FarDialogItem& in);
    std::intptr_t focus_item(Dialog& d, std::intptr_t index);
    // A button, check box or radio button activated (Space, Enter or a click).
    std::intptr_t activate(Dialog& d, std::intptr_t index);
    void move_list_cursor(Dialog& d, std::intptr_t index, std::intptr_t pos);
    void choose_combo_entry(Dialog& d, std::intptr_t index, std::intptr_t pos);

    Frontend& frontend_;
    std::function<void()> idle_hook_;
    int console_width_ = 80;
    int console_height_ = 25;
    std::map<const void*, std::unique_ptr<Dialog>> dialogs_;
    std::vector<Dialog*> running_;  // the dialogs being run, the top one last
};

}  // namespace farhost
