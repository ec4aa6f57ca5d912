/*
 * Runs the install run's two preliminary tests: looking for another running process of the host's
 * executable, and probing the plug-in folder by creating and deleting a test file.
 */
#include "ui/install_checks.h"

#include <string>

#include "platform/extraction_files.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "shell/host_api.h"

namespace tarvine {

std::optional<std::uint32_t> other_host_copy() {
    std::wstring executable;
    if (!platform::host_executable_path(executable)) return std::nullopt;
    std::uint32_t process_id = 0;
    if (!platform::find_other_process_of(executable, process_id)) return std::nullopt;
    return process_id;
}

bool plugin_folder_writable() {
    const std::wstring test_file = std::wstring(module_name()) + L".write_check.tmp";
    {
        platform::FileWriteStream file;
        // Any nonzero result from create counts as failure and returns before a deletion is tried.
        if (file.create(test_file) != 0) return false;
    }  // closed here, before the deletion
    // The result is the deletion's success, so a test file that cannot be removed also counts as
    // not writable.
    return platform::delete_file(test_file);
}

}  // namespace tarvine
