/*
 * Stub front end: reports interactive mode unavailable and exits with status 2.
 */
#include <cstdio>

#include "interactive.h"

namespace farhost {

int run_interactive(const HostOptions&, const std::vector<std::wstring>&) {
    std::fputs("tarvine-host: --interactive needs the POSIX build's terminal front end\n", stderr);
    return 2;
}

}  // namespace farhost
