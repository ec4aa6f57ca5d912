/*
 * Hashes a block of memory with the system's SHA-256 provider and writes the digest. It opens the
 * provider, creates a hash object, feeds the data in parts and finishes into the digest. Both
 * handles are released before returning.
 */
#include "platform/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

namespace platform {

bool sha256(const void* data, std::size_t size, Sha256Digest& digest) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    // BCryptHashData takes at most 4 GB - 1 at a time.
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    // Each part is at most 0x40000000 bytes, so it fits in a ULONG. An empty input feeds nothing
    // and still gets a digest.
    for (std::size_t done = 0; ok && done < size;) {
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(size - done, 0x40000000));
        ok = BCRYPT_SUCCESS(BCryptHashData(hash, bytes + done, part, 0));
        done += part;
    }
    // The digest is written only when every earlier step succeeded.
    ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok;
}

}  // namespace platform
