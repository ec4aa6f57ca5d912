// The clock of the background check: seconds since 1970-01-01 00:00 of the local
// wall-clock time (not UTC). "last_chk" is written and compared only in this unit.
#pragma once

#include <cstdint>

namespace tarvine {

std::int64_t local_time_seconds();

}  // namespace tarvine
