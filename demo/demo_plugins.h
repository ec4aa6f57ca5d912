// The three plug-ins of the demonstration, shared by their module source and the
// loopback server that offers their newer versions.
#pragma once

#include "farapi/plugin_api.h"

namespace demo {

struct DemoPlugin {
    const wchar_t* title;
    const char* module;  // file name without the platform's suffix, also the folder name
    GUID guid;
    const char* uid;     // the GUID as the catalogue service knows it
    const wchar_t* text; // what its message box says
};

// Word Count and Colour Picker are in the catalogue; Tea Timer is found on its own
// download page, which the local catalogue file beside Tarvine names.
inline constexpr DemoPlugin demo_plugins[] = {
    {L"Word Count", "WordCount", {0xDE300001, 0x7A72, 0x4C1E, {0x8A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
     "DE300001-7A72-4C1E-8A11-000000000001", L"Counts the words of the file under the cursor."},
    {L"Colour Picker", "ColourPicker", {0xDE300002, 0x7A72, 0x4C1E, {0x8A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}},
     "DE300002-7A72-4C1E-8A11-000000000002", L"Picks the colours of the panels."},
    {L"Tea Timer", "TeaTimer", {0xDE300003, 0x7A72, 0x4C1E, {0x8A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}},
     "DE300003-7A72-4C1E-8A11-000000000003", L"Tells you when the tea is ready."},
};

}  // namespace demo
