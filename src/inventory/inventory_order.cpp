/*
 * Puts the inventory in display order: the host first, then plug-ins by a title comparison that
 * folds only ASCII capitals. For example, "abc" sorts before "ABD", and "Ab" before "abc".
 */
#include "inventory/inventory_order.h"

#include <algorithm>
#include <cstdint>

namespace tarvine {

namespace {

std::uint32_t folded(wchar_t c) {
    const auto unit = static_cast<std::uint32_t>(c);
    return unit >= L'A' && unit <= L'Z' ? unit - L'A' + L'a' : unit;
}

}  // namespace

bool title_less(std::wstring_view a, std::wstring_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return folded(x) < folded(y); });
}

bool entry_before(const PluginEntry& a, const PluginEntry& b) {
    const bool a_host = is_host_entry(a);
    const bool b_host = is_host_entry(b);
    // The host comes before any plug-in. Two host entries compare equal, which keeps the order
    // strict and weak.
    if (a_host != b_host) return a_host;
    if (a_host) return false;
    return title_less(a.title, b.title);
}

void sort_inventory(PluginInventory& inventory) {
    // The sort is stable, so entries with equal titles keep the host's listing order.
    std::stable_sort(inventory.begin(), inventory.end(), entry_before);
}

}  // namespace tarvine
