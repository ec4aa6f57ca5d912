// The work folder and the file operations of an installation, on real files.
#include "install/work_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "install_test_files.h"
#include "platform/file_system.h"
#include "shell/error_text.h"
#include "support/test_paths.h"

namespace tarvine {
namespace {

using install_test::exists;
using install_test::is_folder;
using install_test::join;
using install_test::names_in;
using install_test::read_file;
using install_test::with_separator;
using install_test::write_file;

// Each test gets a fresh temporary folder in root_, and error_text_ collects the messages that the
// functions under test write on failure.
class FileOperations : public ::testing::Test {
protected:
    void SetUp() override { root_ = testing_paths::make_temp_folder("install"); }
    void TearDown() override {
        // Tests leave read-only files behind, so their attributes are reset first; otherwise
        // removing the folder could stop at them.
        make_writable(root_);
        install_test::remove_all(root_);
    }
    // The error_code overload ends the walk quietly instead of throwing if the folder is already
    // gone. Links are skipped, so this loop never sets attributes through them on what they point
    // to, which may lie outside root_.
    static void make_writable(const std::wstring& folder) {
        std::error_code error;
        for (const auto& item : std::filesystem::recursive_directory_iterator(install_test::native(folder), error))
            if (!item.is_symlink())
                platform::set_file_attributes(platform::from_native_path(item.path()), 0x80);
    }
    // `relative` with '/' between its names, whatever the platform's separator.
    std::wstring path(std::wstring relative) const {
        // For example, "a/b c/d" becomes "a\b c\d" where the separator is a backslash, and is then
        // joined below root_.
        std::replace(relative.begin(), relative.end(), L'/', platform::path_separator());
        return join(root_, relative);
    }

