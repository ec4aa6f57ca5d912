/*
 * Finds and loads the 7-Zip library, then unpacks an in-memory archive through it. load_7z_library
 * tries a fixed sequence of places and binds CreateObject and the string helpers; extract_archive
 * picks a handler by signature, creates an archive object, opens it over a memory stream and
 * extracts through the callback wrapper, with Held releasing each object on every return.
 */
#include "install/archive_extractor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "install/archive_handler.h"
#include "install/extract_callback_wrapper.h"
#include "install/stream_wrappers.h"
#include "platform/extraction_files.h"
#include "shell/error_text.h"
#include "shell/host_api.h"

namespace tarvine {

using namespace sevenzip;
// The library's own names, not the same-named ones of the Windows headers.
using sevenzip::BSTR;
using sevenzip::HRESULT;
using sevenzip::IID_IUnknown;
using sevenzip::ULONG;
using sevenzip::VT_BOOL;
using sevenzip::VT_BSTR;
using sevenzip::VT_FILETIME;
using sevenzip::VT_UI4;

namespace {

// The host's archive plug-in, which keeps a copy of the library in its own folder.
constexpr GUID kCompanionPluginGuid{0x65642111, 0xAA69, 0x4B84, {0xB4, 0xB8, 0x92, 0x49, 0x57, 0x9E, 0xC4, 0xFA}};

// The companion plug-in's folder (with its trailing separator), or empty.
std::wstring companion_plugin_folder() {
    // A missing host service, an unknown plug-in or a failed query each yield an empty folder.
    const auto plugins_control = host_api().info.PluginsControl;
    if (!plugins_control) return {};
    GUID guid = kCompanionPluginGuid;
    const auto plugin = reinterpret_cast<HANDLE>(plugins_control(nullptr, far::PCTL_FINDPLUGIN, far::PFM_GUID, &guid));
    if (!plugin) return {};
    // The first call passes no buffer and returns the size the information needs, or 0 on failure.
    const std::intptr_t size = plugins_control(plugin, far::PCTL_GETPLUGININFORMATION, 0, nullptr);
    if (size == 0) return {};
    const std::size_t bytes = std::max(static_cast<std::size_t>(size), sizeof(far::FarGetPluginInformation));
    // Rounds up to whole max_align_t elements plus one so the struct is aligned; with 16-byte
    // elements, 200 bytes gives 13 elements, 208 bytes.
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<far::FarGetPluginInformation*>(buffer.data());
    info->StructSize = sizeof(far::FarGetPluginInformation);
    if (!plugins_control(plugin, far::PCTL_GETPLUGININFORMATION, size, info) || !info->ModuleName) return {};
    const std::wstring module = info->ModuleName;
    // Keeps the trailing separator so the library name can be appended directly: dir\x.dll gives
    // dir\.
    const std::size_t last = module.find_last_of(L"\\/");
    return last == std::wstring::npos ? module : module.substr(0, last + 1);
}

// Releases a library object when the extraction ends, on every path.
template <class Interface>
struct Held {
    Interface* pointer = nullptr;
    // Only releases its reference; the library may still hold others, so the object is not deleted
    // here.
    SEVENZIP_CALLS_LIBRARY ~Held() {
        if (pointer) pointer->Release();
    }
};

}  // namespace

std::wstring read_7zip_path(platform::RegistryRoot root) {
    return platform::read_registry_text(root, L"Software\\7-Zip", L"Path");
}

bool ArchiveExtractor::try_load(const std::wstring& path) { return library_.open(path); }

bool ArchiveExtractor::load_7z_library() {
    if (library_.is_open()) return true;
    const std::wstring name = platform::seven_zip_library_name();
    // Search order: the bare name, each system place, the folder registered for the current user,
    // then for the machine, then the companion plug-in's folder; the first that opens wins.
    bool loaded = try_load(name);
    for (const auto& place : platform::seven_zip_system_places()) {
        if (loaded) break;
        loaded = try_load(place);
    }
    if (!loaded) loaded = try_load(read_7zip_path(platform::RegistryRoot::current_user) + name);
    if (!loaded) loaded = try_load(read_7zip_path(platform::RegistryRoot::local_machine) + name);
    if (!loaded) {
        const std::wstring folder = companion_plugin_folder();
        if (!folder.empty()) loaded = try_load(folder + name);
    }
    if (!loaded) {
        set_error(*this, L"7z.dll library not found or cannot be loaded");
        return false;
    }
    create_object_ = library_.function<CreateObjectFunction>("CreateObject");
    // Closing and clearing on failure leaves is_open false, so a later call searches again instead
    // of returning true with no CreateObject.
    if (!create_object_ || !strings_.bind(library_)) {
        set_error(*this, L"CreateObject function not found in the 7z.dll library");
        library_.close();
        create_object_ = nullptr;
        return false;
    }
    return true;
}

SEVENZIP_CALLS_LIBRARY bool ArchiveExtractor::extract_archive(std::string_view data, const std::wstring& destination) {
    if (!load_7z_library()) return false;
    // Checked before the signature, so a tiny input reports corruption rather than an unsupported
    // format.
    if (data.size() < 16) {
        set_error(*this, L"Archive corrupted");
        return false;
    }
    const GUID* handler = choose_archive_handler(data);
    if (!handler) {
        set_error(*this, L"Unsupported archive format");
        return false;
    }

    Held<IInArchive> archive;
    HRESULT result = create_object_(handler, &IID_IInArchive, reinterpret_cast<void**>(&archive.pointer));
    if (result != RESULT_OK || !archive.pointer) {
        // Cleared so Held releases nothing a failed call left; a success code with a null object
        // is reported as RESULT_FAIL.
        archive.pointer = nullptr;
        set_error(*this, L"Unable to create archive object", hresult_code(result != RESULT_OK ? result : RESULT_FAIL));
        return false;
    }

    auto memory = std::make_shared<platform::MemoryStream>();
    if (!memory->create(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())) {
        set_error(*this, L"Unable to open input archive stream", hresult_code(RESULT_OUTOFMEMORY));
        return false;
    }
    Held<IInStreamWrapper> input;
    // The stream wrapper shares ownership of the memory stream; this AddRef is the reference Held
    // drops at the end.
    input.pointer = new IInStreamWrapper(memory);
    input.pointer->AddRef();
    result = archive.pointer->Open(input.pointer, nullptr, nullptr);
    if (result != RESULT_OK) {
        set_error(*this, L"Unable to open input archive stream", hresult_code(result));
        return false;
    }

    // Declared last, so it is released first; it holds its own reference to the archive, which
    // Held releases afterwards.
    Held<IArchiveExtractCallbackWrapper> callback;
    callback.pointer = new IArchiveExtractCallbackWrapper(archive.pointer, destination, strings_);
    callback.pointer->AddRef();
    // A null index list with count 0xFFFFFFFF asks for every item, and test mode 0 writes them
    // out.
    result = archive.pointer->Extract(nullptr, 0xFFFFFFFF, 0, callback.pointer);
    if (result != RESULT_OK) {
        set_error(*this, L"Unable to extract archive", hresult_code(result));
        return false;
    }
    // Checked even after a success code, so any item the callback saw as damaged fails the whole
    // extraction.
    if (callback.pointer->damaged()) {
        set_error(*this, L"Unable to extract archive", kDamagedItemCode);
        return false;
    }
    return true;
}

}  // namespace tarvine
