// One item of a host dialog at fixed coordinates, as every dialog of the plug-in lays
// them out. The host copies the text at DialogInit.
#pragma once

#include <cstdint>

#include "farapi/plugin_api.h"

namespace tarvine {

inline far::FarDialogItem dialog_item(far::FARDIALOGITEMTYPES type, std::intptr_t x1, std::intptr_t y1,
                                      std::intptr_t x2, std::intptr_t y2, far::FARDIALOGITEMFLAGS flags = 0,
                                      const wchar_t* text = nullptr, bool selected = false) {
    far::FarDialogItem item{};
    item.Type = type;
    item.X1 = x1;
    item.Y1 = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Flags = flags;
    item.Data = text;
    item.Selected = selected ? 1 : 0;
    return item;
}

}  // namespace tarvine
