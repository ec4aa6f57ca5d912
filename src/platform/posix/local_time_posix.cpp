#include "platform/local_time.h"

#include <ctime>

namespace platform {

namespace {
constexpr std::uint64_t ticks_per_second = 10'000'000;
constexpr std::uint64_t seconds_1601_to_1970 = 11'644'473'600;
}  // namespace

std::uint64_t local_wall_clock_ticks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    if (!localtime_r(&seconds, &local)) local.tm_gmtoff = 0;
    // The wall clock read as UTC is the UTC time shifted by the zone's current offset.
    const std::int64_t wall = static_cast<std::int64_t>(now.tv_sec) + local.tm_gmtoff;
    return static_cast<std::uint64_t>(wall + static_cast<std::int64_t>(seconds_1601_to_1970)) * ticks_per_second +
           static_cast<std::uint64_t>(now.tv_nsec) / 100;
}

}  // namespace platform
