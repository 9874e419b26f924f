// Zip archives (libzip) and the compressed forms peers send: gzip/zlib
// streams and the Base64 + gzip `docZip` values of the tax authority's
// distribution service. Archives are written with deflate; entry names
// that would leave the target folder are refused when extracting.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exception.h"

namespace zipx {

using Bytes = std::vector<uint8_t>;

class EZipError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A compressed stream that inflates past what its reader takes.
class EZipTooLarge : public EZipError {
public:
    using EZipError::EZipError;
};

// Builds an archive in memory or into a file; entries are deflated.
class ZipWriter {
public:
    ZipWriter();                                   // in memory: take it with Finish()
    explicit ZipWriter(const std::filesystem::path& file);  // replaces the file on Finish()
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void Add(const std::string& name, std::string_view data);
    void Add(const std::string& name, const Bytes& data);
    void AddFile(const std::string& name, const std::filesystem::path& source);
    // An entry kept uncompressed, as formats that read a marker entry at a
    // fixed offset ask for (the "mimetype" of an OpenDocument file).
    void AddStored(const std::string& name, std::string_view data);
    // Closes the archive. In memory: returns its bytes; to a file: returns nothing.
    Bytes Finish();

private:
    void AddEntry(const std::string& name, std::string_view data, bool deflate);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct ZipEntry {
    std::string Name;
    uint64_t Size = 0;
    uint64_t CompressedSize = 0;
    bool Directory = false;
};

// The largest entry a reader takes unless told otherwise: far above any
// fiscal document, its PDF or a batch of them, far below what a forged
// directory can declare.
constexpr uint64_t kMaxZipEntrySize = uint64_t(256) << 20;

// Reads an archive from memory or from a file. An entry is read by
// streaming, never by trusting the size its directory declares: one that
// declares or inflates past `maxEntrySize` raises EZipError.
class ZipReader {
public:
    explicit ZipReader(Bytes data, uint64_t maxEntrySize = kMaxZipEntrySize);
    explicit ZipReader(const std::filesystem::path& file, uint64_t maxEntrySize = kMaxZipEntrySize);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<ZipEntry>& Entries() const { return entries_; }
    bool Contains(const std::string& name) const;
    Bytes Read(const std::string& name) const;
    std::string ReadText(const std::string& name) const;
    // Extracts every entry under folder; names with "..", absolute names or
    // names that resolve outside the folder raise EZipError before anything is written.
    void ExtractAll(const std::filesystem::path& folder) const;

private:
    void Open();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<ZipEntry> entries_;
    uint64_t maxEntrySize_;
};

// The most a compressed document from outside inflates to: a docZip holds
// one NF-e, CT-e or event, and an NF-e of 990 items carrying the tax
// reform's groups besides ICMS, IPI, PIS and COFINS comes to about 4 MB,
// so 16 MB leaves room to spare while one read of a forged stream holds no
// more than that.
constexpr size_t kMaxInflatedSize = size_t(16) << 20;

// gzip (RFC 1952) compression; decompression also takes zlib (RFC 1950)
// and raw deflate (RFC 1951) streams, which some peers send as "deflate".
// Decompression inflates in chunks and stops as soon as the output would
// pass `maxSize`, raising EZipTooLarge; it never holds more than that.
Bytes GzipCompress(std::string_view data);
Bytes Decompress(const uint8_t* data, size_t size, size_t maxSize = kMaxInflatedSize);
inline Bytes Decompress(const Bytes& data, size_t maxSize = kMaxInflatedSize) {
    return Decompress(data.data(), data.size(), maxSize);
}
std::string DecompressToString(const Bytes& data, size_t maxSize = kMaxInflatedSize);

// Base64 (RFC 4648, standard alphabet). Decoding skips white space and
// raises EZipError on any other character outside the alphabet.
std::string Base64Encode(const uint8_t* data, size_t size);
inline std::string Base64Encode(std::string_view s) {
    return Base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
inline std::string Base64Encode(const Bytes& b) { return Base64Encode(b.data(), b.size()); }
Bytes Base64Decode(std::string_view text);

// The content of a `docZip` element: Base64 of a gzip stream of the
// document's XML, at most `maxSize` once inflated (EZipTooLarge beyond).
std::string DecodeDocZip(std::string_view value, size_t maxSize = kMaxInflatedSize);
std::string EncodeDocZip(std::string_view xml);

}  // namespace zipx
