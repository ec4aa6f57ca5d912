/*
 * Turns the Message service's arguments into a HostMessage: texts are split from one line-feed
 * string or taken item by item, buttons come from the FMSG_MB_* kind or from the tail of the
 * texts, and what remains gives the title and lines.
 */
#include "message_box.h"

namespace farhost {

namespace {

std::vector<std::wstring> standard_buttons(far::FARMESSAGEFLAGS flags) {
    switch (flags & far::FMSG_MB_MASK) {
        case far::FMSG_MB_OK: return {L"OK"};
        case far::FMSG_MB_OKCANCEL: return {L"OK", L"Cancel"};
        case far::FMSG_MB_ABORTRETRYIGNORE: return {L"Abort", L"Retry", L"Ignore"};
        case far::FMSG_MB_YESNO: return {L"Yes", L"No"};
        case far::FMSG_MB_YESNOCANCEL: return {L"Yes", L"No", L"Cancel"};
        case far::FMSG_MB_RETRYCANCEL: return {L"Retry", L"Cancel"};
        default: return {};
    }
}

}  // namespace

HostMessage make_message_box(far::FARMESSAGEFLAGS flags, const wchar_t* const* items, std::size_t items_number,
                            std::intptr_t buttons_number) {
    HostMessage box;
    box.flags = flags;

    std::vector<std::wstring> texts;
    if (flags & far::FMSG_ALLINONE) {
        // With FMSG_ALLINONE the items pointer is one wide string, so it is reinterpreted rather
        // than indexed; a null one counts as empty.
        const auto* all = reinterpret_cast<const wchar_t*>(items);
        std::wstring text = all ? all : L"";
        if (!text.empty() && text.back() == L'\n') text.pop_back();  // one trailing line feed is dropped
        // For "Title\nLine\n" the trailing feed is dropped and the loop yields "Title" then
        // "Line"; an empty text still gives one empty entry.
        std::size_t start = 0;
        for (std::size_t pos; (pos = text.find(L'\n', start)) != std::wstring::npos; start = pos + 1)
            texts.push_back(text.substr(start, pos - start));
        texts.push_back(text.substr(start));
    } else {
        for (std::size_t i = 0; i < items_number; ++i) texts.push_back(items[i] ? items[i] : L"");
    }

    box.buttons = standard_buttons(flags);
    if (box.buttons.empty() && buttons_number > 0) {
        // The count is capped at the number of texts, so an oversized buttons_number turns every
        // text into a button.
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(buttons_number), texts.size());
        box.buttons.assign(texts.end() - static_cast<std::ptrdiff_t>(count), texts.end());
        texts.resize(texts.size() - count);
    }
    // When every text became a button the box has neither title nor lines.
    if (!texts.empty()) {
        box.title = texts.front();
        box.lines.assign(texts.begin() + 1, texts.end());
    }
    return box;
}

}  // namespace farhost
