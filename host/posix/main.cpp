/*
 * Converts each argument to a wide string and runs the shared host entry point.
 */
#include <vector>

#include "host_main.h"
#include "platform/codepage.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 0; i < argc; ++i) args.push_back(platform::ansi_to_wide(argv[i]));
    return farhost::host_main(args);
}
