// A user who follows a script, for tests: a queue of steps taken in order whenever a
// dialog waits for input or a message box with buttons waits for an answer. Keys and
// clicks go to dialogs; answers (and Enter / Esc) to message boxes; callbacks run at
// that moment and see what the user sees. Boxes without buttons (progress boxes) take
// no step. When the queue is empty the user has gone: a dialog closes as with Esc, a
// box is left with Esc, and input_ran_out() tells.
//
//   ScriptedFrontend user;
//   user.tab().space().type(L"proxy:3128")
//       .then([](const UserView& view) { EXPECT_EQ(view.screen().text(), ...); })
//       .enter().answer(0);
//
// Everything shown is recorded: each dialog with the screens the user saw, each box.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_render.h"
#include "frontend.h"
#include "screen.h"

namespace farhost {

// What is in front of the user when a callback runs: a dialog waiting for input, or a
// message box (then `dialog` is the dialog under it, if any).
struct UserView {
    const Dialog* dialog = nullptr;
    const HostMessage* message = nullptr;

    Screen screen() const;
    // The dialog's items, for looking closer than the screen does.
    const DialogItem& item(std::intptr_t index) const;
};

class ScriptedFrontend final : public Frontend {
public:
    using Callback = std::function<void(const UserView&)>;

    struct DialogRecord {
        GUID id{};
        std::wstring title;
        std::vector<Screen> screens;  // one each time it waited for the user
        std::vector<Screen> redraws;  // one for each DM_REDRAW while it ran
        bool closed = false;
        std::intptr_t exit_code = -1;
    };

    struct MessageRecord {
        HostMessage box;
        Screen screen;
        std::intptr_t answer = -1;  // -1 for Esc or a box without buttons
    };

    // ---- Steps ----
    ScriptedFrontend& key(WORD code, wchar_t ch = 0, DWORD control_state = 0);
    ScriptedFrontend& enter() { return key(vk::enter, L'\r'); }
    ScriptedFrontend& esc() { return key(vk::escape, L'\x1b'); }
    ScriptedFrontend& tab() { return key(vk::tab, L'\t'); }
    ScriptedFrontend& shift_tab() { return key(vk::tab, L'\t', control::shift); }
    ScriptedFrontend& space() { return key(vk::space, L' '); }
    ScriptedFrontend& up() { return key(vk::up); }
    ScriptedFrontend& down() { return key(vk::down); }
    ScriptedFrontend& left() { return key(vk::left); }
    ScriptedFrontend& right() { return key(vk::right); }
    ScriptedFrontend& home() { return key(vk::home); }
    ScriptedFrontend& end() { return key(vk::end); }
    ScriptedFrontend& page_up() { return key(vk::page_up); }
    ScriptedFrontend& page_down() { return key(vk::page_down); }
    ScriptedFrontend& insert() { return key(vk::insert); }
    ScriptedFrontend& multiply() { return key(vk::multiply, L'*'); }
    ScriptedFrontend& backspace() { return key(vk::back, L'\b'); }
    ScriptedFrontend& del() { return key(vk::del); }
    ScriptedFrontend& f4() { return key(vk::f4); }
    ScriptedFrontend& ctrl_down() { return key(vk::down, 0, control::left_ctrl); }
    // Ctrl+Y: empties the edit field.
    ScriptedFrontend& clear_field() { return key(vk::key_y, 0, control::left_ctrl); }
    // One key press per character.
    ScriptedFrontend& type(std::wstring_view text);

    ScriptedFrontend& click(std::intptr_t item);
    // A click on one line of a list box, or on an entry of a combo box's list.
    ScriptedFrontend& click_line(std::intptr_t item, std::intptr_t line);
    // The answer to a message box: a button index, or -1 for Esc.
    ScriptedFrontend& answer(std::intptr_t button);
    ScriptedFrontend& then(Callback callback);

    // What reached the screen, in order: a box without buttons (a progress box) or a
    // dialog the plug-in redrew, which paints over such a box as the host's does.
    struct Drawing {
        bool progress_box = false;
        std::wstring title;  // the box's title or the dialog's
    };

    // ---- What happened ----
    std::vector<DialogRecord> dialogs() const;
    std::vector<Drawing> drawings() const;
    std::vector<MessageRecord> messages() const;
    bool input_ran_out() const;
    std::size_t steps_left() const;
    // Steps that did not fit what was shown (an answer to a dialog, a key other
    // than Enter or Esc to a box): skipped, and described here.
    std::vector<std::wstring> misfits() const;

    // ---- Frontend ----
    std::intptr_t show_message(const HostMessage& box) override;
    DialogInput next_dialog_input(const Dialog& dialog) override;
    void dialog_opened(const Dialog& dialog) override;
    void dialog_redrawn(const Dialog& dialog) override;
    void dialog_closed(const Dialog& dialog, std::intptr_t exit_code) override;

private:
    struct Step {
        enum class Kind { key, click, answer, callback };
        Kind kind = Kind::key;
        KeyPress key;
        std::intptr_t item = -1;
        std::intptr_t line = -1;
        Callback callback;
    };

    ScriptedFrontend& add(Step step);
    bool take(Step& step);  // false when the queue is empty
    DialogRecord* record_of(const Dialog& dialog);
    void misfit(const std::wstring& what);

    mutable std::mutex mutex_;  // boxes may be shown from other threads
    std::deque<Step> steps_;
    std::vector<DialogRecord> dialogs_;
    std::vector<std::pair<const Dialog*, std::size_t>> open_;  // running dialogs, innermost last
    std::vector<MessageRecord> messages_;
    std::vector<Drawing> drawings_;
    std::vector<std::wstring> misfits_;
    bool ran_out_ = false;
};

}  // namespace farhost
