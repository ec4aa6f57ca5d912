// Where the built modules are, as wide paths for the host.
#pragma once

#include <string>

namespace testing_paths {

std::wstring tarvine_module();
std::wstring test_plugin(const std::string& name);
// A fresh empty folder for one test, removed by the caller when done.
std::wstring make_temp_folder(const std::string& tag);

}  // namespace testing_paths
