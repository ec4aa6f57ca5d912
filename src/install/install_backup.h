// What copying a new tree over an installed folder is about to change, kept so that a
// cancelled copy can put the installed folder back exactly as it was: a copy of every
// installed file the copy replaces, and the names of the files and folders it adds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvine {

class InstallBackup {
public:
    std::wstring error_text;

    // Looks at every file and folder below `source` as move_tree would copy it into
    // `installed`, and copies each installed file it would replace into `backup`
    // (emptied and made afresh). Nothing in `installed` is touched.
    bool keep(const std::wstring& source, const std::wstring& installed, const std::wstring& backup);

    // Puts the kept files back and removes what the copy added. It goes on past a
    // failure and reports the first one.
    bool restore();

    // Deletes the backup folder; the outcome does not matter.
    void discard();

private:
    struct Replaced {
        std::wstring installed;
        std::wstring kept;
        std::uint32_t attributes = 0;  // the installed file's, read-only included
    };

    bool scan(const std::wstring& source, const std::wstring& installed, const std::wstring& backup);
    void note_added_tree(const std::wstring& source, const std::wstring& installed);
    bool restore_failed(const std::wstring& text, const std::wstring& detail, std::uint32_t code);

    std::vector<Replaced> replaced_;
    std::vector<std::wstring> added_files_;
    std::vector<std::wstring> added_folders_;  // parents before their subfolders
    std::wstring backup_;
    bool restore_ok_ = true;
};

}  // namespace tarvine
