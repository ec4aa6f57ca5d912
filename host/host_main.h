// The stand-in host program; the platform entry passes its arguments as wide text.
#pragma once

#include <string>
#include <vector>

namespace farhost {

int host_main(const std::vector<std::wstring>& args);

}  // namespace farhost
