// The plug-in's one regular-expression engine (Boost.Regex, ECMAScript grammar,
// case-sensitive), so that what the settings dialog accepts the check can compile.
// Hostile patterns and pages end in an engine error, never in a crash or a hang: the
// engine's own complexity and stack limits apply, and every match runs on a work
// budget that grows with the length of the text. Errors come back as values; nothing
// is thrown out of here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvine {

// Characters the engine may still look at (each look at a character costs one).
struct RegexWork {
    std::uint64_t steps_left = 0;

    // Enough for any sensible pattern over `bytes` of text many times over (linear
    // work, plus quadratic work up to a fixed cap), and far less than a pattern that
    // backtracks without end would take: about 2 s of matching at most on 1 MB.
    static RegexWork for_text(std::size_t bytes);
};

// A pattern over 8-bit text.
class ByteRegex {
public:
    ByteRegex();
    ~ByteRegex();
    ByteRegex(const ByteRegex&) = delete;
    ByteRegex& operator=(const ByteRegex&) = delete;

    // False when the engine rejects the pattern.
    bool compile(std::string_view pattern);

    // The whole text of every match in `subject`, in order, stepping the way the
    // standard regular-expression iterator does: each search starts where the last
    // match ended; after an empty match a non-empty match is tried at the same place,
    // then the search goes on one character later. False when the engine gives up.
    bool find_all(std::string_view subject, RegexWork& work, std::vector<std::string_view>& matches) const;

    // The first match anywhere in `text` alone. `groups[i]` is the text of group i + 1,
    // or empty when that group did not take part or the pattern has no such group.
    // False when the engine gives up; `found` tells whether it matched.
    bool search(std::string_view text, RegexWork& work, bool& found,
                std::array<std::optional<std::string_view>, 4>& groups) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// Whether a pattern in wide text compiles with the same engine and grammar (the
// settings dialog's check of a custom expression).
bool wide_pattern_compiles(std::wstring_view pattern);

}  // namespace tarvine
