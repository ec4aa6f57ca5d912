/*
 * Plays a queued script of user steps against dialogs and message boxes and records what they
 * showed. Every step builder appends through add under mutex_. next_dialog_input and show_message
 * pull steps one at a time through take, which releases the lock before a step runs, so a callback
 * can queue further steps. dialog_opened, dialog_redrawn and dialog_closed keep open_ in step with
 * the running dialogs, and record_of uses it to file each screen under its DialogRecord.
 */
#include "scripted_frontend.h"

#include <stdexcept>

namespace farhost {

namespace {

// The key that types `ch` on a plain keyboard; 0 for characters without their own.
WORD key_code_of(wchar_t ch) {
    // Lower-case letters map to the upper-case character's code, so 'p' gives code 'P' with
    // character 'p'; punctuation such as ':' gives code 0 and is carried by its character alone.
    if (ch >= L'a' && ch <= L'z') return static_cast<WORD>(ch - L'a' + L'A');
    if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')) return static_cast<WORD>(ch);
    if (ch == L' ') return vk::space;
    return 0;
}

}  // namespace

Screen UserView::screen() const {
    // A message box wins over the dialog under it; with neither set, the screen is empty.
    if (message) return render_message(*message);
    if (dialog) return render_dialog(*dialog);
    return {};
}

const DialogItem& UserView::item(std::intptr_t index) const {
    // Throws out_of_range instead of returning a reference when there is no dialog or the index
    // fails valid_item.
    if (!dialog || !dialog->valid_item(index)) throw std::out_of_range("no such dialog item");
    return dialog->items[static_cast<std::size_t>(index)];
}

// ---- Steps --------------------------------------------------------------------------------

ScriptedFrontend& ScriptedFrontend::add(Step step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedFrontend& ScriptedFrontend::key(WORD code, wchar_t ch, DWORD control_state) {
    Step step;
    step.kind = Step::Kind::key;
    step.key = {code, ch, control_state};
    return add(std::move(step));
}

ScriptedFrontend& ScriptedFrontend::type(std::wstring_view text) {
    // Each character becomes its own key step. For example, "p:" queues key('P','p') and then
    // key(0,':'); an empty view queues nothing.
    for (wchar_t ch : text) key(key_code_of(ch), ch);
    return *this;
}

ScriptedFrontend& ScriptedFrontend::click(std::intptr_t item) { return click_line(item, -1); }

ScriptedFrontend& ScriptedFrontend::click_line(std::intptr_t item, std::intptr_t line) {
    Step step;
    step.kind = Step::Kind::click;
    step.item = item;
    step.line = line;
    return add(std::move(step));
}

ScriptedFrontend& ScriptedFrontend::answer(std::intptr_t button) {
    Step step;
    step.kind = Step::Kind::answer;
    // The button index goes in the item field, the same field a click uses, so show_message treats
    // the two alike.
    step.item = button;
    return add(std::move(step));
}

ScriptedFrontend& ScriptedFrontend::then(Callback callback) {
    Step step;
    step.kind = Step::Kind::callback;
    step.callback = std::move(callback);
    return add(std::move(step));
}

bool ScriptedFrontend::take(Step& step) {
    std::lock_guard lock(mutex_);
    if (steps_.empty()) {
        // ran_out_ is never reset, so it reports whether the script ran dry at any point, even if
        // steps were added later.
        ran_out_ = true;
        return false;
    }
    step = std::move(steps_.front());
    steps_.pop_front();
    return true;
}

void ScriptedFrontend::misfit(const std::wstring& what) {
    std::lock_guard lock(mutex_);
    misfits_.push_back(what);
}

// ---- What happened -----------------------------------------------------------------------

std::vector<ScriptedFrontend::DialogRecord> ScriptedFrontend::dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

std::vector<ScriptedFrontend::Drawing> ScriptedFrontend::drawings() const {
    std::lock_guard lock(mutex_);
    return drawings_;
}

std::vector<ScriptedFrontend::MessageRecord> ScriptedFrontend::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool ScriptedFrontend::input_ran_out() const {
    std::lock_guard lock(mutex_);
    return ran_out_;
}

std::size_t ScriptedFrontend::steps_left() const {
    std::lock_guard lock(mutex_);
    return steps_.size();
}

std::vector<std::wstring> ScriptedFrontend::misfits() const {
    std::lock_guard lock(mutex_);
    return misfits_;
}

// ---- Frontend ------------------------------------------------------------------------------

ScriptedFrontend::DialogRecord* ScriptedFrontend::record_of(const Dialog& dialog) {
    // Searches from the innermost dialog outward. The caller must hold mutex_, and the pointer it
    // returns is good only until dialogs_ next grows.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->first == &dialog) return &dialogs_[it->second];
    return nullptr;
}

void ScriptedFrontend::dialog_opened(const Dialog& dialog) {
    std::lock_guard lock(mutex_);
    DialogRecord record;
    record.id = dialog.id;
    record.title = dialog.title();
    dialogs_.push_back(std::move(record));
    // Stores an index rather than a pointer into dialogs_, because later push_backs may reallocate
    // the vector.
    open_.emplace_back(&dialog, dialogs_.size() - 1);
}

void ScriptedFrontend::dialog_redrawn(const Dialog& dialog) {
    // Renders before taking the lock. A redraw is listed in drawings_ even for a dialog that has
    // no record.
    Screen screen = render_dialog(dialog);
    std::lock_guard lock(mutex_);
    if (DialogRecord* record = record_of(dialog)) record->redraws.push_back(std::move(screen));
    drawings_.push_back({false, dialog.title()});
}

void ScriptedFrontend::dialog_closed(const Dialog& dialog, std::intptr_t exit_code) {
    std::lock_guard lock(mutex_);
    if (DialogRecord* record = record_of(dialog)) {
        record->closed = true;
        record->exit_code = exit_code;
    }
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->first == &dialog) {
            // std::next(it).base() turns the reverse iterator into a forward iterator on the same
            // element, so only the innermost matching entry is erased.
            open_.erase(std::next(it).base());
            break;
        }
}

DialogInput ScriptedFrontend::next_dialog_input(const Dialog& dialog) {
    {
        // Stores the screen on every wait, so screens gains one entry per call even when no step
        // follows.
        Screen screen = render_dialog(dialog);
        std::lock_guard lock(mutex_);
        if (DialogRecord* record = record_of(dialog)) record->screens.push_back(std::move(screen));
    }
    Step step;
    while (take(step)) {
        switch (step.kind) {
            case Step::Kind::callback:
                step.callback(UserView{&dialog, nullptr});
                // Callbacks keep being taken until a step yields input; a callback that set the
                // dialog closing ends the wait with no input.
                if (dialog.closing) return DialogInput::none();  // the callback closed it
                break;
            case Step::Kind::key:
                return DialogInput::press(step.key);
            case Step::Kind::click:
                return DialogInput::click(step.item, step.line);
            case Step::Kind::answer:
                // A message-box answer means nothing to a dialog, so it is recorded as a misfit
                // and the next step is taken.
                misfit(L"answer " + std::to_wstring(step.item) + L" while dialog \"" + dialog.title() +
                       L"\" waits for input");
                break;
        }
    }
    return DialogInput::none();
}

std::intptr_t ScriptedFrontend::show_message(const HostMessage& box) {
    Screen screen = render_message(box);
    std::size_t index = 0;
    const Dialog* under = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The record starts with answer -1 and is filled in at the end by index, since other
        // threads may append to messages_ meanwhile.
        messages_.push_back({box, std::move(screen), -1});
        index = messages_.size() - 1;
        if (box.buttons.empty()) drawings_.push_back({true, box.title});
        // Callbacks see the innermost open dialog, if any, under the box.
        if (!open_.empty()) under = open_.back().first;
    }
    // A box without buttons consumes no step and answers -1.
    if (box.buttons.empty()) return -1;

    std::intptr_t choice = -1;
    bool answered = false;
    Step step;
    while (!answered && take(step)) {
        switch (step.kind) {
            case Step::Kind::callback:
                step.callback(UserView{under, &box});
                break;
            case Step::Kind::answer:
            case Step::Kind::click:
                // Click and answer both pass item as the button index; it is not checked against
                // the box's buttons.
                choice = step.item;
                answered = true;
                break;
            case Step::Kind::key:
                if (step.key.code == vk::enter || step.key.code == vk::escape) {
                    // Enter picks button 0 and Esc gives -1; any other key is recorded as a misfit
                    // and skipped.
                    choice = step.key.code == vk::enter ? 0 : -1;
                    answered = true;
                } else {
                    misfit(L"key " + std::to_wstring(step.key.code) + L" while box \"" + box.title +
                           L"\" waits for an answer");
                }
                break;
        }
    }
    // If the queue runs dry, choice stays -1, as for Esc.
    std::lock_guard lock(mutex_);
    messages_[index].answer = choice;
    return choice;
}

}  // namespace farhost
