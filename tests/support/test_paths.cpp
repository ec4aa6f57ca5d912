/*
 * Builds absolute wide paths for the host: the main module, test plug-ins, and fresh per-test
 * temporary folders. Each one goes through absolute_wide, which resolves it against the current
 * directory and converts it with the platform path helper. make_temp_folder combines a per-process
 * random number with a per-process counter, so parallel test processes and repeated calls each get
 * their own folder.
 */
#include "support/test_paths.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

#include "platform/native_path.h"

namespace testing_paths {

namespace {

// make_preferred switches the separators to the platform's own before the conversion.
std::wstring absolute_wide(const std::filesystem::path& path) {
    return platform::from_native_path(std::filesystem::absolute(path).make_preferred());
}

}  // namespace

std::wstring tarvine_module() { return absolute_wide(TARVINE_MODULE_PATH); }

std::wstring test_plugin(const std::string& name) {
    // For a plug-in named "x" this gives TEST_PLUGINS_DIR/x/x followed by TEST_PLUGIN_SUFFIX.
    return absolute_wide(std::filesystem::path(TEST_PLUGINS_DIR) / name / (name + TEST_PLUGIN_SUFFIX));
}

std::wstring make_temp_folder(const std::string& tag) {
    // CTest runs test cases in parallel processes: a random part per process keeps
    // their folders apart.
    static const std::string process_part = std::to_string(std::random_device{}());
    // Atomic, so calls from several threads still get distinct numbers.
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tarvine-test-" + tag + "-" + process_part + "-" + std::to_string(counter++));
    std::error_code error;
    // Clears any leftover folder of the same name so the caller always gets an empty one.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    return absolute_wide(folder);
}

}  // namespace testing_paths
