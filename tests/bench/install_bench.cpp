// Peak memory of one whole install_update: a ~100 MB archive (made here with the 7zz
// command) served over loopback, downloaded, unpacked and copied over an installed
// test plug-in that the stand-in host unloads and reloads. The figure is the rise of
// the process's peak resident memory during the call, as a multiple of the archive's
// size. Prints figures, judges nothing. Build without sanitizers for meaningful numbers.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/installer.h"
#include "install/work_folder.h"
#include "platform/native_path.h"
#include "support/core_in_host.h"
#include "support/net/web_server.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100;
// One hundred files of 1 MiB each make about 100 MiB of data; the archive is stored without
// compression, so it is only slightly larger.
constexpr std::size_t kFileSize = 1 << 20;
constexpr GUID updatable_guid = {0x5EED0001, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Data that does not compress, as packed program files hardly do.
void make_tree(const fs::path& root) {
    // The fixed seed gives the same bytes on every run. The block holds 1 MiB / 8 = 131072 words.
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> block(kFileSize / sizeof(std::uint64_t));
    fs::create_directories(root / "data");
    for (int file = 0; file < kFiles; ++file) {
        // Each file is refilled with fresh words, so no two files share content.
        for (auto& word : block) word = random();
        std::ofstream(root / "data" / ("file" + std::to_string(file) + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(kFileSize));
    }
    // The v2 module sits at the tree's root under the name the installed v1 module has, so
    // unpacking replaces it. It is the extra file in the kFiles + 1 count that is printed.
    fs::copy_file(platform::to_native_path(testing_paths::test_plugin("sample_update_v2")), root / UPDATABLE_MODULE);
}

// A field of /proc/self/status in kB (VmRSS, VmHWM), or -1.
long status_kb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Starts a new peak (VmHWM) from the present resident size; false where the system
// cannot.
bool reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    // On Linux, writing 5 to clear_refs resets VmHWM to the present resident size.
    clear << "5";
    clear.flush();
    // The stream's state after the flush tells whether the kernel accepted the write.
    return static_cast<bool>(clear);
}

long max_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, like the status fields. It cannot be reset, so only a
    // before/after difference means anything.
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("tarvine-install-bench-" + std::to_string(std::random_device{}()));
    make_tree(work / "tree");
    const fs::path archive = work / "update.zip";
    // The cd makes the archived paths relative to the tree. -mx0 stores the files, -tzip picks the
    // zip format, and -bd -bso0 silence progress and output.
    const std::string pack = "cd '" + (work / "tree").string() + "' && 7zz a -bd -bso0 -tzip -mx0 '" + archive.string() + "' .";
    if (std::system(pack.c_str()) != 0) {
        std::printf("7zz could not make the archive\n");
        return 1;
    }
    const double archive_mb = static_cast<double>(fs::file_size(archive)) / (1 << 20);

    testnet::WebServer server;
    if (!server.start()) {
        std::printf("the loopback web server did not start\n");
        return 1;
    }
    // A failed install only sets status, so the work-folder cleanup below still runs.
    int status = 0;
    {
        testing_host::CoreInHost core("install-bench");
        const fs::path installed = platform::to_native_path(core.folder()) / "Updatable";
        fs::create_directories(installed);
        fs::copy_file(platform::to_native_path(testing_paths::test_plugin("sample_update_v1")), installed / UPDATABLE_MODULE);
        const std::wstring module_path = platform::from_native_path(installed / UPDATABLE_MODULE);
        // The v1 module is loaded first, so the installer must have the host unload it and load it
        // again.
        if (!core.host().load_plugin(module_path)) {
            std::printf("the installed plug-in did not load\n");
            return 1;
        }

        tarvine::PluginEntry entry(updatable_guid);
        entry.title = platform::from_native_path(fs::path(testing_host::unique_tag("Updatable bench")));
        entry.module_path = module_path;
        entry.custom_version = {2, 4, 5, 600};
        entry.custom_url = server.url("/file?path=" + archive.string());

        // The resident size is read before the peak is reset, so the rise measures only what the
        // call adds on top of the present size.
        const long rss_before = status_kb("VmRSS");
        const bool peak_reset = reset_peak();
        const long max_rss_before = max_rss_kb();
        const auto start = std::chrono::steady_clock::now();
        tarvine::Installer installer(entry);
        const bool ok = installer.install_update();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long peak = status_kb("VmHWM");
        const long max_rss_after = max_rss_kb();
        if (!ok) {
            std::printf("install_update failed: %s\n", platform::to_native_path(installer.error_text).string().c_str());
            status = 1;
        } else {
            // For example, with 20 MB resident before and a peak of 260 MB, the rise is 240 MB;
            // against a 100 MB archive that is 2.40 x.
            const double rise_mb = (peak - rss_before) / 1024.0;
            std::printf("archive %.1f MB (%d files), install_update %.2f s\n", archive_mb, kFiles + 1, seconds);
            std::printf("resident before %.1f MB, peak during the call %.1f MB%s: rise %.1f MB = %.2f x the archive\n",
                        rss_before / 1024.0, peak / 1024.0, peak_reset ? "" : " (peak not reset: since start)",
                        rise_mb, rise_mb / archive_mb);
            // This delta is 0 when the call stays below an earlier maximum of the process, so it
            // can understate the rise.
            std::printf("getrusage ru_maxrss before %.1f MB, after %.1f MB: delta %.1f MB = %.2f x the archive\n",
                        max_rss_before / 1024.0, max_rss_after / 1024.0, (max_rss_after - max_rss_before) / 1024.0,
                        (max_rss_after - max_rss_before) / 1024.0 / archive_mb);
        }
        std::wstring ignored;
        // The work folder is derived from the entry's title. The unique tag keeps it apart from
        // other runs, and removal errors are ignored.
        const std::wstring folder = tarvine::work_folder_path(entry.title, ignored);
        std::error_code error;
        if (!folder.empty()) fs::remove_all(platform::to_native_path(folder), error);
    }
    fs::remove_all(work);
    return status;
}
