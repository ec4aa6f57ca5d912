// PCTL_GETPLUGININFORMATION: what the host lays out in the caller's buffer.
#include <cstring>

#include "stand_in_host.h"
#include "struct_size.h"

namespace farhost {

namespace {

// Header, then PluginInfo at +40 and GlobalInfo at +144, then the strings and the
// menus. The header, PInfo and GInfo are written whatever the caller said its
// buffer holds (as the host does); strings that do not fit become null.
class Layout {
public:
    Layout(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

    std::size_t used() const { return at_; }
    void skip(std::size_t bytes) { at_ += bytes; }
    void align(std::size_t to) { at_ = (at_ + to - 1) / to * to; }

    const wchar_t* text(const wchar_t* s) {
        if (!s) return nullptr;
        const std::size_t bytes = (std::wcslen(s) + 1) * sizeof(wchar_t);
        return static_cast<const wchar_t*>(put(s, bytes, alignof(wchar_t)));
    }

    far::PluginMenuItem menu(const far::PluginMenuItem& source) {
        far::PluginMenuItem copy{};
        if (!source.Count) return copy;
        copy.Count = source.Count;
        auto* strings = static_cast<const wchar_t**>(
            put(nullptr, source.Count * sizeof(const wchar_t*), alignof(const wchar_t*)));
        copy.Guids = source.Guids ? static_cast<const GUID*>(put(source.Guids, source.Count * sizeof(GUID), 4))
                                  : nullptr;
        for (std::size_t i = 0; i < source.Count; ++i) {
            const wchar_t* s = source.Strings ? text(source.Strings[i]) : nullptr;
            if (strings) strings[i] = s;
        }
        copy.Strings = strings;
        return copy;
    }

private:
    // Room for `bytes` at the next aligned place: null when only measuring or when
    // it does not fit; `from` copied there when given.
    void* put(const void* from, std::size_t bytes, std::size_t alignment) {
        align(alignment);
        void* out = buffer_ && at_ + bytes <= size_ ? buffer_ + at_ : nullptr;
        if (out && from) std::memcpy(out, from, bytes);
        at_ += bytes;
        return out;
    }

    char* buffer_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The host's own x64 sizes: its PluginInfo (104) and GlobalInfo (96) end with
// fields the plug-in's declarations leave out.
constexpr std::size_t header_size = sizeof(far::FarGetPluginInformation);
constexpr std::size_t pinfo_offset = 40;
constexpr std::size_t ginfo_offset = 144;
constexpr std::size_t fixed_end = ginfo_offset + 96;
static_assert(pinfo_offset + sizeof(far::PluginInfo) <= ginfo_offset);
static_assert(ginfo_offset + sizeof(far::GlobalInfo) <= fixed_end);

// Everything after the fixed part; `buffer` null only measures.
void lay_out(Layout& layout, const Plugin& plugin, far::FarGetPluginInformation* info) {
    layout.skip(fixed_end);
    const wchar_t* module = layout.text(plugin.module_path.c_str());
    const wchar_t* title = layout.text(plugin.title.c_str());
    const wchar_t* description = layout.text(plugin.description.c_str());
    const wchar_t* author = layout.text(plugin.author.c_str());
    const wchar_t* prefix = layout.text(plugin.plugin_info.CommandPrefix);
    const far::PluginMenuItem disk = layout.menu(plugin.plugin_info.DiskMenu);
    const far::PluginMenuItem menu = layout.menu(plugin.plugin_info.PluginMenu);
    const far::PluginMenuItem config = layout.menu(plugin.plugin_info.PluginConfig);
    if (!info) return;
    info->ModuleName = module;
    info->GInfo->Title = title;
    info->GInfo->Description = description;
    info->GInfo->Author = author;
    info->PInfo->CommandPrefix = prefix;
    info->PInfo->DiskMenu = disk;
    info->PInfo->PluginMenu = menu;
    info->PInfo->PluginConfig = config;
}

}  // namespace

std::intptr_t StandInHost::plugin_information(Plugin* plugin, std::intptr_t size, void* buffer) {
    if (!plugin || !plugins_.contains(plugin)) {
        violation("PluginsControl: GETPLUGININFORMATION with a handle the host never gave out");
        return 0;
    }
    if (plugin->loaded && plugin->get_plugin_info) {
        // The host asks a loaded plug-in again, on the calling thread.
        plugin->plugin_info = {};
        plugin->plugin_info.StructSize = sizeof(far::PluginInfo);
        plugin->get_plugin_info(&plugin->plugin_info);
    }
    Layout measure(nullptr, 0);
    lay_out(measure, *plugin, nullptr);
    const auto needed = static_cast<std::intptr_t>(measure.used());
    if (!buffer) return needed;

    auto* info = static_cast<far::FarGetPluginInformation*>(buffer);
    if (!struct_size_ok(info->StructSize, header_size) || size <= static_cast<std::intptr_t>(header_size)) return 0;
    auto* bytes = static_cast<char*>(buffer);
    info->Flags = plugin->loaded ? far::FPF_LOADED : 0;
    info->PInfo = reinterpret_cast<far::PluginInfo*>(bytes + pinfo_offset);
    info->GInfo = reinterpret_cast<far::GlobalInfo*>(bytes + ginfo_offset);
    *info->PInfo = plugin->plugin_info;
    info->PInfo->StructSize = sizeof(far::PluginInfo);
    *info->GInfo = plugin->global_info;
    info->GInfo->StructSize = sizeof(far::GlobalInfo);
    Layout write(bytes, static_cast<std::size_t>(size));
    lay_out(write, *plugin, info);
    return needed;
}

}  // namespace farhost
