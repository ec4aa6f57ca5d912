/*
 * Decides from the check period and two times whether the start-up check runs, and reads its delay
 * from the environment.
 */
#include "ui/notifier_schedule.h"

#include <cwctype>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace tarvine {

bool notifier_due(std::int32_t chkperiod, std::int64_t now, std::int64_t last_chk) {
    if (chkperiod == 2) return false;
    // For example, with chkperiod 0 and 90000 s since the last check, which is beyond 86400, the
    // check is due. A negative time gives 0 elapsed, which is never due.
    const double elapsed = (now < 0 || last_chk < 0) ? 0.0 : static_cast<double>(now - last_chk);
    const double period = chkperiod == 0 ? 86400.0 : 604800.0;
    return elapsed > period;
}

std::uint32_t notifier_delay_ms() {
    constexpr std::uint32_t longest = 600'000;
    const std::optional<std::wstring> text = platform::environment_variable(L"TARVINE_NOTIFIER_DELAY_MS");
    // At most six digits keeps value under 1000000, so the sum below cannot overflow.
    if (!text || text->empty() || text->size() > 6) return default_notifier_delay_ms;
    std::uint32_t value = 0;
    for (wchar_t c : *text) {
        if (c < L'0' || c > L'9') return default_notifier_delay_ms;
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    return value <= longest ? value : default_notifier_delay_ms;
}

}  // namespace tarvine
