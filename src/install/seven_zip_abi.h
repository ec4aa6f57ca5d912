// The parts of the 7-Zip library's binary interface the extraction uses, declared here:
// COM-style objects whose first member is a table of operations. HRESULT, ULONG and
// PROPID are 4 bytes on every platform (never `long`); IUnknown has no virtual
// destructor, so no object is ever deleted through an interface pointer.
#pragma once

#include <cstdint>

#include "platform/native_types.h"

// Calls into the library's objects: their dynamic types are the library's own classes,
// which the undefined-behaviour sanitizer's type check cannot know.
#define SEVENZIP_CALLS_LIBRARY __attribute__((no_sanitize("vptr")))

namespace sevenzip {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using PROPID = std::uint32_t;
using BSTR = wchar_t*;

constexpr HRESULT RESULT_OK = 0;
constexpr HRESULT RESULT_FALSE = 1;
constexpr HRESULT RESULT_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT RESULT_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT RESULT_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT RESULT_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT RESULT_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT RESULT_INVALIDARG = static_cast<HRESULT>(0x80070057);

// The Windows error code `code` as a failure result.
constexpr HRESULT hresult_from_win32(std::uint32_t code) {
    return code == 0 ? RESULT_OK : static_cast<HRESULT>((code & 0xFFFF) | 0x80070000u);
}
// The code part of a result (its low 16 bits).
constexpr std::uint32_t hresult_code(HRESULT result) { return static_cast<std::uint32_t>(result) & 0xFFFF; }

// Variant types and item properties.
constexpr std::uint16_t VT_EMPTY = 0;
constexpr std::uint16_t VT_BSTR = 8;
constexpr std::uint16_t VT_BOOL = 11;
constexpr std::uint16_t VT_UI4 = 19;
constexpr std::uint16_t VT_FILETIME = 64;

constexpr PROPID kpidPath = 3;
constexpr PROPID kpidIsDir = 6;
constexpr PROPID kpidAttrib = 9;
constexpr PROPID kpidMTime = 12;

// Ask modes and per-item results of an extraction.
constexpr std::int32_t kExtract = 0;
constexpr std::int32_t kOperationOk = 0;

struct FileTime {
    std::uint32_t low;
    std::uint32_t high;
};

// The library fills the first 16 bytes; the blob member gives the 24-byte size of the
// Windows x64 PROPVARIANT, so the buffer is large enough for either library.
struct PropVariant {
    std::uint16_t vt;
    std::uint16_t reserved1, reserved2, reserved3;
    union {
        std::int16_t boolVal;
        std::uint32_t ulVal;
        std::uint64_t uhVal;
        BSTR bstrVal;
        FileTime filetime;
        struct {
            std::uint32_t size;
            void* data;
        } blob;
    };
};
static_assert(sizeof(PropVariant) == 24);

// {23170F69-40C1-278A-0000-000gg0ii0000}
constexpr GUID interface_id(std::uint8_t group, std::uint8_t id) {
    return GUID{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, group, 0, id, 0, 0}};
}
// {23170F69-40C1-278A-1000-000110xx0000}
constexpr GUID handler_id(std::uint8_t xx) {
    return GUID{0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, xx, 0, 0}};
}

inline constexpr GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_ISequentialInStream = interface_id(0x03, 0x01);
inline constexpr GUID IID_ISequentialOutStream = interface_id(0x03, 0x02);
inline constexpr GUID IID_IInStream = interface_id(0x03, 0x03);
inline constexpr GUID IID_IOutStream = interface_id(0x03, 0x04);
inline constexpr GUID IID_IStreamGetSize = interface_id(0x03, 0x06);
inline constexpr GUID IID_ICryptoGetTextPassword = interface_id(0x05, 0x10);
inline constexpr GUID IID_IArchiveExtractCallback = interface_id(0x06, 0x20);
inline constexpr GUID IID_IInArchive = interface_id(0x06, 0x60);

inline constexpr GUID CLSID_Zip = handler_id(0x01);
inline constexpr GUID CLSID_Rar = handler_id(0x03);
inline constexpr GUID CLSID_7z = handler_id(0x07);

// COM calling convention: the x64 ABI has one, so nothing to say on either platform.
struct IUnknown {
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct ISequentialInStream : IUnknown {
    virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) = 0;
};

struct IInStream : ISequentialInStream {
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) = 0;
};

struct IStreamGetSize : IUnknown {
    virtual HRESULT GetSize(std::uint64_t* size) = 0;
};

struct ISequentialOutStream : IUnknown {
    virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* processed) = 0;
};

struct IOutStream : ISequentialOutStream {
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) = 0;
    virtual HRESULT SetSize(std::uint64_t size) = 0;
};

struct IProgress : IUnknown {
    virtual HRESULT SetTotal(std::uint64_t total) = 0;
    virtual HRESULT SetCompleted(const std::uint64_t* complete) = 0;
};

struct IArchiveExtractCallback : IProgress {
    virtual HRESULT GetStream(std::uint32_t index, ISequentialOutStream** stream, std::int32_t ask_mode) = 0;
    virtual HRESULT PrepareOperation(std::int32_t ask_mode) = 0;
    virtual HRESULT SetOperationResult(std::int32_t result) = 0;
};

struct ICryptoGetTextPassword : IUnknown {
    virtual HRESULT CryptoGetTextPassword(BSTR* password) = 0;
};

struct IArchiveOpenCallback;

struct IInArchive : IUnknown {
    virtual HRESULT Open(IInStream* stream, const std::uint64_t* max_check_start, IArchiveOpenCallback* callback) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetNumberOfItems(std::uint32_t* count) = 0;
    virtual HRESULT GetProperty(std::uint32_t index, PROPID property, PropVariant* value) = 0;
    virtual HRESULT Extract(const std::uint32_t* indices, std::uint32_t count, std::int32_t test_mode,
                            IArchiveExtractCallback* callback) = 0;
    // The remaining operations of the table are never called.
};

using CreateObjectFunction = HRESULT(WINAPI*)(const GUID* clsid, const GUID* iid, void** object);

}  // namespace sevenzip
