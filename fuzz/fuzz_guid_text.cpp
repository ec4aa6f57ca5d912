// GUID texts from the local catalogue file and the settings.
#include <cwctype>

#include "fuzz_input.h"
#include "platform/guid_text.h"
#include "platform/utf8.h"

namespace {

// Any text that parses must format back at its own length, each character its input's upper-cased
// form, so parsing takes only the formatter's layout, in either case.
void check(const std::wstring& text) {
    GUID guid{};
    if (!platform::text_to_guid(text, guid)) return;
    std::wstring shown;
    FUZZ_EXPECT(platform::guid_to_text(guid, shown));
    FUZZ_EXPECT(shown.size() == text.size());
    for (std::size_t i = 0; i < shown.size(); ++i) FUZZ_EXPECT(shown[i] == static_cast<wchar_t>(std::towupper(text[i])));
}

}  // namespace

// Raw wide units reach values UTF-8 decoding never yields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytes_of(data, size);
    check(platform::from_utf8(bytes));
    check(fuzz::raw_wide(bytes));
    return 0;
}
