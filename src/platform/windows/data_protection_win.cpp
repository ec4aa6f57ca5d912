// CryptProtectData for the current Windows user: only that user's logon can unprotect.
#include "platform/data_protection.h"

#include <windows.h>

#include <dpapi.h>

namespace platform {

namespace {

// Copies the system-allocated output into `to`, then wipes and frees the system's buffer so the
// secret does not linger there; always succeeds.
bool copy_out(DATA_BLOB& blob, Bytes& to) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(blob.pbData);
    to.assign(data, data + blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return true;
}

// Borrows `bytes` as an input blob without copying, so the blob is valid only while `bytes` lives
// unchanged.
DATA_BLOB blob_of(const Bytes& bytes) {
    static std::uint8_t nothing = 0;  // an empty secret still needs a valid address
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = bytes.empty() ? &nothing : const_cast<BYTE*>(bytes.data());
    return blob;
}

}  // namespace

bool protect_for_user(const Bytes& plain, Bytes& sealed) {
    if (plain.size() > MAXDWORD) return false;
    DATA_BLOB in = blob_of(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    return copy_out(out, sealed);
}

bool unprotect_for_user(const Bytes& sealed, Bytes& plain) {
    // An empty sealed buffer can hold no protected data, so it fails before the system call; an
    // empty plain secret, by contrast, can be protected.
    if (sealed.empty() || sealed.size() > MAXDWORD) return false;
    DATA_BLOB in = blob_of(sealed);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    return copy_out(out, plain);
}

}  // namespace platform
