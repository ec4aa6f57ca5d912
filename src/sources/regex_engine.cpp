#include "sources/regex_engine.h"

#include <algorithm>
#include <compare>
#include <exception>
#include <iterator>
#include <stdexcept>

#include <boost/regex.hpp>

namespace tarvine {

namespace {

// Ordinary patterns look at each character of a page one to three times, but sensible
// ones can be quadratic over a long run of text: /[^"]+-v(\d+)\.7z walks to the end of
// a 30 KB inline data: URI from each of its slashes (~15 M steps, ~0.1 s). So the
// budget allows quadratic work, up to a fixed cap of about a second of matching
// (~130-250 M steps/s measured). A pattern that backtracks without end can stay inside
// the engine's own limits (a look-ahead that captures, then a back-reference, walks
// the rest of the page again at every position): the budget ends it within ~2 s even
// on a 1 MB page.
constexpr std::uint64_t steps_per_byte = 64;
constexpr std::uint64_t base_steps = 4'000'000;
constexpr std::uint64_t quadratic_steps_cap = 160'000'000;
// Nested repetitions such as (a*)*b backtrack inside the engine and look at a character
// only now and then (~7 M looks/s): they stay under the step budget for many seconds.
// The clock ends them; an ordinary 1 MB page takes well under a tenth of this.
constexpr std::chrono::milliseconds time_cap{1500};
// The clock is read once per this many looks (a power of two), which costs nothing.
constexpr std::uint64_t clock_interval = 4096;

struct WorkExhausted : std::runtime_error {
    WorkExhausted() : std::runtime_error("regular expression work budget exhausted") {}
};

// A pointer into the text that charges every look at a character to the budget.
class CountingIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, RegexWork* work) : at_(at), work_(work) {}

    reference operator*() const {
        if (work_->steps_left == 0) throw WorkExhausted();
        if (--work_->steps_left % clock_interval == 0 && std::chrono::steady_clock::now() > work_->deadline)
            throw WorkExhausted();
        return *at_;
    }
    reference operator[](difference_type n) const { return *(*this + n); }

    CountingIterator& operator++() { ++at_; return *this; }
    CountingIterator operator++(int) { CountingIterator old = *this; ++at_; return old; }
    CountingIterator& operator--() { --at_; return *this; }
    CountingIterator operator--(int) { CountingIterator old = *this; --at_; return old; }
    CountingIterator& operator+=(difference_type n) { at_ += n; return *this; }
    CountingIterator& operator-=(difference_type n) { at_ -= n; return *this; }
    friend CountingIterator operator+(CountingIterator it, difference_type n) { it.at_ += n; return it; }
    [[maybe_unused]] friend CountingIterator operator+(difference_type n, CountingIterator it) { it.at_ += n; return it; }
    [[maybe_unused]] friend CountingIterator operator-(CountingIterator it, difference_type n) { it.at_ -= n; return it; }
    friend difference_type operator-(const CountingIterator& a, const CountingIterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const CountingIterator& a, const CountingIterator& b) { return a.at_ == b.at_; }
    [[maybe_unused]] friend std::strong_ordering operator<=>(const CountingIterator& a, const CountingIterator& b) { return a.at_ <=> b.at_; }

    const char* get() const { return at_; }

private:
    const char* at_ = nullptr;
    RegexWork* work_ = nullptr;
};

using Match = boost::match_results<CountingIterator>;

// ECMAScript's ^ and $ hold only at the ends of the text and its dot stops at line
// ends; Boost's Perl defaults differ, these two options restore them.
constexpr auto syntax = boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_m |
                        boost::regex_constants::no_mod_s;

std::string_view text_of(const boost::sub_match<CountingIterator>& sub) {
    return {sub.first.get(), static_cast<std::size_t>(sub.second.get() - sub.first.get())};
}

}  // namespace

RegexWork RegexWork::for_text(std::size_t bytes) {
    const auto n = static_cast<std::uint64_t>(bytes);
    // n * n cannot overflow below the cap's square root.
    const std::uint64_t quadratic = n < 20'000 ? std::min(n * n, quadratic_steps_cap) : quadratic_steps_cap;
    return {steps_per_byte * (n + 1) + base_steps + quadratic, std::chrono::steady_clock::now() + time_cap};
}

struct ByteRegex::Compiled {
    boost::regex expression;
};

ByteRegex::ByteRegex() = default;
ByteRegex::~ByteRegex() = default;

bool ByteRegex::compile(std::string_view pattern) {
    compiled_.reset();
    try {
        auto compiled = std::make_unique<Compiled>();
        compiled->expression.assign(pattern.data(), pattern.data() + pattern.size(), syntax);
        compiled_ = std::move(compiled);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ByteRegex::find_all(std::string_view subject, RegexWork& work, std::vector<std::string_view>& matches) const {
    matches.clear();
    if (!compiled_) return false;
    const boost::regex& re = compiled_->expression;
    const CountingIterator first(subject.data(), &work);
    const CountingIterator last(subject.data() + subject.size(), &work);
    try {
        Match m;
        CountingIterator at = first;
        // The first search has no character before it; every later one has.
        auto flags = boost::regex_constants::match_default;
        bool previous_empty = false;
        for (;;) {
            bool found = false;
            if (previous_empty) {
                if (at == last) break;
                found = boost::regex_search(at, last, m, re,
                                            flags | boost::regex_constants::match_not_null |
                                                boost::regex_constants::match_continuous,
                                            first);
                if (!found) ++at;
                flags = boost::regex_constants::match_prev_avail;
            }
            if (!found && !boost::regex_search(at, last, m, re, flags, first)) break;
            matches.push_back(text_of(m[0]));
            previous_empty = m[0].first == m[0].second;
            at = m[0].second;
            flags = at == first ? boost::regex_constants::match_default : boost::regex_constants::match_prev_avail;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ByteRegex::search(std::string_view text, RegexWork& work, bool& found,
                       std::array<std::optional<std::string_view>, 4>& groups) const {
    found = false;
    groups.fill(std::nullopt);
    if (!compiled_) return false;
    try {
        Match m;
        found = boost::regex_search(CountingIterator(text.data(), &work),
                                    CountingIterator(text.data() + text.size(), &work), m,
                                    compiled_->expression);
        if (found) {
            for (std::size_t i = 0; i < groups.size(); ++i) {
                if (i + 1 < m.size() && m[static_cast<int>(i + 1)].matched)
                    groups[i] = text_of(m[static_cast<int>(i + 1)]);
            }
        }
        return true;
    } catch (const std::exception&) {
        found = false;
        groups.fill(std::nullopt);
        return false;
    }
}

bool wide_pattern_compiles(std::wstring_view pattern) {
    try {
        boost::wregex expression(pattern.data(), pattern.data() + pattern.size(), syntax);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tarvine
