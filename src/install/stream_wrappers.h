// The streams handed to the 7-Zip library: the archive's bytes in memory, and one
// output file per item. Reference counted as the library expects; the Release that
// brings the count to 0 deletes the object.
#pragma once

#include <atomic>
#include <memory>

#include "install/seven_zip_abi.h"
#include "platform/extraction_files.h"

namespace tarvine {

class IInStreamWrapper final : public sevenzip::IInStream, public sevenzip::IStreamGetSize {
public:
    // Holds the memory stream for as long as the library holds the wrapper.
    explicit IInStreamWrapper(std::shared_ptr<platform::MemoryStream> stream) : stream_(std::move(stream)) {}

    sevenzip::HRESULT QueryInterface(const GUID& iid, void** object) override;
    sevenzip::ULONG AddRef() override;
    sevenzip::ULONG Release() override;
    sevenzip::HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) override;
    sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) override;
    sevenzip::HRESULT GetSize(std::uint64_t* size) override;

private:
    ~IInStreamWrapper() = default;
    std::atomic<std::uint32_t> references_{0};
    std::shared_ptr<platform::MemoryStream> stream_;
};

class IOutStreamWrapper final : public sevenzip::IOutStream {
public:
    explicit IOutStreamWrapper(std::unique_ptr<platform::FileWriteStream> file) : file_(std::move(file)) {}

    sevenzip::HRESULT QueryInterface(const GUID& iid, void** object) override;
    sevenzip::ULONG AddRef() override;
    sevenzip::ULONG Release() override;
    sevenzip::HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* processed) override;
    sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) override;
    sevenzip::HRESULT SetSize(std::uint64_t size) override;

private:
    ~IOutStreamWrapper() = default;
    std::atomic<std::uint32_t> references_{0};
    std::unique_ptr<platform::FileWriteStream> file_;
};

}  // namespace tarvine
