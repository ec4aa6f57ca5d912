/*
 * Local wall-clock time as FILETIME ticks, 100 ns since 1601, joined into 64 bits; 0 when
 * conversion fails.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace platform {

std::uint64_t local_wall_clock_ticks() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    FILETIME ticks{};
    if (!SystemTimeToFileTime(&local, &ticks)) return 0;
    return static_cast<std::uint64_t>(ticks.dwHighDateTime) << 32 | ticks.dwLowDateTime;
}

}  // namespace platform
