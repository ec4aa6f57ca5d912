/*
 * Reads an optional hash pin from a catalogue "mod" element. The version attribute and the
 * hexadecimal text of its first "sha256" child are each parsed strictly, and any malformed part
 * yields no pin. pin_applies then compares the pin's version with an archive's version, field by
 * field.
 */
#include "inventory/archive_pin.h"

#include <tinyxml.h>

namespace tarvine {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    // Text made only of white space trims to an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<platform::Sha256Digest> read_sha256_text(std::string_view text) {
    text = trimmed(text);
    platform::Sha256Digest digest{};
    // Each digest byte takes two hexadecimal digits, so any other trimmed length is rejected.
    if (text.size() != 2 * digest.size()) return std::nullopt;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = hex_value(text[2 * i]), low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "aB", high is 10 and low is 11, so the byte is 0xAB (171).
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return digest;
}

std::optional<PluginVersion> read_pinned_version(std::string_view text) {
    std::int64_t numbers[4] = {0, 0, 0, 0};
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        std::size_t digits = 0;
        std::int64_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Allowing at most nine digits keeps each number below 1,000,000,000, which fits in a
            // signed 32-bit value.
            if (++digits > 9) return std::nullopt;
            value = value * 10 + (text[at++] - '0');
        }
        // An empty group, as in "", "1..2" or "1.2.", fails, and so does a fifth group. "1.2" ends
        // with the numbers {1, 2, 0, 0}.
        if (digits == 0 || count == 4) return std::nullopt;
        numbers[count++] = value;
        if (at == text.size()) break;
        if (text[at++] != '.') return std::nullopt;
    }
    return PluginVersion{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<ArchivePin> read_archive_pin(const TiXmlElement& mod) {
    const TiXmlElement* element = mod.FirstChildElement("sha256");
    // Only the first "sha256" child is read; if it is malformed, later ones are not tried.
    if (!element) return std::nullopt;
    const char* version_text = element->Attribute("version");
    const char* hash_text = element->GetText();
    if (!version_text || !hash_text) return std::nullopt;
    const auto version = read_pinned_version(version_text);
    const auto digest = read_sha256_text(hash_text);
    if (!version || !digest) return std::nullopt;
    return ArchivePin{*version, *digest};
}

// All four parts must match exactly, so a pin written as "1.2" applies only to version 1.2.0.0.
bool pin_applies(const ArchivePin& pin, const PluginVersion& version) {
    return pin.version.major == version.major && pin.version.minor == version.minor &&
           pin.version.revision == version.revision && pin.version.build == version.build;
}

}  // namespace tarvine