    std::wstring root_;
    // Shared by every call within one test, so a test that checks for empty text after several
    // calls clears it before each one.
    std::wstring error_text_;
};

// --- The folder name made of a title -----------------------------------------------

TEST(WorkFolderName, TurnsHostileTitlesIntoPlainNames) {
    // Each title maps to its expected name. Reserved path and shell characters become '_'.
    // Trailing dots and spaces also become '_', while inner dots stay, so "../.." gives "..___".
    // Device names get a leading '_' whatever their case or extension, and so does COM with a
    // superscript digit. COM10, Console and CONFIG are left alone, the empty title becomes "_",
    // and non-ASCII letters are kept.
    const struct {
        const wchar_t* title;
        const wchar_t* name;
    } cases[] = {
        {L"Far Manager", L"Far Manager"},
        {L"Colorer 1.2 (x64)", L"Colorer 1.2 (x64)"},
        {L"\u00C9clair", L"\u00C9clair"},
        {L"", L"_"},
        {L".", L"_"},
        {L"..", L"__"},
        {L"../..", L"..___"},
        {L"..\\..\\Windows", L".._.._Windows"},
        {L"/etc", L"_etc"},
        {L"C:\\x", L"C__x"},
        {L"name. ", L"name__"},
        {L"name...", L"name___"},
        {L"100% \"sure\"", L"100_ _sure_"},
        {L"%TEMP%", L"_TEMP_"},
        {L"$(rm -rf ~)`id`!", L"_(rm -rf ~)_id__"},
        {L"a*b?c<d>e|f", L"a_b_c_d_e_f"},
        {L"tab\there\nline", L"tab_here_line"},
        {L"CON", L"_CON"},
        {L"con", L"_con"},
        {L"Nul.txt", L"_Nul.txt"},
        {L"aux .log", L"_aux .log"},
        {L"COM1", L"_COM1"},
        {L"lpt9", L"_lpt9"},
        {L"COM\u00B9", L"_COM\u00B9"},
        {L"COM10", L"COM10"},
        {L"Console", L"Console"},
        {L"CONFIG", L"CONFIG"},
    };
    // The title is printed with each failure, so the failing case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(work_folder_name(c.title), c.name) << "title: " << testing::PrintToString(std::wstring(c.title));
}

// A 500-character title is cut to exactly 100 characters. The same title always gives the same
// name, and two distinct short titles give distinct names.
TEST(WorkFolderName, IsShortAndStableForLongTitles) {
    const std::wstring title(500, L'x');
    EXPECT_EQ(work_folder_name(title).size(), 100u);
    EXPECT_EQ(work_folder_name(title), work_folder_name(std::wstring(500, L'x')));
    EXPECT_NE(work_folder_name(L"Plugin A"), work_folder_name(L"Plugin B"));
}

TEST_F(FileOperations, WorkFolderStaysBelowFarTarvineAndStartsEmpty) {
    std::wstring temporary;
    // The base is built by plain joining, which needs the temporary path to end in a separator.
    ASSERT_TRUE(platform::temporary_path(temporary));
    ASSERT_TRUE(platform::is_path_separator(temporary.back()));
    const std::wstring base = join(temporary, L"far_tarvine");
    // The "../../" part must not climb out of far_tarvine: the expected folder is the base joined
    // with the sanitised name. The last 8 characters of root_ keep the title unique per run.
    const std::wstring title = L"tarvine test ../../" + root_.substr(root_.size() - 8);

    // Returns the folder with a trailing separator, or an empty string with error_text_ filled in.
    const std::wstring folder = make_work_folder(title, error_text_);
    ASSERT_FALSE(folder.empty()) << error_text_;
    EXPECT_EQ(folder, with_separator(join(base, work_folder_name(title))));
    EXPECT_TRUE(is_folder(folder));

    write_file(join(folder, L"old/left over.txt"), "old");
    // Making the same folder again returns the same path and empties what was already in it.
    EXPECT_EQ(make_work_folder(title, error_text_), folder) << error_text_;
    EXPECT_TRUE(names_in(folder).empty());

    // A read-only file left inside stops the next one.
    write_file(join(folder, L"locked.txt"), "x");
    ASSERT_TRUE(platform::set_file_attributes(join(folder, L"locked.txt"), platform::file_attribute_readonly));
    // A read-only file inside makes the emptying fail. The text names the file and carries code 5.
    EXPECT_EQ(make_work_folder(title, error_text_), L"");
    EXPECT_EQ(error_text_, compose_error(L"Unable to delete file\n" + join(folder, L"locked.txt"), 5));
    // This folder lies outside root_, so TearDown would not remove it. The test clears the
    // attribute and deletes the folder itself.
    ASSERT_TRUE(platform::set_file_attributes(join(folder, L"locked.txt"), 0x80));
    EXPECT_TRUE(delete_tree(folder, error_text_)) << error_text_;
}

// --- create_directory_path ---------------------------------------------------------

TEST_F(FileOperations, CreatesEveryMissingFolder) {
    EXPECT_TRUE(create_directory_path(path(L"a/b c/d"), error_text_)) << error_text_;
    EXPECT_TRUE(is_folder(path(L"a/b c/d")));
    // A trailing separator on the path is accepted.
    EXPECT_TRUE(create_directory_path(with_separator(path(L"a/b c/e")), error_text_)) << error_text_;
    EXPECT_TRUE(is_folder(path(L"a/b c/e")));
    EXPECT_TRUE(create_directory_path(path(L"a/b c/d"), error_text_)) << "existing folders count as made";
    EXPECT_TRUE(error_text_.empty());
}

TEST_F(FileOperations, CreateDirectoryPathReportsTheFolderItCouldNotMake) {
    // A plain file where a folder should be blocks every folder below it.
    write_file(path(L"file"), "x");  // a file in a folder's place stops it, for root too
    EXPECT_FALSE(create_directory_path(path(L"file/b/c"), error_text_));
    // rfind at position 0 is a prefix check. The text names the first folder that could not be
    // made, then a bracketed code.
    EXPECT_EQ(error_text_.rfind(L"Unable to create directory\n" + path(L"file/b") + L"\n[0x", 0), 0u) << error_text_;
}

TEST_F(FileOperations, RelativeAndEmptyPathsAreRefusedWith161) {
    // The empty path, a relative path and a bare name are all refused before any file work. Both
    // functions report the path itself with code 161.
    for (const std::wstring& bad : std::vector<std::wstring> {L"", L"relative/folder", L"far_tarvine"}) {
        EXPECT_FALSE(create_directory_path(bad, error_text_));
        EXPECT_EQ(error_text_, compose_error(bad, 161));
        EXPECT_FALSE(delete_tree(bad, error_text_));
        EXPECT_EQ(error_text_, compose_error(bad, 161));
    }
}

// --- delete_tree -------------------------------------------------------------------

TEST_F(FileOperations, DeleteTreeRemovesEverythingBelow) {
    write_file(path(L"tree/a.txt"), "a");
    write_file(path(L"tree/sub dir/b.txt"), "b");
    write_file(path(L"tree/sub dir/deeper/c"), "c");
    // The empty folder checks that folders holding no files are removed too.
    ASSERT_TRUE(create_directory_path(path(L"tree/empty"), error_text_));
    EXPECT_TRUE(delete_tree(path(L"tree"), error_text_)) << error_text_;
    EXPECT_FALSE(exists(path(L"tree")));
}

TEST_F(FileOperations, DeleteTreeOnMissingFoldersSucceedsQuietly) {
    // A missing folder, the same with a trailing separator, and a path below a missing parent all
    // count as deleted.
    for (const std::wstring& missing : std::vector<std::wstring>{path(L"missing"), with_separator(path(L"missing")), path(L"missing/below")}) {
        // Cleared each time, so text left by an earlier call cannot hide a message from this one.
        error_text_.clear();
        EXPECT_TRUE(delete_tree(missing, error_text_));
        EXPECT_TRUE(error_text_.empty());
    }
}

TEST_F(FileOperations, DeleteTreeDropsOneTrailingSeparator) {
    write_file(path(L"tree/a.txt"), "a");
    // The trailing separator is dropped before deletion, so the folder itself goes and not only
    // its contents.
    EXPECT_TRUE(delete_tree(with_separator(path(L"tree")), error_text_)) << error_text_;
    EXPECT_FALSE(exists(path(L"tree")));
}

TEST_F(FileOperations, ReadOnlyFileStopsDeletion) {
    write_file(path(L"tree/keep.txt"), "k");
    ASSERT_TRUE(platform::set_file_attributes(path(L"tree/keep.txt"), platform::file_attribute_readonly));
    // Deletion stops at the read-only file and reports it with code 5. The file keeps its content,
    // and TearDown's reset lets cleanup finish.
    EXPECT_FALSE(delete_tree(path(L"tree"), error_text_));
    EXPECT_EQ(error_text_, compose_error(L"Unable to delete file\n" + path(L"tree/keep.txt"), 5));
    EXPECT_EQ(read_file(path(L"tree/keep.txt")), "k");
}

// A link inside the tree, or in the tree's own place, goes; what it points to stays.
TEST_F(FileOperations, DeleteTreeNeverFollowsLinks) {
    write_file(path(L"outside/precious.txt"), "keep me");
    write_file(path(L"outside/sub/more.txt"), "and me");
    write_file(path(L"tree/own.txt"), "own");
    std::error_code error;
    std::filesystem::create_directory_symlink(install_test::native(path(L"outside")),
                                              install_test::native(path(L"tree/folder link")), error);
    // Making links can need rights the test run lacks; the test is then skipped rather than
    // failed.
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    std::filesystem::create_symlink(install_test::native(path(L"outside/precious.txt")),
                                    install_test::native(path(L"tree/file link")), error);
    ASSERT_FALSE(error) << error.message();
    std::filesystem::create_directory_symlink(install_test::native(path(L"outside")),
                                              install_test::native(path(L"top link")), error);
    ASSERT_FALSE(error) << error.message();

    EXPECT_TRUE(delete_tree(path(L"tree"), error_text_)) << error_text_;
    EXPECT_FALSE(exists(path(L"tree")));
    // A link in the tree's own place, given with a trailing separator, is removed as a link, and
    // its target's contents survive.
    EXPECT_TRUE(delete_tree(with_separator(path(L"top link")), error_text_)) << error_text_;
    EXPECT_FALSE(exists(path(L"top link")));
    EXPECT_EQ(read_file(path(L"outside/precious.txt")), "keep me");
    EXPECT_EQ(read_file(path(L"outside/sub/more.txt")), "and me");
}

// --- move_tree ---------------------------------------------------------------------

TEST_F(FileOperations, MoveTreeReplacesFilesAndLeavesOnlyTheTopSourceFolder) {
    write_file(path(L"new/Plugin.dll"), "new module");
    write_file(path(L"new/doc/read me.txt"), "new doc");
    // The bytes include a zero, so the content must move byte for byte and not as a C string.
    write_file(path(L"new/doc/deep/x.bin"), std::string("\0\1\2", 3));
    write_file(path(L"installed/Plugin.dll"), "old module");
    write_file(path(L"installed/settings.ini"), "kept");

    // Files in the source replace those of the same name; files only in the destination stay. The
    // source folder itself remains, empty.
    EXPECT_TRUE(move_tree(path(L"new"), with_separator(path(L"installed")), error_text_)) << error_text_;
    EXPECT_EQ(read_file(path(L"installed/Plugin.dll")), "new module");
    EXPECT_EQ(read_file(path(L"installed/doc/read me.txt")), "new doc");
    EXPECT_EQ(read_file(path(L"installed/doc/deep/x.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(read_file(path(L"installed/settings.ini")), "kept");
    EXPECT_TRUE(is_folder(path(L"new")));
    EXPECT_TRUE(names_in(path(L"new")).empty());
}

TEST_F(FileOperations, MoveTreeStopsAtABlockedFileAndResumes) {
    write_file(path(L"new/a.txt"), "new a");
    write_file(path(L"new/sub/b.txt"), "new b");
    write_file(path(L"new/sub/c.txt"), "new c");
    // A folder stands where b.txt must go, so copying b.txt fails.
    write_file(path(L"installed/sub/b.txt/in the way"), "");  // a folder in the file's place, for root too

    // The source is given with a trailing separator and the destination without one; both forms
    // are accepted.
    EXPECT_FALSE(move_tree(with_separator(path(L"new")), path(L"installed"), error_text_));
    EXPECT_EQ(error_text_.rfind(L"Unable to copy file from\n" + path(L"new/sub/b.txt") + L"\nto\n" +
                                    path(L"installed/sub/b.txt") + L"\n[0x",
                                0),
              0u)
        << error_text_;
    // The file that failed stays in the source, so a later call can pick it up.
    EXPECT_TRUE(exists(path(L"new/sub/b.txt")));

    install_test::remove_all(path(L"installed/sub/b.txt"));
    // After the obstacle is removed, a second call completes the move. Files moved by the first
    // call do not get in the way.
    EXPECT_TRUE(move_tree(with_separator(path(L"new")), path(L"installed"), error_text_)) << error_text_;
    EXPECT_EQ(read_file(path(L"installed/a.txt")), "new a");
    EXPECT_EQ(read_file(path(L"installed/sub/b.txt")), "new b");
    EXPECT_EQ(read_file(path(L"installed/sub/c.txt")), "new c");
    EXPECT_TRUE(names_in(path(L"new")).empty());
}

TEST_F(FileOperations, MoveTreeDoesNotReplaceAReadOnlyFile) {
    // On a backslash platform the tests run under Wine, whose CopyFileW replaces read-only files,
    // so this case could not fail there.
    if (platform::path_separator() == L'\\') GTEST_SKIP() << "Wine's CopyFileW replaces read-only files";
    write_file(path(L"new/b.txt"), "new b");
    write_file(path(L"installed/b.txt"), "old b");
    ASSERT_TRUE(platform::set_file_attributes(path(L"installed/b.txt"), platform::file_attribute_readonly));
    EXPECT_FALSE(move_tree(path(L"new"), path(L"installed"), error_text_));
    // A read-only destination file fails the copy with code 5 and keeps its old content.
    EXPECT_EQ(error_text_, compose_error(L"Unable to copy file from\n" + path(L"new/b.txt") + L"\nto\n" +
                                             path(L"installed/b.txt"),
                                         5));
    EXPECT_EQ(read_file(path(L"installed/b.txt")), "old b");
}

TEST_F(FileOperations, MoveTreeRefusesAFolderInAFilesPlace) {
    write_file(path(L"new/module.dll"), "new");
    ASSERT_TRUE(create_directory_path(path(L"installed/module.dll"), error_text_));
    EXPECT_FALSE(move_tree(path(L"new"), path(L"installed"), error_text_));
    // A folder of the module's name in the destination is not replaced. The text names both paths
    // and a bracketed code.
    EXPECT_EQ(error_text_.rfind(L"Unable to copy file from\n" + path(L"new/module.dll") + L"\nto\n" +
                                    path(L"installed/module.dll") + L"\n[0x",
                                0),
              0u)
        << error_text_;
    EXPECT_TRUE(exists(path(L"new/module.dll")));
}

TEST_F(FileOperations, MoveTreeFromAMissingFolderFails) {
    EXPECT_FALSE(move_tree(path(L"missing"), path(L"installed"), error_text_));
    // The message names the search pattern, the source path followed by a separator and "*", not
    // just the folder.
    EXPECT_EQ(error_text_.rfind(L"FindFirstFile failed\n" + path(L"missing") + platform::path_separator() + L"*\n[0x", 0), 0u)
        << error_text_;
}

// --- find_module_folder -------------------------------------------------------------

TEST_F(FileOperations, FindsTheModuleWithoutRegardToCase) {
    write_file(path(L"tree/readme.txt"), "");
    write_file(path(L"tree/bin/x64/plugin.dll"), "");
    // Matching ignores case. The result is the folder holding the module, with a trailing
    // separator, whether or not the tree path ends in one.
    EXPECT_EQ(find_module_folder(path(L"tree"), L"Plugin.DLL"), with_separator(path(L"tree/bin/x64")));
    EXPECT_EQ(find_module_folder(with_separator(path(L"tree")), L"PLUGIN.dll"), with_separator(path(L"tree/bin/x64")));
    // No match, or a missing tree, gives an empty string.
    EXPECT_EQ(find_module_folder(path(L"tree"), L"other.dll"), L"");
    EXPECT_EQ(find_module_folder(path(L"missing"), L"plugin.dll"), L"");
    // Only ASCII letters are folded.
    write_file(path(L"tree/\u00C9clair.dll"), "");
    // Only ASCII letters fold: a lower-case accented letter does not match the upper-case one on
    // disk. The rest, "CLAIR.DLL", still matches in any case.
    EXPECT_EQ(find_module_folder(path(L"tree"), L"\u00E9clair.dll"), L"");
    EXPECT_EQ(find_module_folder(path(L"tree"), L"\u00C9CLAIR.DLL"), with_separator(path(L"tree")));
}

// Depth first, in the file system's own order: the first top entry (in that order)
// that is the module or whose subtree holds it decides.
TEST_F(FileOperations, FindsTheFirstModuleDepthFirst) {
    // Three candidates sit at different depths: deep below a, directly in b, and at the top. c
    // holds no module.
    write_file(path(L"tree/a/deep/deeper/m.dll"), "");
    write_file(path(L"tree/b/M.dll"), "");
    write_file(path(L"tree/m.DLL"), "");
    write_file(path(L"tree/c/nothing.txt"), "");

    std::vector<std::wstring> order;
    platform::DirectorySearch search;
    platform::DirectoryEntry entry;
    // The expected answer depends on the order the file system lists entries, so that order is
    // read here rather than assumed.
    ASSERT_TRUE(search.start(join(path(L"tree"), L"*"), entry));
    do {
        if (entry.name != L"." && entry.name != L"..") order.push_back(entry.name);
    } while (search.next(entry));
    std::wstring expected;
    // The first of a, b and m.DLL in listing order decides the answer. For a, that is its deepest
    // folder; c is passed over because it matches nothing.
    for (const auto& name : order) {
        if (name == L"a") expected = with_separator(path(L"tree/a/deep/deeper"));
        if (name == L"b") expected = with_separator(path(L"tree/b"));
        if (name == L"m.DLL") expected = with_separator(path(L"tree"));
        if (!expected.empty()) break;
    }
    EXPECT_EQ(find_module_folder(path(L"tree"), L"m.dll"), expected);
}

}  // namespace
}  // namespace tarvine
