/*
 * Implements the stream objects the 7-Zip library calls. The input wrapper passes reads, seeks and
 * size queries to an underlying stream, and the output wrapper passes writes, seeks and resizes to
 * a file. Each counts its own references and deletes itself on the last Release, so once handed to
 * the library its lifetime follows the library's calls.
 */
#include "install/stream_wrappers.h"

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

// The platform streams throw nothing, so nothing thrown can reach the library from here.

HRESULT IInStreamWrapper::QueryInterface(const GUID& iid, void** object) {
    // The output is cleared first, so an unsupported id leaves null instead of a stale pointer.
    if (!object) return RESULT_INVALIDARG;
    *object = nullptr;
    // IUnknown, ISequentialInStream and IInStream are all answered with the IInStream pointer;
    // IStreamGetSize gets its own.
    if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream)
        *object = static_cast<IInStream*>(this);
    else if (iid == IID_IStreamGetSize)
        *object = static_cast<IStreamGetSize*>(this);
    else
        return RESULT_NOINTERFACE;
    // Each pointer handed out holds a reference that the caller must Release.
    AddRef();
    return RESULT_OK;
}

ULONG IInStreamWrapper::AddRef() { return ++references_; }

ULONG IInStreamWrapper::Release() {
    const ULONG left = --references_;
    // After a delete on zero no member may be touched, which is why the count is returned from the
    // local copy.
    if (left == 0) delete this;
    return left;
}

HRESULT IInStreamWrapper::Read(void* data, std::uint32_t size, std::uint32_t* processed) {
    std::uint32_t count = 0;
    const HRESULT result = stream_->read(data, size, count);
    // On failure the library sees zero bytes processed, whatever the stream reported.
    if (processed) *processed = result < 0 ? 0 : count;
    return result < 0 ? result : RESULT_OK;  // S_FALSE at the end is no failure
}

HRESULT IInStreamWrapper::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) {
    std::uint64_t position = 0;
    const HRESULT result = stream_->seek(offset, origin, position);
    // new_position is optional and is written only on success.
    if (new_position && result >= 0) *new_position = position;
    return result;
}

HRESULT IInStreamWrapper::GetSize(std::uint64_t* size) {
    std::uint64_t bytes = 0;
    const HRESULT result = stream_->size(bytes);
    if (size && result >= 0) *size = bytes;
    return result;
}

HRESULT IOutStreamWrapper::QueryInterface(const GUID& iid, void** object) {
    if (!object) return RESULT_INVALIDARG;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_ISequentialOutStream || iid == IID_IOutStream)
        *object = static_cast<IOutStream*>(this);
    else
        return RESULT_NOINTERFACE;
    AddRef();
    return RESULT_OK;
}

ULONG IOutStreamWrapper::AddRef() { return ++references_; }

// The last Release closes the file.
ULONG IOutStreamWrapper::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT IOutStreamWrapper::Write(const void* data, std::uint32_t size, std::uint32_t* processed) {
    std::uint32_t count = 0;
    const HRESULT result = file_->write(data, size, count);
    // processed gets the count even on failure, so a partial write stays visible.
    if (processed) *processed = count;
    return result;
}

HRESULT IOutStreamWrapper::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) {
    std::uint64_t position = 0;
    const HRESULT result = file_->seek(offset, origin, position);
    if (new_position && result >= 0) *new_position = position;
    return result;
}

HRESULT IOutStreamWrapper::SetSize(std::uint64_t size) { return file_->set_size(size); }

}  // namespace tarvine
