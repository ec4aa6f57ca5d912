/*
 * Records what copying a source tree over an installed folder will change, and can undo it. keep
 * resets the three lists, rebuilds the backup folder, and then has scan walk the source
 * recursively. Each installed file that a source file would overwrite is copied to the mirrored
 * backup path and noted in replaced_. Source entries with no installed counterpart go to
 * added_files_, or through note_added_tree to added_folders_. restore relies on those lists: it
 * copies kept files back, deletes added files, then removes added folders, deepest first, and
 * discard deletes the backup folder.
 */
#include "install/install_backup.h"

#include <cstdint>

#include "install/work_folder.h"
#include "platform/file_read.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "shell/error_text.h"

namespace tarvine {

namespace {

constexpr std::uint32_t error_file_not_found = 2;
constexpr std::uint32_t error_path_not_found = 3;
constexpr std::uint32_t error_already_exists = 183;
constexpr std::uint32_t attribute_normal = 0x80;

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
    std::wstring path = folder;
    // A separator is added only when the folder is non-empty and lacks one, so "C:\a\" and "x"
    // give "C:\a\x"; an empty folder yields the bare name.
    if (!path.empty() && !platform::is_path_separator(path.back())) path += platform::path_separator();
    return path + name;
}

bool is_dot_entry(const std::wstring& name) { return name == L"." || name == L".."; }

bool is_folder(std::uint32_t attributes) {
    // The failure value is ruled out first so it is never tested for the directory bit.
    return attributes != platform::invalid_file_attributes && (attributes & platform::file_attribute_directory) != 0;
}

// Clears the read-only bit, so that the file can be replaced or deleted.
void make_writable(const std::wstring& path, std::uint32_t attributes) {
    if (attributes == platform::invalid_file_attributes || !(attributes & platform::file_attribute_readonly)) return;
    const std::uint32_t writable = attributes & ~platform::file_attribute_readonly;
    // A mask that becomes zero is replaced by attribute_normal rather than passed as zero.
    platform::set_file_attributes(path, writable == 0 ? attribute_normal : writable);
}

// Only not-found errors mean the file is already gone, which restore does not count as a failure.
bool missing(std::uint32_t error) { return error == error_file_not_found || error == error_path_not_found; }

std::string contents(const std::wstring& path, bool& ok) {
    platform::FileReader reader;
    std::uint64_t size = 0;
    std::string bytes;
    // Every step must succeed and exactly size bytes must arrive; a size above SIZE_MAX fails here
    // instead of being narrowed by the cast.
    ok = reader.open(path) && reader.size(size) && size <= SIZE_MAX && reader.read(static_cast<std::size_t>(size), bytes) &&
         bytes.size() == size;
    return bytes;
}

// A file the copy never reached may still be held by another program: it needs no
// restoring when it holds what was kept.
bool same_contents(const std::wstring& a, const std::wstring& b) {
    bool read_a = false, read_b = false;
    const std::string bytes_a = contents(a, read_a);
    const std::string bytes_b = contents(b, read_b);
    // Both reads must succeed, since two unreadable files would both give empty strings and
    // compare equal.
    return read_a && read_b && bytes_a == bytes_b;
}

}  // namespace

bool InstallBackup::keep(const std::wstring& source, const std::wstring& installed, const std::wstring& backup) {
    // Clearing first makes a repeated keep after Retry start from scratch instead of appending to
    // the last scan.
    replaced_.clear();
    added_files_.clear();
    added_folders_.clear();
    backup_ = backup;
    // Deleting and recreating the backup drops copies left by an earlier attempt; a failure leaves
    // its reason in error_text.
    if (!delete_tree(backup, error_text) || !create_directory_path(backup, error_text)) return false;
    return scan(source, installed, backup);
}

