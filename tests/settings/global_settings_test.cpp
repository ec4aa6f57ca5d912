// The global settings in the root of the plug-in's part of the host's store: read at
// start-up, written when the configuration dialog is accepted; the proxy password
// only ever stored protected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "settings/global_settings.h"
#include "settings/host_settings.h"
#include "settings/proxy_password.h"
#include "support/core_in_host.h"

namespace {

using farhost::SettingValue;
using tarvine::GlobalSettings;

// Plants a value of the host's 64-bit number type, so a test can store numbers wider than the
// field they are read into.
SettingValue number(std::uint64_t n) {
    SettingValue v;
    v.type = far::FST_QWORD;
    v.number = n;
    return v;
}

// Plants a string value, used to put a password in the store as plain text.
SettingValue text(const std::wstring& t) {
    SettingValue v;
    v.type = far::FST_STRING;
    v.text = t;
    return v;
}

// Plants a binary value. The bytes are taken by value and moved in.
SettingValue data(std::vector<std::uint8_t> bytes) {
    SettingValue v;
    v.type = far::FST_DATA;
    v.data = std::move(bytes);
    return v;
}

// Builds the byte pattern of text with each wide character cast to Unit and laid out in the
// machine's byte order, then looks for it anywhere in bytes. For example, L"ab" as std::uint16_t
// on a little-endian machine is 61 00 62 00.
template <class Unit>
bool contains_units(const std::vector<std::uint8_t>& bytes, const std::wstring& text) {
    std::vector<std::uint8_t> pattern;
    for (wchar_t c : text) {
        const auto unit = static_cast<Unit>(c);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&unit);
        pattern.insert(pattern.end(), p, p + sizeof unit);
    }
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

// The password in any of the usual encodings (UTF-8 / ASCII, UTF-16, UTF-32).
bool holds_in_clear(const std::vector<std::uint8_t>& bytes, const std::wstring& password) {
    return contains_units<std::uint8_t>(bytes, password) || contains_units<std::uint16_t>(bytes, password) ||
           contains_units<std::uint32_t>(bytes, password);
}

// gtest builds a new fixture, and so a new core, for each test. g is the reference returned by
// tarvine::global_settings(). Load and save act on that same object, so the tests set fields
// through g and read them back through g.
class GlobalSettingsStore : public ::testing::Test {
protected:
    testing_host::CoreInHost core{"global-settings"};
    GlobalSettings& g = tarvine::global_settings();
};

// With nothing stored, loading must leave each field at its default. A separately constructed
// GlobalSettings gives the expected proxy server without spelling it out.
TEST_F(GlobalSettingsStore, NothingStoredLeavesTheDefaults) {
    tarvine::load_global_settings();
    const GlobalSettings defaults;
    EXPECT_EQ(g.chkperiod, 1);
    EXPECT_EQ(g.last_chk, 0);
    EXPECT_FALSE(g.use_proxy);
    EXPECT_FALSE(g.proxy_use_ntlm);
    EXPECT_EQ(g.proxy_server, defaults.proxy_server);
    EXPECT_NE(g.proxy_server.find(L":8080"), std::wstring::npos);
    EXPECT_TRUE(g.proxy_user.empty());
    EXPECT_TRUE(g.proxy_passw.empty());
}

TEST_F(GlobalSettingsStore, SavedFieldsLoadBack) {
    // Every field is set away from its default, so a field that is not written or not read back
    // shows up as a mismatch after the reset below.
    g.chkperiod = 0;
    g.last_chk = 1'700'000'123;
    g.use_proxy = true;
    g.proxy_use_ntlm = true;
    g.proxy_server = L"proxy.corp.example:3128";
    g.proxy_user = L"DOMAIN\\user";
    g.proxy_passw = L"p\u00E4ss w\u00F6rd \u20AC!";
    const GlobalSettings saved = g;
    tarvine::save_global_settings();

    // The reset comes before the load, so the compared values can only have come from the store.
    g = GlobalSettings{};
    tarvine::load_global_settings();
    EXPECT_EQ(g.chkperiod, saved.chkperiod);
    EXPECT_EQ(g.last_chk, saved.last_chk);
    EXPECT_TRUE(g.use_proxy);
    EXPECT_TRUE(g.proxy_use_ntlm);
    EXPECT_EQ(g.proxy_server, saved.proxy_server);
    EXPECT_EQ(g.proxy_user, saved.proxy_user);
    EXPECT_EQ(g.proxy_passw, saved.proxy_passw);

    // An empty subkey name is the root. chkperiod must be stored as a number, not as text or data.
    const auto period = core.stored(L"", L"chkperiod");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->type, far::FST_QWORD);
    EXPECT_EQ(period->number, 0u);
    EXPECT_EQ(core.stored_text(L"", L"proxy_server"), saved.proxy_server);
}

TEST_F(GlobalSettingsStore, ThePasswordIsStoredProtectedNeverInClear) {
    g.proxy_passw = L"CorrectHorseBatteryStaple";
    tarvine::save_global_settings();
    // The password must come back as non-empty binary data that holds none of the three encodings
    // of the clear text.
    const auto stored = core.stored(L"", L"proxy_passw");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, far::FST_DATA);
    EXPECT_GT(stored->data.size(), 0u);
    EXPECT_FALSE(holds_in_clear(stored->data, g.proxy_passw));

    // The field is cleared before loading, so the expected value can only come from unprotecting
    // the stored data.
    g.proxy_passw = L"";
    tarvine::load_global_settings();
    EXPECT_EQ(g.proxy_passw, L"CorrectHorseBatteryStaple");
}

