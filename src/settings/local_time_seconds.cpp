#include "settings/local_time_seconds.h"

#include "platform/local_time.h"

namespace tarvine {

std::int64_t local_time_seconds() {
    constexpr std::uint64_t ticks_per_second = 10'000'000;
    constexpr std::int64_t seconds_1601_to_1970 = 11'644'473'600;
    return static_cast<std::int64_t>(platform::local_wall_clock_ticks() / ticks_per_second) - seconds_1601_to_1970;
}

}  // namespace tarvine
