// When the background check runs at start-up, and how long it waits first.
#pragma once

#include <cstdint>

namespace tarvine {

// Whether the check is due at start-up: never with `chkperiod` 2; otherwise when more
// than the period (a day for 0, a week for every other value) has passed since
// `last_chk`. A negative time on either side counts as nothing elapsed.
bool notifier_due(std::int32_t chkperiod, std::int64_t now, std::int64_t last_chk);

// The wait before the check: 10 s, or the milliseconds in the environment variable
// TARVINE_NOTIFIER_DELAY_MS (0 to 600000; tests shorten or lengthen the wait with it).
// Read when called, which is once per start-up.
std::uint32_t notifier_delay_ms();

inline constexpr std::uint32_t default_notifier_delay_ms = 10'000;

}  // namespace tarvine
