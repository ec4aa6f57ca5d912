/*
 * Computes SHA-256 with OpenSSL's one-shot EVP_Digest; success needs a return of 1 and a full-size
 * digest.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

namespace platform {

bool sha256(const void* data, std::size_t size, Sha256Digest& digest) {
    unsigned int length = 0;
    return EVP_Digest(data, size, digest.data(), &length, EVP_sha256(), nullptr) == 1 && length == digest.size();
}

}  // namespace platform
