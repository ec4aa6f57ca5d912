// The extraction callback handed to the 7-Zip library: says where each item goes,
// gives each its time and attributes, and refuses passwords.
#pragma once

#include <atomic>
#include <string>

#include "install/seven_zip_abi.h"
#include "platform/archive_library.h"

namespace tarvine {

class IArchiveExtractCallbackWrapper final : public sevenzip::IArchiveExtractCallback,
                                             public sevenzip::ICryptoGetTextPassword {
public:
    // Holds a reference to `archive`; `destination` and `strings` are borrowed and must
    // outlive the extraction.
    IArchiveExtractCallbackWrapper(sevenzip::IInArchive* archive, const std::wstring& destination,
                                   const platform::LibraryStrings& strings);

    sevenzip::HRESULT QueryInterface(const GUID& iid, void** object) override;
    sevenzip::ULONG AddRef() override;
    sevenzip::ULONG Release() override;
    sevenzip::HRESULT SetTotal(std::uint64_t total) override;
    sevenzip::HRESULT SetCompleted(const std::uint64_t* complete) override;
    sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialOutStream** stream,
                                std::int32_t ask_mode) override;
    sevenzip::HRESULT PrepareOperation(std::int32_t ask_mode) override;
    sevenzip::HRESULT SetOperationResult(std::int32_t result) override;
    sevenzip::HRESULT CryptoGetTextPassword(sevenzip::BSTR* password) override;

    // An item came out damaged (the library's per-item result was not OK).
    bool damaged() const { return damaged_; }

private:
    ~IArchiveExtractCallbackWrapper();
    sevenzip::HRESULT get_stream(std::uint32_t index, sevenzip::ISequentialOutStream** stream, std::int32_t ask_mode);
    sevenzip::HRESULT finish_item(std::int32_t result);
    void clear(sevenzip::PropVariant& value) const;

    std::atomic<std::uint32_t> references_{0};
    sevenzip::IInArchive* archive_;
    const std::wstring& destination_;
    const platform::LibraryStrings& strings_;
    std::uint64_t item_time_ = 0;
    std::uint32_t item_attributes_ = 0xFFFFFFFF;
    std::wstring item_path_;
    bool password_refused_ = false;
    bool damaged_ = false;
};

// Damaged items make the extraction fail with this Windows error code (ERROR_CRC,
// "Data error (cyclic redundancy check)").
constexpr std::uint32_t kDamagedItemCode = 23;

}  // namespace tarvine
