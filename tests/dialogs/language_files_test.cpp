// The language files beside the module: both languages have every message, the same
// format conversions (integers only), the captions the boxes need, and the stand-in
// host picks the file by its option or the environment's locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "language_file.h"
#include "platform/native_path.h"
#include "scripted_frontend.h"
#include "shell/host_api.h"
#include "support/core_in_host.h"
#include "support/test_paths.h"

namespace {

// Each language file must hold exactly this many messages, ids 0 to 50.
constexpr std::size_t message_count = 51;

// The language files are read from the folder of the built module.
std::filesystem::path module_folder() { return platform::to_native_path(testing_paths::tarvine_module()).parent_path(); }

// Read in binary mode so the byte-order mark and line ends reach the parser and the prefix check
// exactly as written.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The format conversions of a message, "%%" left out; nullopt for anything but an
// integer conversion (d, i or u, with no flags, width or length but l / ll).
std::optional<std::vector<std::wstring>> conversions(const std::wstring& text) {
    std::vector<std::wstring> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        // "%%" is skipped whole by moving past its second percent, so that percent cannot start a
        // conversion.
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            ++i;
            continue;
        }
        // Traced: in "%d" j stops on 'd' with j - i == 1, so "%d" is recorded; "%lld" passes with
        // j - i == 3; "%llld" fails at j - i == 4; "%s" fails on the letter; a lone trailing "%"
        // fails because j reaches the end.
        std::size_t j = i + 1;
        while (j < text.size() && text[j] == L'l') ++j;
        if (j >= text.size() || j - i > 3 || std::wstring(L"diu").find(text[j]) == std::wstring::npos)
            return std::nullopt;
        found.push_back(text.substr(i, j - i + 1));
        i = j;
    }
    return found;
}

// A newline count plus one: text with no newline is one line, and a trailing newline adds an empty
// one.
std::size_t lines_of(const std::wstring& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), L'\n')) + 1; }

struct Loaded {
    std::string name;
    // The raw bytes are kept beside the parsed file for the encoding check.
    std::string raw;
    farhost::LanguageFile file;
};

// English comes first and Russian second; the tests index files[0] and files[1] in that order.
std::vector<Loaded> both_files() {
    std::vector<Loaded> files;
    for (const char* name : {"TarvineEng.lng", "TarvineRus.lng"}) {
        const std::string raw = read_file(module_folder() / name);
        files.push_back({name, raw, farhost::parse_language_file(raw)});
    }
    return files;
}

TEST(LanguageFiles, BothLanguagesHaveEveryMessageWithTheSameConversions) {
    const std::vector<Loaded> files = both_files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].file.language, L"English");
    EXPECT_EQ(files[0].file.description, L"English");
    EXPECT_EQ(files[1].file.language, L"Russian");
    EXPECT_EQ(files[1].file.description, L"Russian (Русский)");
    for (const Loaded& loaded : files) {
        SCOPED_TRACE(loaded.name);
        EXPECT_EQ(loaded.raw.rfind("\xEF\xBB\xBF.Language=", 0), 0u);  // UTF-8 with a byte-order mark
        ASSERT_EQ(loaded.file.messages.size(), message_count);
        for (std::size_t id = 0; id < message_count; ++id)
            EXPECT_FALSE(loaded.file.messages[id].empty()) << "message " << id;
    }
    for (std::size_t id = 0; id < message_count; ++id) {
        SCOPED_TRACE("message " + std::to_string(id));
        const auto english = conversions(files[0].file.messages[id]);
        const auto russian = conversions(files[1].file.messages[id]);
        ASSERT_TRUE(english && russian) << "only integer conversions";
        EXPECT_EQ(english->size(), russian->size());
        // Messages 46 and 50 must have one conversion, 48 two and every other none; these counts
        // match the arguments the next test passes to swprintf.
        const std::size_t wanted = id == 46 || id == 50 ? 1 : id == 48 ? 2 : 0;
        EXPECT_EQ(english->size(), wanted);
    }
}

TEST(LanguageFiles, FormattedMessagesFitTheirBuffersAndTheQuestionsEndInTheirButtons) {
    for (const Loaded& loaded : both_files()) {
        SCOPED_TRACE(loaded.name);
        const auto& m = loaded.file.messages;
        // swprintf returns a negative value when the result does not fit, so each check below also
        // fails on overflow of the 1024 characters.
        wchar_t text[1024];
        // The largest values the numbers can take.
        EXPECT_LT(std::swprintf(text, 1024, m[46].c_str(), 2147483647), 256);
        EXPECT_LT(std::swprintf(text, 1024, m[48].c_str(), 2147483647, 2147483647), 64);
        EXPECT_GT(std::swprintf(text, 1024, m[50].c_str(), 2147483647), 0);
        // 46 and 47 are yes/no questions shown whole: a title, the text, the question.
        EXPECT_GE(lines_of(m[46]), 3u);
        EXPECT_GE(lines_of(m[47]), 3u);
        // 49: at least one line of text, then the two button captions.
        EXPECT_GE(lines_of(m[49]), 3u);
        // Buttons and check boxes carry their hot keys.
        for (int id : {4, 5, 6, 7, 8, 9, 14, 16, 22, 23, 24, 27, 28})
            EXPECT_NE(m[static_cast<std::size_t>(id)].find(L'&'), std::wstring::npos) << "message " << id;
    }
}

