/*
 * Windows entry point: copies the wide arguments and hands them to host_main.
 */
#include <vector>

#include "host_main.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv, argv + argc);
    return farhost::host_main(args);
}
