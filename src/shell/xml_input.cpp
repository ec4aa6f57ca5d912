#include "shell/xml_input.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace tarvine {

namespace {

// TinyXML steps over a character by its UTF-8 lead byte without looking for the end
// of the text: from a 4-byte lead just before the terminator it reads 3 bytes past it.
constexpr std::size_t parser_overrun_reach = 3;

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// TinyXML takes every byte from 127 up as a letter.
bool is_name_start(unsigned char c) { return c >= 127 || is_ascii_letter(c) || c == '_'; }
bool is_name_char(unsigned char c) {
    return c >= 127 || is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}
// How far TinyXML steps over a character of text or of an attribute value.
std::size_t char_step(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

// Walks the text the way TinyXML's parser does on every path where it succeeds,
// counting open elements without recursion. Where TinyXML would fail the parse ends
// there; what the walk does after such a point cannot make the count too small for
// the part TinyXML read.
class NestingScan {
public:
    NestingScan(std::string_view text, int limit) : text_(text), limit_(limit) {}

    int run() {
        skip_space();
        while (more() && deepest_ <= limit_) {
            if (byte() != '<') {
                if (depth_ == 0) break;  // the document ends at text outside an element
                skip_text();
            } else if (depth_ > 0 && byte(1) == '/') {
                if (!close_tag()) break;
            } else {
                node();
            }
            skip_space();
        }
        return deepest_;
    }

private:
    unsigned char byte(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? static_cast<unsigned char>(text_[at_ + ahead]) : 0;
    }
    bool more() const { return at_ < text_.size(); }

    bool looking_at(std::string_view s, bool ignore_case = false) const {
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = byte(i);
            if (ignore_case && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
            if (c != static_cast<unsigned char>(s[i])) return false;
        }
        return true;
    }

    // Also over the byte-order mark and the two non-characters U+FFFE and U+FFFF.
    void skip_space() {
        for (;;) {
            if (byte() == 0xEF && ((byte(1) == 0xBB && byte(2) == 0xBF) || (byte(1) == 0xBF && (byte(2) == 0xBE || byte(2) == 0xBF))))
                at_ += 3;
            else if (more() && is_space(byte()))
                ++at_;
            else
                return;
        }
    }
    void skip_name() {
        while (more() && is_name_char(byte())) ++at_;
    }
    void skip_past(std::string_view end) {
        while (more() && !looking_at(end)) ++at_;
        if (more()) at_ += end.size();
    }
    void skip_text() {
        while (more() && byte() != '<') at_ += char_step(byte());
    }

    // name = value; false where TinyXML fails.
    bool attribute() {
        skip_space();
        skip_name();
        skip_space();
        if (byte() != '=') return false;
        ++at_;
        skip_space();
        const unsigned char quote = byte();
        if (quote == '\'' || quote == '"') {
            ++at_;
            while (more() && byte() != quote) at_ += char_step(byte());
            if (!more()) return false;
            ++at_;
            return true;
        }
        while (more() && !is_space(byte()) && byte() != '/' && byte() != '>') {
            if (byte() == '\'' || byte() == '"') return false;
            ++at_;
        }
        return true;
    }

    void enter() {
        ++depth_;
        deepest_ = std::max(deepest_, depth_);
    }

    // At '<' of a start tag: the element is open until its end tag, or closed at once.
    void start_tag() {
        enter();
        ++at_;
        skip_name();
        for (;;) {
            skip_space();
            if (!more()) return;
            if (byte() == '/') {
                if (byte(1) != '>') return stop();
                at_ += 2;
                --depth_;
                return;
            }
            if (byte() == '>') {
                ++at_;
                return;
            }
            if (!attribute()) return stop();
        }
    }

    // At "</" inside an element: the name, spaces and '>' close it.
    bool close_tag() {
        at_ += 2;
        skip_name();
        skip_space();
        if (byte() != '>') return false;
        ++at_;
        --depth_;
        return true;
    }

    void declaration() {
        at_ += 5;
        while (more()) {
            if (byte() == '>') {
                ++at_;
                return;
            }
            skip_space();
            if (!more()) return;
            if (looking_at("version", true) || looking_at("encoding", true) || looking_at("standalone", true)) {
                if (!attribute()) return stop();
            } else {
                while (more() && byte() != '>' && !is_space(byte())) ++at_;
            }
        }
    }

    void node() {
        if (looking_at("<?xml", true)) {
            declaration();
        } else if (looking_at("<!--")) {
            at_ += 4;
            skip_past("-->");
        } else if (looking_at("<![CDATA[")) {
            at_ += 9;
            skip_past("]]>");
        } else if (is_name_start(byte(1))) {
            start_tag();
        } else {
            // Anything else up to the next '>' is a node TinyXML keeps unread.
            ++at_;
            while (more() && byte() != '>') ++at_;
            if (more()) ++at_;
        }
    }

    void stop() { at_ = text_.size(); }

    std::string_view text_;
    int limit_;
    std::size_t at_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

}  // namespace

int xml_nesting_depth(std::string_view text, int limit) {
    return NestingScan(text.substr(0, text.find('\0')), limit).run();
}

bool parse_xml_input(TiXmlDocument& document, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (xml_nesting_depth(text) > xml_depth_limit) return false;
    std::string padded(text);
    padded.append(parser_overrun_reach, '\0');  // behind the terminator std::string keeps
    // Parse's result is no success flag; only Error() tells.
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

}  // namespace tarvine
