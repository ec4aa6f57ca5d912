// The check clock counts the local wall-clock time as if it were UTC.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "settings/local_time_seconds.h"

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Shifts the year to start in March so the leap day falls last. It then counts whole 400-year
    // eras of 146097 days and the days within the era. For 1970-01-01: y=1969, era=4, yoe=369,
    // doy=306, doe=135080, so 4·146097+135080−719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Converts the local broken-down time to seconds as if it were UTC, so the zone offset is never
// taken off.
std::int64_t wall_clock_seconds() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    return days_from_civil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                           static_cast<unsigned>(local.tm_mday)) *
               86400 +
           local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// The call is bracketed between two readings. The one-second slack on each side allows for the
// clock ticking between calls.
TEST(LocalTimeSeconds, CountsTheWallClockAsIfItWereUtc) {
    const std::int64_t before = wall_clock_seconds();
    const std::int64_t seconds = tarvine::local_time_seconds();
    const std::int64_t after = wall_clock_seconds();
    EXPECT_GE(seconds, before - 1);
    EXPECT_LE(seconds, after + 1);
}

}  // namespace
