// Reads the NTLM messages of a proxy's handshake as squid hands them to its helper
// ("YR <base64>", "KK <base64>", answers "TT <base64>"): the message type, and for the
// client's last message the user and domain it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testnet {

struct NtlmMessage {
    int type = 0;        // 1 negotiate, 2 challenge, 3 authenticate
    std::string user;    // of an authenticate message, as 8-bit text (UTF-16 narrowed)
    std::string domain;  // of an authenticate message
};

inline std::string from_base64(const std::string& text) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char ch : text) {
        int value;
        if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
        else if (ch == '+') value = 62;
        else if (ch == '/') value = 63;
        else break;  // '=' padding or the end of the line
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The message in a base64 text; nothing when it is not an NTLM message or a field
// points outside it.
inline std::optional<NtlmMessage> read_ntlm(const std::string& base64) {
    const std::string bytes = from_base64(base64);
    if (bytes.size() < 12 || bytes.compare(0, 8, std::string("NTLMSSP\0", 8)) != 0) return std::nullopt;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    const auto u16 = [&](std::size_t at) { return byte(at) | byte(at + 1) << 8; };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    NtlmMessage message;
    message.type = static_cast<int>(u32(8));
    if (message.type != 3) return message;
    if (bytes.size() < 64) return std::nullopt;
    const bool unicode = (u32(60) & 1) != 0;
    const auto field = [&](std::size_t at, std::string& text) {
        const std::size_t length = u16(at), offset = u32(at + 4);
        if (offset > bytes.size() || length > bytes.size() - offset) return false;
        if (!unicode) {
            text = bytes.substr(offset, length);
        } else {
            for (std::size_t i = 0; i + 1 < length; i += 2) text += static_cast<char>(bytes[offset + i]);
        }
        return true;
    };
    if (!field(28, message.domain) || !field(36, message.user)) return std::nullopt;
    return message;
}

}  // namespace testnet
