// The local wall-clock time.
#pragma once

#include <cstdint>

namespace platform {

// The local wall-clock time (date and time as the user's clock shows them) read as if
// it were UTC, in 100-nanosecond units since 1601-01-01 00:00.
std::uint64_t local_wall_clock_ticks();

}  // namespace platform
