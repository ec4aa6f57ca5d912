// Extraction speed: extract_archive of a ~50 MB archive of a few hundred files (zip and
// 7z, made here with the 7zz command) against `7zz x` of the same archive in the same
// run. Prints figures, judges nothing. Build without sanitizers for meaningful numbers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "install/archive_extractor.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace {

// 10 folders of 30 files of 170 KiB each: 300 files, 52,224,000 bytes, printed as 52.2 MB.
constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 30;
constexpr std::size_t kFileSize = 170 * 1024;
constexpr int kRounds = 3;

// Text-like content: compresses about as well as program files do.
void make_tree(const fs::path& root) {
    // A fixed seed gives the same content in every run, so archive sizes and times stay
    // comparable.
    std::mt19937 random(42);
    const std::string words[] = {"update ", "plugin ", "version ", "archive ", "folder ", "\n", "0x1F ", "far "};
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path dir = root / ("folder" + std::to_string(folder));
        fs::create_directories(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::string data;
            data.reserve(kFileSize + 16);
            while (data.size() < kFileSize) {
                // About one word in four gets a random letter after it, so the text does not
                // repeat exactly.
                data += words[random() % 8];
                if (random() % 4 == 0) data += static_cast<char>('a' + random() % 26);
            }
            // Binary mode keeps each "\n" one byte on every platform.
            std::ofstream(dir / ("file" + std::to_string(file) + ".dat"), std::ios::binary) << data;
        }
    }
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

int main() {
    // The random suffix keeps runs that happen at the same time out of each other's folders.
    const fs::path work = fs::temp_directory_path() / ("tarvine-extract-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(work);
    make_tree(work / "tree");
    const double tree_mb = kFolders * kFilesPerFolder * static_cast<double>(kFileSize) / 1e6;
    std::printf("tree: %d files, %.1f MB\n", kFolders * kFilesPerFolder, tree_mb);

    for (const char* type : {"zip", "7z"}) {
        const fs::path archive = work / (std::string("tree.") + type);
        // Archiving "." from inside the tree stores paths relative to it, so both extractors
        // rebuild the same folders.
        if (!run("cd '" + (work / "tree").string() + "' && 7zz a -bd -bso0 -t" + type + " '" + archive.string() +
                 "' .")) {
            std::printf("%s: 7zz could not make the archive\n", type);
            continue;
        }
        const std::string data = read_bytes(archive);
        // Start high so that std::min keeps the best round.
        double ours = 1e9, theirs = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            const fs::path out_ours = work / ("ours" + std::to_string(round));
            fs::create_directories(out_ours);
            tarvine::ArchiveExtractor extractor;
            auto start = std::chrono::steady_clock::now();
            // The archive is read into memory before the clock starts, so only extraction is
            // timed.
            if (!extractor.extract_archive(data, platform::from_native_path(out_ours))) {
                std::printf("%s: extract_archive failed: %s\n", type,
                            platform::to_native_path(extractor.error_text).c_str());
                return 1;
            }
            ours = std::min(ours, seconds_since(start));

            const fs::path out_theirs = work / ("theirs" + std::to_string(round));
            start = std::chrono::steady_clock::now();
            // -y answers every prompt with yes, and each round has its own output folder.
            if (!run("7zz x -bd -bso0 -y '-o" + out_theirs.string() + "' '" + archive.string() + "'")) return 1;
            theirs = std::min(theirs, seconds_since(start));
            // Each round extracts into folders that do not exist yet.
            fs::remove_all(out_ours);
            fs::remove_all(out_theirs);
        }
        // MB/s is taken over the tree's uncompressed size. A ratio above 1 means extract_archive
        // was faster.
        std::printf("%-3s archive %5.1f MB: extract_archive %.3f s (%.0f MB/s), 7zz x %.3f s (%.0f MB/s), "
                    "ratio %.2f (best of %d)\n",
                    type, data.size() / 1e6, ours, tree_mb / ours, theirs, tree_mb / theirs, theirs / ours, kRounds);
    }
    fs::remove_all(work);
    return 0;
}
