/*
 * Hands each plug-in fault to the process-wide reporter when one is installed, and otherwise
 * prints it to standard error.
 */
#include "host_violations.h"

#include <atomic>
#include <cstdio>

namespace farhost {

namespace {

// Atomic, so the reporter can be swapped while other threads report.
std::atomic<ViolationReporter> reporter{nullptr};

}  // namespace

void set_violation_reporter(ViolationReporter r) { reporter.store(r); }

void report_violation(const std::string& what) {
    if (const ViolationReporter r = reporter.load()) {
        r(what);
        return;
    }
    std::fprintf(stderr, "host: plug-in fault: %s\n", what.c_str());
}

}  // namespace farhost
