// The update dialog before and after a check against the loopback catalogue, in both
// languages, as the user sees it; the screens are printed for the reader too.
#include <iostream>

#include "dialog_fixture.h"
#include "platform/utf8.h"
#include "support/catalogue/catalogue_server.h"

namespace dialog_tests {
namespace {

using farhost::UserView;
namespace item = tarvine::update_dialog_item;

struct Language {
    const wchar_t* name;
    const wchar_t* check_default;    // before the check
    const wchar_t* install_default;  // after a check that found an update
};

class CheckScreens : public DialogTest, public testing::WithParamInterface<Language> {};

TEST_P(CheckScreens, BeforeAndAfterACheck) {
    testcatalogue::CatalogueServer server;
    if (!server.start()) GTEST_SKIP() << "no loopback test server in this build";
    start_host(25, GetParam().name);
    ui.addresses = {server.base(), server.base()};
    server.set_answer(uid_number(1), testcatalogue::catalogue_answer({{"16", "41", "1", "5", "0", "0"}}));
    server.set_answer(uid_number(2), testcatalogue::catalogue_answer({{"16", "42", "1", "2", "0", "0"}}));
    server.set_page("/download.php?p=64", testcatalogue::host_download_page_text({{"30", 6000}}));
    host_entry();
    plugin(1, L"Alpha");
    plugin(2, L"Beta");  // the catalogue has what is installed: no update

    farhost::Screen before, after;
    user.then([&](const UserView& view) { before = view.screen(); })
        .enter()
        .then([&](const UserView& view) { after = view.screen(); })
        .esc();
    run_dialog();

    EXPECT_NE(before.text().find(GetParam().check_default), std::wstring::npos) << before.text();
    EXPECT_NE(after.text().find(GetParam().install_default), std::wstring::npos) << after.text();
    EXPECT_NE(after.text().find(L"\u2192 1.5"), std::wstring::npos) << after.text();
    std::cout << platform::to_utf8(L"--- " + std::wstring(GetParam().name) + L", before the check\n" + before.text() +
                                   L"\n--- after the check\n" + after.text() + L"\n");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CheckScreens,
                         testing::Values(Language{L"English", L"{ Check }", L"{ Install }"},
                                         Language{L"Russian", L"{ Проверить }", L"{ Установить }"}),
                         [](const testing::TestParamInfo<Language>& info) {
                             return info.index == 0 ? std::string("English") : std::string("Russian");
                         });

}  // namespace
}  // namespace dialog_tests
