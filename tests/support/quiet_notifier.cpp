// Every test program that loads the real module starts its background check (the
// stored settings say it is due), as the host would. Unless a test asks otherwise, that
// check waits far longer than any test runs, so it never reaches the host or the
// network in tests about something else; ExitFARW then ends it at once.
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const bool installed = [] {
#ifdef _WIN32
    if (!GetEnvironmentVariableW(L"TARVINE_NOTIFIER_DELAY_MS", nullptr, 0))
        SetEnvironmentVariableW(L"TARVINE_NOTIFIER_DELAY_MS", L"600000");
#else
    setenv("TARVINE_NOTIFIER_DELAY_MS", "600000", 0);
#endif
    return true;
}();

}  // namespace
