// The display order: the host first, then plug-ins by title with only A-Z folded.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "inventory/inventory_order.h"

namespace {

using tarvine::PluginEntry;

PluginEntry plugin(const std::wstring& title, std::uint32_t id) {
    PluginEntry e(GUID{id, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0}});
    e.title = title;
    return e;
}

std::vector<std::wstring> titles(const tarvine::PluginInventory& inventory) {
    std::vector<std::wstring> out;
    for (const auto& e : inventory) out.push_back(e.title);
    return out;
}

TEST(InventoryOrder, TitlesCompareWithOnlyAsciiLettersFolded) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    };
    const Case cases[] = {
        {L"Alpha", L"zeta", true},   {L"zeta", L"Alpha", false},
        {L"alpha", L"ALPHA", false}, {L"ALPHA", L"alpha", false},  // equal when folded
        {L"Net", L"network", true},  {L"network", L"Net", false},  // a prefix comes first
        {L"", L"a", true},           {L"a", L"", false},
        {L"zeta", L"\u00C9clair", true},  // É (U+00C9) sorts by its value, after every ASCII letter
        {L"\u00C9clair", L"zeta", false},
        {L"\u00E9", L"\u00C9", false},  // é is not folded onto É: É (0xC9) < é (0xE9)
        {L"\u00C9", L"\u00E9", true},
        // '_' (0x5F) lies between 'Z' and 'a': after folding every letter is above it.
        {L"_tool", L"apple", true},
        {L"Zed", L"_tool", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tarvine::title_less(cases[i].a, cases[i].b), cases[i].less);
    }
}

TEST(InventoryOrder, HostEntriesComeFirstWhateverTheirTitle) {
    tarvine::PluginInventory inventory;
    inventory.push_back(plugin(L"zeta", 2));
    inventory.push_back(plugin(L"\u00C9clair", 3));
    PluginEntry host(tarvine::zero_guid);
    host.title = L"zzz host";
    inventory.push_back(host);
    inventory.push_back(plugin(L"Alpha", 1));
    inventory.push_back(plugin(L"alpha 2", 4));

    tarvine::sort_inventory(inventory);
    EXPECT_EQ(titles(inventory),
              (std::vector<std::wstring>{L"zzz host", L"Alpha", L"alpha 2", L"zeta", L"\u00C9clair"}));
}

}  // namespace
