// Building dialogs the way a plug-in does, and a dialog procedure that tests can
// steer: it keeps its TestProc as the dialog data (stored on DN_INITDIALOG, as the
// plug-in's procedures do), logs every event and hands it to DefDlgProc unless the
// test's handler answers first.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "farapi/plugin_api.h"
#include "stand_in_host.h"

namespace dialog_testing {

inline far::FarDialogItem item(far::FARDIALOGITEMTYPES type, std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                               std::intptr_t y2, const wchar_t* text = nullptr, far::FARDIALOGITEMFLAGS flags = 0,
                               std::intptr_t selected = 0) {
    far::FarDialogItem i{};
    i.Type = type;
    i.X1 = x1;
    i.Y1 = y1;
    i.X2 = x2;
    i.Y2 = y2;
    i.Data = text;
    i.Flags = flags;
    i.Selected = selected;
    return i;
}

inline far::FarDialogItem list_item(far::FARDIALOGITEMTYPES type, std::intptr_t x1, std::intptr_t y1,
                                    std::intptr_t x2, std::intptr_t y2, far::FarList* list,
                                    far::FARDIALOGITEMFLAGS flags = 0) {
    far::FarDialogItem i = item(type, x1, y1, x2, y2, nullptr, flags);
    i.ListItems = list;
    return i;
}

struct Event {
    std::intptr_t msg = 0;
    std::intptr_t item = 0;
    std::intptr_t param = 0;  // DN_CONTROLINPUT: the key code; DN_INITDIALOG: 0
    bool operator==(const Event&) const = default;
};

struct TestProc {
    // Answers an event itself, or leaves it to DefDlgProc (nullopt).
    std::function<std::optional<std::intptr_t>(HANDLE, const Event&)> handler;
    std::vector<Event> events;
    std::vector<KEY_EVENT_RECORD> keys;  // the records of DN_CONTROLINPUT, as received

    std::vector<Event> of(std::intptr_t msg) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.msg == msg) found.push_back(e);
        return found;
    }
};

inline farhost::DialogEngine& engine() { return farhost::StandInHost::current().dialogs(); }

inline std::intptr_t send(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2 = nullptr) {
    return engine().send_message(dialog, msg, param1, param2);
}
inline std::intptr_t send(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, std::intptr_t param2) {
    return engine().send_message(dialog, msg, param1, reinterpret_cast<void*>(param2));
}

inline std::intptr_t WINAPI test_proc(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2) {
    if (msg == far::DN_INITDIALOG) send(dialog, far::DM_SETDLGDATA, 0, param2);
    auto* proc = reinterpret_cast<TestProc*>(send(dialog, far::DM_GETDLGDATA, 0));
    Event event{msg, param1, reinterpret_cast<std::intptr_t>(param2)};
    if (msg == far::DN_INITDIALOG) event.param = 0;
    if (msg == far::DN_CONTROLINPUT) {
        const auto* record = static_cast<const INPUT_RECORD*>(param2);
        EXPECT_EQ(record->EventType, KEY_EVENT);
        event.param = record->Event.KeyEvent.wVirtualKeyCode;
        proc->keys.push_back(record->Event.KeyEvent);
    }
    proc->events.push_back(event);
    if (proc->handler)
        if (const std::optional<std::intptr_t> answer = proc->handler(dialog, event)) return *answer;
    return engine().default_proc(dialog, msg, param1, param2);
}

// DialogInit as a plug-in calls it, centred, with the test procedure (or none).
inline HANDLE make_dialog(std::intptr_t width, std::intptr_t height, std::vector<far::FarDialogItem>& items,
                          TestProc* proc) {
    static const GUID id{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    return engine().init(&id, &id, -1, -1, width, height, nullptr, items.data(), items.size(), 0,
                         proc ? test_proc : nullptr, proc);
}

}  // namespace dialog_testing