TEST_F(GlobalSettingsStore, APlainStringPasswordIsReadAndStoredProtectedAtTheNextSave) {
    // A string stored where data is written is still accepted on load. The next save replaces it
    // with the protected binary form.
    core.store_value(L"", L"proxy_passw", text(L"typed-by-hand"));
    tarvine::load_global_settings();
    EXPECT_EQ(g.proxy_passw, L"typed-by-hand");

    tarvine::save_global_settings();
    const auto stored = core.stored(L"", L"proxy_passw");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, far::FST_DATA);
    EXPECT_FALSE(holds_in_clear(stored->data, L"typed-by-hand"));
    g.proxy_passw.clear();
    tarvine::load_global_settings();
    EXPECT_EQ(g.proxy_passw, L"typed-by-hand");
}

TEST_F(GlobalSettingsStore, DataThatDoesNotUnprotectLeavesThePassword) {
    g.proxy_passw = L"secret";
    const auto sealed = tarvine::protect_password(L"secret");
    ASSERT_TRUE(sealed);
    std::vector<std::uint8_t> tampered = *sealed;
    tampered.back() ^= 0x01;  // the integrity check's own bytes, in either build
    // The four values are: empty, three bytes, 64 equal bytes, and a real protected value with one
    // bit of its last byte flipped. None of them may replace the password held in memory.
    const std::vector<std::vector<std::uint8_t>> unreadable = {
        {}, {1, 2, 3}, std::vector<std::uint8_t>(64, 0xA5), tampered};
    for (const auto& bytes : unreadable) {
        SCOPED_TRACE(bytes.size());
        core.store_value(L"", L"proxy_passw", data(bytes));
        // The field is reset before each load, so a value kept from an earlier round cannot hide a
        // failure.
        g.proxy_passw = L"as it was";
        tarvine::load_global_settings();
        EXPECT_EQ(g.proxy_passw, L"as it was");
    }
}

TEST_F(GlobalSettingsStore, NumbersReadAsTheirFieldsRead) {
    struct Case {
        std::uint64_t stored;
        std::int32_t chkperiod;
    };
    // The period is the low 32 bits, signed; it is stored sign-extended.
    const Case cases[] = {{2, 2}, {0xFFFFFFFFFFFFFFFFull, -1}, {0x100000002ull, 2}, {0xFFFFFFFFull, -1},
                          {0x80000000ull, INT32_MIN}};
    // The stored number is cut to its low 32 bits and read as signed. So 0x100000002 gives 2,
    // 0xFFFFFFFF gives -1, and 0x80000000 gives INT32_MIN.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        core.store_value(L"", L"chkperiod", number(c.stored));
        tarvine::load_global_settings();
        EXPECT_EQ(g.chkperiod, c.chkperiod);
    }
    // On save, -1 is widened with its sign, so all 64 bits are set.
    g.chkperiod = -1;
    tarvine::save_global_settings();
    EXPECT_EQ(core.stored(L"", L"chkperiod")->number, 0xFFFFFFFFFFFFFFFFull);

    // 256 reads false and 0x101 reads true, which matches only the low byte counting. use_proxy is
    // set true first, so the false must have come from the store.
    core.store_value(L"", L"use_proxy", number(256));
    core.store_value(L"", L"proxy_use_ntlm", number(0x101));
    g.use_proxy = true;
    tarvine::load_global_settings();
    EXPECT_FALSE(g.use_proxy);
    EXPECT_TRUE(g.proxy_use_ntlm);

    // last_chk keeps all 64 bits as a signed value: 0xFFFFFFFFFFFFFFFE reads as -2.
    core.store_value(L"", L"last_chk", number(0xFFFFFFFFFFFFFFFEull));
    tarvine::load_global_settings();
    EXPECT_EQ(g.last_chk, -2);
}

// Saving writes the value held in memory over whatever was stored, here 5.
TEST_F(GlobalSettingsStore, SavingWritesTheLastCheckHeldInMemory) {
    core.store_value(L"", L"last_chk", number(5));
    g.last_chk = 1'234'567;
    tarvine::save_global_settings();
    EXPECT_EQ(core.stored(L"", L"last_chk")->number, 1'234'567u);

    g.last_chk = 7'654'321;
    {
        // save_last_check writes only through the handle it is given. The check comes after the
        // block, once the handle is gone.
        tarvine::HostSettings settings;
        EXPECT_TRUE(tarvine::save_last_check(settings));
    }  // the host commits at SCTL_FREE
    EXPECT_EQ(core.stored(L"", L"last_chk")->number, 7'654'321u);
}

// The module read its settings when the host started it (SetStartupInfoW).
TEST_F(GlobalSettingsStore, TheModuleReadsTheStoreAtStartUp) {
    // The count covers every SCTL_GET the host recorded. Seven matches the seven global fields,
    // one read each.
    std::size_t gets = 0;
    for (const auto& call : core.host().calls())
        if (call.service == "SettingsControl" && call.command == far::SCTL_GET) ++gets;
    EXPECT_GE(gets, 7u);
}

}  // namespace
