// Faults of a plug-in that the real host would let pass silently (or only crash on
// later): a service called from a worker thread, a second settings handle, a message
// id past the end. The stand-in host records each one; the reporter makes it visible
// (test programs install one that fails the running test).
#pragma once

#include <string>

namespace farhost {

using ViolationReporter = void (*)(const std::string& what);

// The reporter for every host in the process; null restores the default, which
// writes the violation to standard error.
void set_violation_reporter(ViolationReporter reporter);
void report_violation(const std::string& what);

}  // namespace farhost