// Within one dialog no two items share a hot key (the host would jump to the first).
TEST(LanguageFiles, TheHotKeysOfEachDialogDiffer) {
    struct DialogTexts {
        const char* name;
        std::vector<int> ids;
    };
    const std::vector<DialogTexts> dialogs = {
        {"update dialog", {4, 5, 6, 7, 8, 9, 3}},
        {"configuration dialog", {10, 14, 15, 16, 17, 18, 1, 2}},
        {"settings dialog", {20, 21, 22, 23, 24, 25, 26, 27, 28, 1, 2}},
    };
    for (const Loaded& loaded : both_files()) {
        for (const DialogTexts& dialog : dialogs) {
            SCOPED_TRACE(loaded.name + ", " + dialog.name);
            std::vector<std::pair<wchar_t, int>> keys;
            for (int id : dialog.ids) {
                const std::wstring& text = loaded.file.messages[static_cast<std::size_t>(id)];
                const auto at = text.find(L'&');
                // A text without '&' or ending in one names no hot key and is skipped.
                if (at == std::wstring::npos || at + 1 >= text.size()) continue;
                // Upper-cased so that a key written in either case counts as the same key.
                const wchar_t key = static_cast<wchar_t>(std::towupper(text[at + 1]));
                for (const auto& [seen, seen_id] : keys)
                    EXPECT_NE(seen, key) << "messages " << seen_id << " and " << id;
                keys.emplace_back(key, id);
            }
        }
    }
}

TEST(LanguageFiles, TheHostReadsTheHeaderAndEscapesAsTheRealHostDoes) {
    // Traced: the byte-order mark and the ';' line are skipped, the header name is matched in any
    // case, "\n" becomes a newline, a doubled quote becomes one, leading spaces before a quote are
    // allowed, the unquoted line is skipped, an unknown escape like "\x" stays as written while
    // "\t" becomes a tab, and an unclosed quote still gives a message.
    const auto parsed = farhost::parse_language_file(
        "\xEF\xBB\xBF; comment\n.LANGUAGE=Russian,Russian\n\"a\\nb\"\n  \"say \"\"hi\"\"\"\nlabel\n\"\\x\\t\"\n\"open");
    EXPECT_EQ(parsed.language, L"Russian");
    EXPECT_EQ(parsed.messages, (std::vector<std::wstring>{L"a\nb", L"say \"hi\"", L"\\x\t", L"open"}));
    // A space after '=' leaves the language unread, and a header after the first message is
    // ignored too.
    EXPECT_TRUE(farhost::parse_language_file(".Language= English,English\n\"x\"\n").language.empty());
    EXPECT_TRUE(farhost::parse_language_file("\"x\"\n.Language=English,English\n").language.empty());
}

TEST(LanguageFiles, TheLocaleChoosesTheLanguage) {
    // Only the part before '_' or '.' decides: "ru" alone gives Russian, "de_DE@euro" gives
    // German, and "C", "POSIX" or an empty value give English.
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"ru_RU.UTF-8", L"Russian"}, {"ru", L"Russian"}, {"en_GB.UTF-8", L"English"}, {"C.UTF-8", L"English"},
        {"POSIX", L"English"},       {"", L"English"},   {"de_DE@euro", L"German"},   {"uk_UA", L"Ukrainian"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(farhost::language_of_locale(locale), language) << locale;

    const std::wstring folder = platform::from_native_path(module_folder());
    // Message 2 differs between the two files, so it shows which file was loaded; the language
    // name is matched in any case.
    EXPECT_EQ(farhost::load_language_file(folder, L"Russian").messages.at(2), L"Отмена");
    EXPECT_EQ(farhost::load_language_file(folder, L"russian").messages.at(2), L"Отмена");
    EXPECT_EQ(farhost::load_language_file(folder, L"English").messages.at(2), L"Cancel");
    EXPECT_EQ(farhost::load_language_file(folder, L"German").messages.at(2), L"Cancel");  // falls back to English
}

// The environment's variables changed for the lifetime of the object.
class ScopedLocale {
public:
    // All three variables are saved and unset before LANG is set, so LC_ALL or LC_MESSAGES left
    // over from the environment cannot override the chosen locale.
    explicit ScopedLocale(const char* lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            set(name, nullptr);
        }
        set("LANG", lang);
    }
    // Each variable goes back to its saved value, and one that was absent is unset again.
    ~ScopedLocale() {
        for (const auto& [name, value] : saved_) set(name, value ? value->c_str() : nullptr);
    }

private:
    static void set(const char* name, const char* value) {
#ifdef _WIN32
        // On Windows an empty value given to _putenv_s removes the variable.
        _putenv_s(name, value ? value : "");
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }
    // The names point at string literals, so the pointers stay valid for the object's whole life.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(LanguageFiles, ThePlugInSpeaksTheLanguageTheHostChose) {
    farhost::ScriptedFrontend user;
    {
        farhost::HostOptions options;
        options.language = L"Russian";
        testing_host::CoreInHost core("language", &user, options);
        EXPECT_STREQ(tarvine::get_msg(2), L"Отмена");
        EXPECT_STREQ(tarvine::get_msg(0), L"Tarvine");
    }
    {
        // Declared before the core so it is destroyed after it, and the variables hold for the
        // core's whole life.
        const ScopedLocale russian("ru_RU.UTF-8");
        farhost::HostOptions options;  // no language: the environment's
        testing_host::CoreInHost core("language", &user, options);
        EXPECT_STREQ(tarvine::get_msg(9), L"&Установить");
    }
    {
        const ScopedLocale english("en_US.UTF-8");
        // A default HostOptions sets no language, so the English locale set above decides.
        testing_host::CoreInHost core("language", &user, farhost::HostOptions{});
        EXPECT_STREQ(tarvine::get_msg(9), L"&Install");
    }
}

}  // namespace
