// Windows base types as the host interface and the plug-in use them, for the POSIX
// build. Names and field order follow Windows; wchar_t stays the native
// (32-bit) one, as everywhere in the POSIX build.
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BOOL = int;
using HANDLE = void*;

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

struct SMALL_RECT {
    std::int16_t Left, Top, Right, Bottom;
};

struct COORD {
    std::int16_t X, Y;
};

constexpr WORD KEY_EVENT = 0x0001;

struct KEY_EVENT_RECORD {
    BOOL bKeyDown;
    WORD wRepeatCount;
    WORD wVirtualKeyCode;
    WORD wVirtualScanCode;
    union {
        wchar_t UnicodeChar;
        char AsciiChar;
    } uChar;
    DWORD dwControlKeyState;
};

struct INPUT_RECORD {
    WORD EventType;
    union {
        KEY_EVENT_RECORD KeyEvent;
    } Event;
};

#define WINAPI
#define TARVINE_EXPORT extern "C" __attribute__((visibility("default")))
