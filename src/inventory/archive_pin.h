// A download pinned by its hash: the local catalogue file may name, per plug-in, the
// SHA-256 of the archive expected for one version,
//   <mod guid="{...}"> ... <sha256 version="1.2.0.7">64 hexadecimal digits</sha256> </mod>
// An element older readers pass over. A pin whose version or hash is malformed counts
// as absent.
#pragma once

#include <optional>
#include <string_view>

#include "inventory/plugin_entry.h"

class TiXmlElement;

namespace tarvine {

// The pin of a catalogue "mod" element: its first "sha256" child, when well formed.
std::optional<ArchivePin> read_archive_pin(const TiXmlElement& mod);

// 64 hexadecimal digits (either case), white space around them allowed.
std::optional<platform::Sha256Digest> read_sha256_text(std::string_view text);

// One to four dot-separated decimal numbers of at most nine digits each ("1.2",
// "3.0.0.5812"); the missing ones are 0.
std::optional<PluginVersion> read_pinned_version(std::string_view text);

// The pin applies to an archive of `version`.
bool pin_applies(const ArchivePin& pin, const PluginVersion& version);

}  // namespace tarvine
