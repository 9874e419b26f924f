// gzip/zlib/deflate streams (zlib) and Base64, the two layers of a
// distribution `docZip` value.
#include <zlib.h>

#include <cstring>

#include "platform/zip/zip.h"

namespace zipx {

namespace {

// A compressed document that inflates past this is refused rather than
// filling memory: no XML a peer sends comes near it.
constexpr size_t kMaxInflated = size_t(512) << 20;

}  // namespace

Bytes GzipCompress(std::string_view data) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZipError("Cannot start gzip compression");
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw EZipError("gzip compression failed");
    out.resize(produced);
    return out;
}

Bytes Decompress(const uint8_t* data, size_t size) {
    if (size == 0) throw EZipError("Empty compressed data");
    int windowBits;
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b)
        windowBits = 15 + 16;  // gzip
    else if (size >= 2 && (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0)
        windowBits = 15;  // zlib
    else
        windowBits = -15;  // raw deflate
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, windowBits) != Z_OK) throw EZipError("Cannot start decompression");
    Bytes out;
    uint8_t chunk[64 * 1024];
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > kMaxInflated) {
            inflateEnd(&zs);
            throw EZipError("Decompressed data too large");
        }
        if (rc == Z_STREAM_END) {
            // gzip allows several members one after the other.
            if (windowBits == 15 + 16 && zs.avail_in > 0 && inflateReset(&zs) == Z_OK) continue;
            break;
        }
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) throw EZipError("Damaged or truncated compressed data");
    return out;
}

std::string DecompressToString(const Bytes& data) {
    Bytes b = Decompress(data);
    return std::string(b.begin(), b.end());
}

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < size) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < size) v |= uint32_t(data[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += (i + 1 < size) ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Bytes Base64Decode(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    int pad = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++pad;
            ++symbols;
            continue;
        }
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else throw EZipError("Invalid Base64 text");
        if (pad) throw EZipError("Invalid Base64 text");  // data after padding
        ++symbols;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    if (pad > 2 || (pad && symbols % 4 != 0) || symbols % 4 == 1) throw EZipError("Invalid Base64 text");
    return out;
}

std::string DecodeDocZip(std::string_view value) {
    Bytes packed = Base64Decode(value);
    try {
        return DecompressToString(packed);
    } catch (const EZipError& e) {
        throw EZipError("Invalid docZip content: " + e.Message);
    }
}

std::string EncodeDocZip(std::string_view xml) { return Base64Encode(GzipCompress(xml)); }

}  // namespace zipx