bool InstallBackup::scan(const std::wstring& source, const std::wstring& installed, const std::wstring& backup) {
    const std::wstring pattern = joined(source, L"*");
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    if (!search.start(pattern, entry)) {
        set_error_detail(*this, L"FindFirstFile failed", pattern, platform::last_error());
        return false;
    }
    do {
        if (is_dot_entry(entry.name)) continue;
        const std::wstring from = joined(source, entry.name);
        const std::wstring to = joined(installed, entry.name);
        const std::wstring kept = joined(backup, entry.name);
        // The installed counterpart decides the case: invalid attributes mean nothing is there
        // yet, so the copy will add it.
        const std::uint32_t attributes = platform::file_attributes(to);
        if (entry.is_directory) {
            if (attributes == platform::invalid_file_attributes) {
                note_added_tree(from, to);
            } else if (is_folder(attributes)) {
                // An existing folder is accepted; any other failure stops the scan with its error.
                if (!platform::create_directory(kept) && platform::last_error() != error_already_exists) {
                    set_error_detail(*this, L"Unable to create directory", kept, platform::last_error());
                    return false;
                }
                // Recursing with the kept path keeps the backup tree parallel to the installed
                // tree.
                if (!scan(from, to, kept)) return false;
            }
            // A file in the folder's place stops the copy before anything changes.
        } else if (attributes == platform::invalid_file_attributes) {
            added_files_.push_back(to);
        } else if (!is_folder(attributes)) {
            if (!platform::copy_file(to, kept)) {
                set_error(*this, (L"Unable to copy file from\n" + to + L"\nto\n" + kept).c_str(), platform::last_error());
                return false;
            }
            // The copy must stay deletable with the work folder.
            make_writable(kept, platform::file_attributes(kept));
            // attributes are the installed file's, read before anything was copied, so restore can
            // give them back.
            replaced_.push_back({to, kept, attributes});
        }
        // A folder in a file's place stops the copy of that file: nothing to keep.
    } while (search.next(entry));
    return true;
}

void InstallBackup::note_added_tree(const std::wstring& source, const std::wstring& installed) {
    // Noted before its contents, so parents come before subfolders in the list.
    added_folders_.push_back(installed);
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    // An unreadable source folder is no error here; the folder itself stays noted.
    if (!search.start(joined(source, L"*"), entry)) return;
    do {
        if (is_dot_entry(entry.name)) continue;
        const std::wstring from = joined(source, entry.name);
        const std::wstring to = joined(installed, entry.name);
        if (entry.is_directory)
            note_added_tree(from, to);
        else
            added_files_.push_back(to);
    } while (search.next(entry));
}

bool InstallBackup::restore_failed(const std::wstring& text, const std::wstring& detail, std::uint32_t code) {
    // Only the first failure's text is kept; later ones only keep restore_ok_ false.
    if (restore_ok_) set_error_detail(*this, text, detail, code);
    restore_ok_ = false;
    return false;
}

bool InstallBackup::restore() {
    // Reset so that each restore reports its own first failure.
    restore_ok_ = true;
    for (const Replaced& file : replaced_) {
        // The copy may have left the installed file read-only, so the bit is cleared before
        // overwriting it.
        make_writable(file.installed, platform::file_attributes(file.installed));
        if (!platform::copy_file(file.kept, file.installed)) {
            // Saved before same_contents, whose file calls can change the last error.
            const std::uint32_t error = platform::last_error();
            // A failed copy still counts as restored when the installed file already matches the
            // kept one.
            if (same_contents(file.kept, file.installed)) {
                platform::set_file_attributes(file.installed, file.attributes);
                continue;
            }
            if (restore_ok_)
                set_error(*this, (L"Unable to copy file from\n" + file.kept + L"\nto\n" + file.installed).c_str(), error);
            restore_ok_ = false;
            continue;
        }
        // Only a read-only original needs its attributes set again after a successful copy.
        if (file.attributes & platform::file_attribute_readonly)
            platform::set_file_attributes(file.installed, file.attributes);
    }
    for (const std::wstring& file : added_files_) {
        const std::uint32_t attributes = platform::file_attributes(file);
        // Files already gone, and paths now taken by a folder, are skipped.
        if (attributes == platform::invalid_file_attributes || is_folder(attributes)) continue;
        make_writable(file, attributes);
        // A file that vanished between the check and the delete is not a failure.
        if (!platform::delete_file(file) && !missing(platform::last_error()))
            restore_failed(L"Unable to delete file", file, platform::last_error());
    }
    // Walking backwards takes subfolders before their parents, so each folder has lost its noted
    // subfolders when its turn comes.
    for (auto it = added_folders_.rbegin(); it != added_folders_.rend(); ++it) {
        if (!is_folder(platform::file_attributes(*it))) continue;
        if (!platform::remove_directory(*it)) restore_failed(L"Unable to remove directory", *it, platform::last_error());
    }
    return restore_ok_;
}

void InstallBackup::discard() {
    // With no earlier keep there is no backup path to delete.
    if (backup_.empty()) return;
    std::wstring ignored;
    delete_tree(backup_, ignored);
}

}  // namespace tarvine
