#include "install/extract_callback_wrapper.h"

#include <cwchar>
#include <memory>

#include "install/item_output_path.h"
#include "install/stream_wrappers.h"
#include "platform/extraction_files.h"
#include "platform/file_system.h"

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

constexpr std::uint32_t kNoAttributes = 0xFFFFFFFF;

// Attributes of items made on Unix carry the file mode in the high 16 bits and 0x8000
// to say so; neither is a Windows attribute.
std::uint32_t windows_attributes(std::uint32_t attributes) { return attributes & 0x7FFF; }

// The part of a path up to its last separator (the whole path when it has none).
std::wstring parent_folder(const std::wstring& path) {
    const std::size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? path : path.substr(0, last);
}

}  // namespace

SEVENZIP_CALLS_LIBRARY IArchiveExtractCallbackWrapper::IArchiveExtractCallbackWrapper(IInArchive* archive, const std::wstring& destination,
                                                               const platform::LibraryStrings& strings)
    : archive_(archive), destination_(destination), strings_(strings) {
    archive_->AddRef();
}

SEVENZIP_CALLS_LIBRARY IArchiveExtractCallbackWrapper::~IArchiveExtractCallbackWrapper() { archive_->Release(); }

HRESULT IArchiveExtractCallbackWrapper::QueryInterface(const GUID& iid, void** object) {
    if (!object) return RESULT_INVALIDARG;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IArchiveExtractCallback)
        *object = static_cast<IArchiveExtractCallback*>(this);
    else if (iid == IID_ICryptoGetTextPassword)
        *object = static_cast<ICryptoGetTextPassword*>(this);
    else
        return RESULT_NOINTERFACE;
    AddRef();
    return RESULT_OK;
}

ULONG IArchiveExtractCallbackWrapper::AddRef() { return ++references_; }

ULONG IArchiveExtractCallbackWrapper::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT IArchiveExtractCallbackWrapper::SetTotal(std::uint64_t) { return RESULT_OK; }
HRESULT IArchiveExtractCallbackWrapper::SetCompleted(const std::uint64_t*) { return RESULT_OK; }
HRESULT IArchiveExtractCallbackWrapper::PrepareOperation(std::int32_t) { return RESULT_OK; }

void IArchiveExtractCallbackWrapper::clear(PropVariant& value) const {
    if (value.vt == VT_BSTR) strings_.free(value.bstrVal);
    value = PropVariant{};
}

// Nothing thrown (an allocation failing) may cross into the library.
HRESULT IArchiveExtractCallbackWrapper::GetStream(std::uint32_t index, ISequentialOutStream** stream,
                                                  std::int32_t ask_mode) {
    try {
        return get_stream(index, stream, ask_mode);
    } catch (...) {
        return RESULT_OUTOFMEMORY;
    }
}

SEVENZIP_CALLS_LIBRARY HRESULT IArchiveExtractCallbackWrapper::get_stream(std::uint32_t index, ISequentialOutStream** stream,
                                                   std::int32_t ask_mode) {
    if (!stream) return RESULT_INVALIDARG;
    *stream = nullptr;
    // What follows describes this item only; a skipped item gets nothing of the last one's.
    item_path_.clear();
    item_attributes_ = kNoAttributes;
    item_time_ = 0;

    PropVariant value{};
    HRESULT result = archive_->GetProperty(index, kpidPath, &value);
    if (result != RESULT_OK) return result;
    if (value.vt != VT_BSTR) {
        clear(value);
        return RESULT_FAIL;
    }
    const std::wstring item = value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    clear(value);
    if (ask_mode != kExtract) return RESULT_OK;

    result = archive_->GetProperty(index, kpidAttrib, &value);
    if (result != RESULT_OK) return result;
    if (value.vt == VT_UI4) item_attributes_ = value.ulVal;
    clear(value);

    result = archive_->GetProperty(index, kpidMTime, &value);
    if (result != RESULT_OK) return result;
    if (value.vt == VT_FILETIME)
        item_time_ = (std::uint64_t{value.filetime.high} << 32) | value.filetime.low;
    clear(value);

    std::wstring path;
    if (!item_output_path(destination_, item, path)) return RESULT_FAIL;

    result = archive_->GetProperty(index, kpidIsDir, &value);
    if (result != RESULT_OK) return result;
    const bool folder = value.vt == VT_BOOL && value.boolVal != 0;
    clear(value);
    item_path_ = path;
    if (folder) {
        platform::create_folder_tree(path);
        return RESULT_OK;
    }

    // A link item (its Unix mode says so) is written like any other: a plain file
    // holding what the library gives as its data.
    platform::create_folder_tree(parent_folder(path));
    auto file = std::make_unique<platform::FileWriteStream>();
    result = file->create(path);
    if (result < 0) {
        item_path_.clear();
        return result;
    }
    auto* wrapper = new IOutStreamWrapper(std::move(file));
    wrapper->AddRef();
    *stream = wrapper;
    return RESULT_OK;
}

HRESULT IArchiveExtractCallbackWrapper::SetOperationResult(std::int32_t result) {
    try {
        return finish_item(result);
    } catch (...) {
        return RESULT_OUTOFMEMORY;
    }
}

// A damaged item ends the extraction: damaged files are never installed. The time is
// set before the attributes, so a read-only file still gets it.
HRESULT IArchiveExtractCallbackWrapper::finish_item(std::int32_t result) {
    if (result != kOperationOk) {
        damaged_ = true;
        return password_refused_ ? RESULT_ABORT : hresult_from_win32(kDamagedItemCode);
    }
    if (item_path_.empty()) return RESULT_OK;
    if (item_time_ != 0) platform::set_file_write_time(item_path_, item_time_);
    if (item_attributes_ != kNoAttributes) platform::set_file_attributes(item_path_, windows_attributes(item_attributes_));
    return RESULT_OK;
}

// No password is ever asked for: an encrypted archive fails.
HRESULT IArchiveExtractCallbackWrapper::CryptoGetTextPassword(BSTR* password) {
    if (password) *password = nullptr;
    password_refused_ = true;
    return RESULT_ABORT;
}

}  // namespace tarvine
