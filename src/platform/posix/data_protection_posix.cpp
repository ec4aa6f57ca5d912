// Per-user protection without a system key store: AES-256-GCM (OpenSSL) under a
// random key that lives in a file only the user can read, in the user's configuration
// folder ($XDG_CONFIG_HOME/tarvine, or ~/.config/tarvine). The key is made on first
// use; a key file or folder that others could read or replace is not used.
#include "platform/data_protection.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "errno_codes.h"

namespace platform {

namespace {

constexpr std::size_t key_size = 32;
constexpr std::size_t nonce_size = 12;
constexpr std::size_t tag_size = 16;
constexpr std::uint8_t magic[4] = {'T', 'V', 'P', '1'};  // format and version of a sealed blob
constexpr const char* key_file_name = "protection.key";

constexpr std::uint32_t error_access_denied = 5;
constexpr std::uint32_t error_invalid_data = 13;

class Key {
public:
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    std::array<std::uint8_t, key_size> bytes{};
};

std::string key_folder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_dir)
            return {};
        base = std::string(found->pw_dir) + "/.config";
    }
    return base + "/tarvine";
}

// A folder or file is trusted when it is the user's own and nobody else may change it
// (a file: nor read it).
bool owned_privately(const struct stat& info, mode_t forbidden) {
    return info.st_uid == geteuid() && (info.st_mode & forbidden) == 0;
}

bool make_folder(const std::string& folder) {
    // Missing parents are made private too; existing ones are left as they are.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || !owned_privately(info, S_IWGRP | S_IWOTH)) {
        errno = EACCES;
        return false;
    }
    return true;
}

enum class KeyRead { ok, missing, refused };

KeyRead read_key(const std::string& path, Key& key) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? KeyRead::missing : KeyRead::refused;
    struct stat info {};
    bool good = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                owned_privately(info, S_IRWXG | S_IRWXO) && info.st_size == static_cast<off_t>(key_size);
    if (good) good = read(fd, key.bytes.data(), key_size) == static_cast<ssize_t>(key_size);
    close(fd);
    if (!good) errno = EACCES;
    return good ? KeyRead::ok : KeyRead::refused;
}

// Writes a fresh key beside `path` and links it into place, so that a reader never
// sees half a key and two processes making the key at once agree on one.
bool create_key(const std::string& folder, const std::string& path, Key& key) {
    Key fresh;
    if (RAND_bytes(fresh.bytes.data(), static_cast<int>(key_size)) != 1) return false;
    std::string temp = folder + "/.key.XXXXXX";
    const int fd = mkstemp(temp.data());  // created 0600
    if (fd < 0) return false;
    bool written = fchmod(fd, 0600) == 0 &&
                   write(fd, fresh.bytes.data(), key_size) == static_cast<ssize_t>(key_size) && fsync(fd) == 0;
    close(fd);
    const bool linked = written && link(temp.c_str(), path.c_str()) == 0;
    const int link_error = errno;
    unlink(temp.c_str());
    if (linked) {
        key.bytes = fresh.bytes;
        return true;
    }
    if (written && link_error == EEXIST) return read_key(path, key) == KeyRead::ok;
    return false;
}

bool user_key(bool create, Key& key) {
    const std::string folder = key_folder();
    if (folder.empty()) {
        set_last_error(error_access_denied);
        return false;
    }
    const std::string path = folder + "/" + key_file_name;
    switch (read_key(path, key)) {
        case KeyRead::ok:
            return true;
        case KeyRead::refused:
            set_last_error(error_access_denied);
            return false;
        case KeyRead::missing:
            break;
    }
    if (!create) {
        set_last_error(error_invalid_data);
        return false;
    }
    if (!make_folder(folder) || !create_key(folder, path, key)) {
        set_last_error_from_errno();
        return false;
    }
    return true;
}

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

}  // namespace

bool protect_for_user(const Bytes& plain, Bytes& sealed) {
    Key key;
    if (!user_key(true, key)) return false;
    Bytes out(sizeof magic + nonce_size + plain.size() + tag_size);
    std::memcpy(out.data(), magic, sizeof magic);
    std::uint8_t* nonce = out.data() + sizeof magic;
    std::uint8_t* body = nonce + nonce_size;
    if (RAND_bytes(nonce, static_cast<int>(nonce_size)) != 1) return false;

    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, magic, sizeof magic) == 1 &&
        EVP_EncryptUpdate(ctx.get(), body, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), body + plain.size(), &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_size), body + plain.size()) == 1;
    if (!ok) return false;
    sealed = std::move(out);
    return true;
}

bool unprotect_for_user(const Bytes& sealed, Bytes& plain) {
    if (sealed.size() < sizeof magic + nonce_size + tag_size || std::memcmp(sealed.data(), magic, sizeof magic) != 0) {
        set_last_error(error_invalid_data);
        return false;
    }
    Key key;
    if (!user_key(false, key)) return false;
    const std::uint8_t* nonce = sealed.data() + sizeof magic;
    const std::uint8_t* body = nonce + nonce_size;
    const std::size_t body_size = sealed.size() - sizeof magic - nonce_size - tag_size;
    Bytes out(body_size + 1);  // never empty: the cipher is always given a real buffer
    std::array<std::uint8_t, tag_size> tag{};
    std::memcpy(tag.data(), body + body_size, tag_size);

    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, magic, sizeof magic) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out.data(), &length, body, static_cast<int>(body_size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag_size), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out.data() + body_size, &length) == 1;
    if (!ok) {
        OPENSSL_cleanse(out.data(), out.size());
        set_last_error(error_invalid_data);
        return false;
    }
    out.resize(body_size);
    plain = std::move(out);
    return true;
}

}  // namespace platform
