// Windows base types for the Windows build: the system's own.
#pragma once

#include <windows.h>

// <windows.h> defines the 16-bit era's `far` and `near` as empty macros; they would
// erase the host interface's namespace name.
#undef far
#undef near

#define TARVINE_EXPORT extern "C" __declspec(dllexport)
