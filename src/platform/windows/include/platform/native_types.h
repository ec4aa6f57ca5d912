// Windows base types for the Windows build: the system's own.
#pragma once

#include <windows.h>

#define TARVINE_EXPORT extern "C" __declspec(dllexport)
