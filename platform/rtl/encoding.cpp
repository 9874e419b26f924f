// iconv-backed conversions and whole-file helpers. One iconv descriptor per
// call keeps the routines safe across threads; conversions are not hot.
// UTF-8 input is checked by our own decoder first, so an error can tell an
// invalid byte from a character the target encoding lacks.
#include "platform/rtl/encoding.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <sstream>

#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace rtl {

namespace {

// Converts text between UTF-8 and other encodings and moves whole files to and from memory.
// EncodeText and DecodeText validate the UTF-8 side themselves and leave other encodings to Iconv,
// which opens a descriptor, grows its output as needed and turns failures into EEncodingError. The
// text file routines join these conversions to the byte-level reads and writes, which raise
// EInOutError.
std::string Iconv(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw EEncodingError(std::string("Unsupported conversion from ") + from + " to " + to);
    std::string out;
    out.resize(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        // Saved at once, since later calls may change errno.
        const int err = errno;
        // iconv leaves in at the start of the sequence it could not convert, so this is the byte
        // offset to report.
        const size_t at = static_cast<size_t>(in - text.data());
        if (err == E2BIG) {
            const size_t used = static_cast<size_t>(o - out.data());
            out.resize(out.size() * 2);
            // The resize may move the buffer, so the write position is rebuilt from the count of
            // bytes used. in and inLeft already stand past the converted input, and the loop
            // resumes there.
            o = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        iconv_close(cd);
        char buf[160];
        // Callers that pass UTF-8 under this name have validated it first, so the failure lies in
        // the target encoding.
        if (err == EILSEQ && std::strcmp(from, "UTF-8") == 0) {
            std::snprintf(buf, sizeof buf, "The character at byte %zu cannot be written in %s", at, to);
        } else if (err == EINVAL) {
            std::snprintf(buf, sizeof buf, "Incomplete %s text at byte %zu", from, at);
        } else {
            std::snprintf(buf, sizeof buf, "Invalid %s text at byte %zu", from, at);
        }
        throw EEncodingError(buf);
    }
    iconv_close(cd);
    // Cuts the unused tail of the buffer; empty input gives an empty string.
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

void CheckUtf8(const std::string& text) {
    const size_t bad = FirstInvalidUtf8(text);
    if (bad != std::string::npos)
        throw EEncodingError("Invalid UTF-8 text at byte " + std::to_string(bad));
}

}  // namespace

const char* EncodingName(TextEncoding enc) {
    switch (enc) {
        case TextEncoding::Latin1: return "ISO-8859-1";
        case TextEncoding::CP1252: return "WINDOWS-1252";
        default: return "UTF-8";
    }
}

// Validates even when no conversion follows, so invalid bytes raise EEncodingError for UTF-8
// output too.
std::string EncodeText(const std::string& utf8, TextEncoding enc) {
    CheckUtf8(utf8);
    if (enc == TextEncoding::UTF8) return utf8;
    return Iconv(utf8, "UTF-8", EncodingName(enc));
}

std::string DecodeText(const std::string& bytes, TextEncoding enc) {
    if (enc == TextEncoding::UTF8) {
        CheckUtf8(bytes);
        return bytes;
    }
    return Iconv(bytes, EncodingName(enc), "UTF-8");
}

std::string Utf8ToLatin1(const std::string& utf8) { return EncodeText(utf8, TextEncoding::Latin1); }
std::string Latin1ToUtf8(const std::string& latin1) { return DecodeText(latin1, TextEncoding::Latin1); }
std::string Utf8ToCp1252(const std::string& utf8) { return EncodeText(utf8, TextEncoding::CP1252); }
std::string Cp1252ToUtf8(const std::string& cp1252) { return DecodeText(cp1252, TextEncoding::CP1252); }

std::string ConvertEncoding(const std::string& text, const std::string& from, const std::string& to) {
    if (from == "UTF-8" || from == "utf-8") CheckUtf8(text);
    return Iconv(text, from.c_str(), to.c_str());
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw EInOutError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::ostringstream ss;
    ss << f.rdbuf();
    // Only the file stream is tested: an empty file sets the fail bit on ss, yet it is a valid
    // read that returns an empty string.
    if (f.bad()) throw EInOutError("Cannot read file \"" + path + "\"");
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    WriteFileBytes(path, bytes.data(), bytes.size());
}

// Opening with trunc discards any earlier content before the first byte is written.
void WriteFileBytes(const std::string& path, const char* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    f.write(data, static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a late write error, such as a full disk, shows only in the
    // test after it.
    f.close();
    if (!f) throw EInOutError("Cannot write file \"" + path + "\"");
}

std::string ReadTextFile(const std::string& path, TextEncoding enc) {
    std::string bytes = ReadFileBytes(path);
    // The mark is itself valid UTF-8 and would otherwise stay as the first character. On a file
    // shorter than three bytes compare simply reports a difference.
    if (enc == TextEncoding::UTF8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return DecodeText(bytes, enc);
}

void WriteTextFile(const std::string& path, const std::string& utf8, TextEncoding enc) {
    // The text is encoded before the file is opened, so a character the target lacks leaves an
    // existing file untouched.
    WriteFileBytes(path, EncodeText(utf8, enc));
}

// UTF-8 is tried first because Windows-1252 accepts nearly any bytes and would misread it. Plain
// ASCII is therefore reported as UTF8, while a lone byte E9 at the end of the text fails that test
// and is read as é from Windows-1252.
std::string ReadTextFileAuto(const std::string& path, TextEncoding* detected) {
    std::string bytes = ReadFileBytes(path);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    if (IsValidUtf8(bytes)) {
        if (detected) *detected = TextEncoding::UTF8;
        return bytes;
    }
    if (detected) *detected = TextEncoding::CP1252;
    try {
        return Iconv(bytes, "WINDOWS-1252", "UTF-8");
    } catch (const EEncodingError&) {
        // The five bytes Windows-1252 leaves undefined: read as Latin-1 then.
        if (detected) *detected = TextEncoding::Latin1;
        // ISO-8859-1 gives each byte value a character, so this last attempt has no invalid input.
        return Iconv(bytes, "ISO-8859-1", "UTF-8");
    }
}

}  // namespace rtl
