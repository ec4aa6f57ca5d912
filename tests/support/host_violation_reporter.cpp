// Every test program reports a plug-in fault that the stand-in host caught as a
// failure of the running test.
#include <gtest/gtest.h>

#include "host_violations.h"

namespace {

void fail_test(const std::string& what) { ADD_FAILURE() << "the host caught a plug-in fault: " << what; }

const bool installed = [] {
    farhost::set_violation_reporter(fail_test);
    return true;
}();

}  // namespace
