// gzip/zlib/deflate streams (zlib) and Base64, the two layers of a
// distribution `docZip` value.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/zip/zip.h"

namespace zipx {

namespace {

// Rounds down to whole units of 1 << 20 bytes: the default limit of 16 << 20 prints "16 MB", and a
// limit below 1 << 20 prints "0 MB".
std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Inflates into `out` chunk by chunk; the output never grows past
// `maxSize`, so a stream forged to inflate without end costs no more than
// that in memory and stops as soon as it passes it.
template <class Out>
void Inflate(const uint8_t* data, size_t size, size_t maxSize, Out& out) {
    if (size == 0) throw EZipError("Empty compressed data");
    int windowBits;
    // The first two bytes choose the format. A zlib header has 8 in the low four bits and is a
    // multiple of 31 when read as a big-endian number: 0x78 0x9c is 30876, or 31 * 996. Raw
    // deflate has no header to recognise, so it is what remains, and bytes of no known format fail
    // later inside inflate.
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b)
        windowBits = 15 + 16;  // gzip
    else if (size >= 2 && (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0)
        windowBits = 15;  // zlib
    else
        windowBits = -15;  // raw deflate
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, windowBits) != Z_OK) throw EZipError("Cannot start decompression");
    // Declared only after inflateInit2 has succeeded, so inflateEnd runs on an initialised stream
    // and on each way out, including the throws in the loop and a failed allocation in insert.
    struct Fim {
        z_stream& zs;
        ~Fim() { inflateEnd(&zs); }
    } fim{zs};
    uint8_t chunk[64 * 1024];
    // zlib counts its input in 32-bit units: a larger buffer goes in parts.
    const uint8_t* next = data;
    size_t left = size;
    // Hands zlib the next part of at most 1 << 30 bytes and moves next and left past it. Call it
    // only when avail_in is 0, because it overwrites next_in and avail_in.
    auto feed = [&] {
        const size_t part = std::min<size_t>(left, 1u << 30);
        zs.next_in = const_cast<Bytef*>(next);
        zs.avail_in = static_cast<uInt>(part);
        next += part;
        left -= part;
    };
    feed();
    int rc = Z_OK;
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t got = sizeof chunk - zs.avail_out;
        // Both callers pass an empty out and this check precedes each insert, so out.size() never
        // exceeds maxSize and the subtraction cannot wrap. Output of exactly maxSize passes. With
        // a limit of 100000, a first chunk of 65536 leaves 34464, and a second chunk of 34465
        // raises.
        if (got > maxSize - out.size())
            throw EZipTooLarge("Decompressed data larger than " + Megabytes(maxSize));
        out.insert(out.end(), chunk, chunk + got);
        // Refills before the end-of-stream test, so that test sees input waiting in a later part
        // when a gzip member ends exactly where a part does.
        if (zs.avail_in == 0 && left > 0) feed();
        if (rc == Z_STREAM_END) {
            // gzip allows several members one after the other.
            if (windowBits == 15 + 16 && zs.avail_in > 0 && inflateReset(&zs) == Z_OK) continue;
            break;
        }
        // A full chunk may mean zlib still holds output, so only a partly filled one with no input
        // left ends the loop here. rc is then Z_OK and the check below raises.
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    if (rc != Z_STREAM_END) throw EZipError("Damaged or truncated compressed data");
}

}  // namespace

Bytes GzipCompress(std::string_view data) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZipError("Cannot start gzip compression");
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
    // end the stream.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    // The count is taken and the stream ended before rc is tested, so the throw below leaves no
    // zlib state behind.
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw EZipError("gzip compression failed");
    out.resize(produced);
    return out;
}

Bytes Decompress(const uint8_t* data, size_t size, size_t maxSize) {
    Bytes out;
    Inflate(data, size, maxSize, out);
    return out;
}

// Bytes are stored as they come, with no check or conversion of the character encoding.
std::string DecompressToString(const Bytes& data, size_t maxSize) {
    // Straight into the text: no second copy of the output.
    std::string out;
    Inflate(data.data(), data.size(), maxSize, out);
    return out;
}

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for an input of 0 or 1 bytes. Three
    // bytes become four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5 and 46, which is
    // "TWFu".
    for (; i + 2 < size; i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes remain. The missing ones count as zero and '=' fills the group: "M" gives
    // "TQ==" and "Ma" gives "TWE=".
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
        // acc is never cleared: old bits shift out of the unsigned value, and only the low bits
        // counted by bits matter. For "TWFu" bits goes 6, 12 to 4, 10 to 2, 8 to 0, so a byte
        // comes out at the second, third and fourth symbols.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    // symbols counts '=' too. Padding may be left out, but if present it must complete a group of
    // four: "TQ==" and "TQ" pass, "TQ=" does not. One symbol over a multiple of four is refused
    // because its 6 bits cannot make a byte. Empty text gives empty output.
    if (pad > 2 || (pad && symbols % 4 != 0) || symbols % 4 == 1) throw EZipError("Invalid Base64 text");
    return out;
}

std::string DecodeDocZip(std::string_view value, size_t maxSize) {
    Bytes packed = Base64Decode(value);
    // EZipTooLarge derives from EZipError, so it is caught first and rethrown unchanged, which
    // lets callers tell an oversized document from a damaged one. Base64 errors arise before the
    // try and keep their own text.
    try {
        return DecompressToString(packed, maxSize);
    } catch (const EZipTooLarge&) {
        throw;
    } catch (const EZipError& e) {
        throw EZipError("Invalid docZip content: " + e.Message);
    }
}

std::string EncodeDocZip(std::string_view xml) { return Base64Encode(GzipCompress(xml)); }

}  // namespace zipx
