// The proxy password's protection: bound to the current user, tamper-evident, and on
// POSIX under a key that only the user can read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/native_path.h"
#include "settings/proxy_password.h"
#include "support/core_in_host.h"
#include "support/test_paths.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

class PasswordProtection : public ::testing::Test {
protected:
    PasswordProtection() : folder(testing_paths::make_temp_folder(testing_host::unique_tag("protection"))), config(folder) {}
    ~PasswordProtection() override {
        std::error_code ignored;
        std::filesystem::remove_all(platform::to_native_path(folder), ignored);
    }

    std::wstring folder;
    testing_host::ScopedConfigFolder config;
};

TEST_F(PasswordProtection, RoundTripsAnyPassword) {
    for (const std::wstring& password :
         {std::wstring(), std::wstring(L"a"), std::wstring(L"p\u00E4ss \u20AC \U0001F511"), std::wstring(500, L'x'),
          std::wstring(L"with\0zero", 9)}) {
        SCOPED_TRACE(password.size());
        const auto sealed = tarvine::protect_password(password);
        ASSERT_TRUE(sealed);
        const auto back = tarvine::unprotect_password(*sealed);
        ASSERT_TRUE(back);
        // A zero unit ends the password, as it ends the text the dialog hands over.
        EXPECT_EQ(*back, password.substr(0, password.find(L'\0')));
    }
}

TEST_F(PasswordProtection, AChangedOrCutProtectedValueIsRefused) {
    const auto sealed = tarvine::protect_password(L"secret");
    ASSERT_TRUE(sealed);
    for (std::size_t from_end : {1, 8, 17}) {
        std::vector<std::uint8_t> changed = *sealed;
        changed[changed.size() - from_end] ^= 0x40;
        EXPECT_FALSE(tarvine::unprotect_password(changed)) << from_end;
    }
    std::vector<std::uint8_t> cut(sealed->begin(), sealed->end() - 1);
    EXPECT_FALSE(tarvine::unprotect_password(cut));
}

#ifndef _WIN32
// Our own format (Windows keeps some header bytes of its own outside its check): not
// one byte may change, the format's tag and the nonce included.
TEST_F(PasswordProtection, AnyChangedByteIsRefused) {
    const auto sealed = tarvine::protect_password(L"secret");
    ASSERT_TRUE(sealed);
    for (std::size_t i = 0; i < sealed->size(); ++i) {
        std::vector<std::uint8_t> changed = *sealed;
        changed[i] ^= 0x40;
        EXPECT_FALSE(tarvine::unprotect_password(changed)) << "byte " << i;
    }
}

mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST_F(PasswordProtection, TheKeyIsMadeOnFirstUseReadableOnlyByTheUser) {
    const auto key_folder = platform::to_native_path(folder) / "tarvine";
    EXPECT_FALSE(std::filesystem::exists(key_folder));
    // Reading protected data never makes a key.
    EXPECT_FALSE(tarvine::unprotect_password(std::vector<std::uint8_t>(40, 1)));
    EXPECT_FALSE(std::filesystem::exists(key_folder));

    ASSERT_TRUE(tarvine::protect_password(L"secret"));
    EXPECT_EQ(mode_of(key_folder), 0700u);
    const auto key_file = key_folder / "protection.key";
    EXPECT_EQ(mode_of(key_file), 0600u);
    EXPECT_EQ(std::filesystem::file_size(key_file), 32u);
    // Nothing else is left there (the key is written aside and linked into place).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(key_folder), std::filesystem::directory_iterator()),
              1);
}

TEST_F(PasswordProtection, AnotherUsersKeyCannotReadIt) {
    const auto sealed = tarvine::protect_password(L"secret");
    ASSERT_TRUE(sealed);
    const std::wstring other = testing_paths::make_temp_folder(testing_host::unique_tag("protection-other"));
    {
        testing_host::ScopedConfigFolder other_user(other);
        EXPECT_FALSE(tarvine::unprotect_password(*sealed));
    }
    EXPECT_EQ(tarvine::unprotect_password(*sealed).value_or(L"?"), L"secret");
    std::filesystem::remove_all(platform::to_native_path(other));
}

// A key that others may read or replace protects nothing: it is not used, and
// nothing is protected with it.
TEST_F(PasswordProtection, AKeyOrFolderOthersCouldReadOrChangeIsRefused) {
    const auto sealed = tarvine::protect_password(L"secret");
    ASSERT_TRUE(sealed);
    const auto key_folder = platform::to_native_path(folder) / "tarvine";
    const auto key_file = key_folder / "protection.key";

    for (mode_t mode : {0640, 0604, 0660, 0602}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(key_file.c_str(), mode), 0);
        EXPECT_FALSE(tarvine::unprotect_password(*sealed));
        EXPECT_FALSE(tarvine::protect_password(L"secret"));
    }
    ASSERT_EQ(chmod(key_file.c_str(), 0600), 0);
    EXPECT_TRUE(tarvine::unprotect_password(*sealed));

    // A symbolic link in place of the key is not followed.
    std::filesystem::rename(key_file, key_folder / "elsewhere.key");
    std::filesystem::create_symlink(key_folder / "elsewhere.key", key_file);
    EXPECT_FALSE(tarvine::unprotect_password(*sealed));
    std::filesystem::remove(key_file);
    std::filesystem::rename(key_folder / "elsewhere.key", key_file);

    // A folder others may write to: the key could be swapped under the user.
    ASSERT_EQ(chmod(key_folder.c_str(), 0777), 0);
    std::filesystem::remove(key_file);
    EXPECT_FALSE(tarvine::protect_password(L"secret"));
    ASSERT_EQ(chmod(key_folder.c_str(), 0700), 0);
}

TEST_F(PasswordProtection, AKeyOfTheWrongSizeIsRefused) {
    const auto key_folder = platform::to_native_path(folder) / "tarvine";
    std::filesystem::create_directories(key_folder);
    std::filesystem::permissions(key_folder, std::filesystem::perms::owner_all);
    {
        std::ofstream short_key(key_folder / "protection.key", std::ios::binary);
        short_key << "too short";
    }
    std::filesystem::permissions(key_folder / "protection.key",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(tarvine::protect_password(L"secret"));
}
#endif

}  // namespace
