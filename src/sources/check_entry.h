// The check of one entry against its update sources: the official one (the host's
// download page for the host entry, the catalogue service for a plug-in), then the
// custom download page.
#pragma once

#include "sources/check_context.h"

namespace tarvine {

// Writes the entry's found versions and download addresses. The result is that of
// the last source tried (true when none is permitted); its failure text is in
// `context.error_text`.
bool check_entry(CheckContext& context);

}  // namespace tarvine
