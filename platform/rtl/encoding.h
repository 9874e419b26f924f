// Encodings at the edges. Text is UTF-8 inside the program; files and peers
// of the original world speak ISO-8859-1 or Windows-1252. Conversions go
// through iconv and fail with EEncodingError (saying where) on input that
// is not valid in its encoding or a character the target cannot hold.
#pragma once

#include <string>

namespace rtl {

enum class TextEncoding { UTF8, Latin1, CP1252 };

// The iconv name of an encoding ("UTF-8", "ISO-8859-1", "WINDOWS-1252").
const char* EncodingName(TextEncoding enc);

std::string Utf8ToLatin1(const std::string& utf8);
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& cp1252);
// Any pair iconv knows, by name.
std::string ConvertEncoding(const std::string& text, const std::string& from, const std::string& to);

// From UTF-8 to the encoding, and from the encoding to UTF-8 (UTF-8 input is validated).
std::string EncodeText(const std::string& utf8, TextEncoding enc);
std::string DecodeText(const std::string& bytes, TextEncoding enc);

// Whole files. ReadTextFile drops a UTF-8 byte-order mark when reading
// UTF-8; raise EInOutError when the file cannot be read or written.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The same from bytes held elsewhere (a large object), without a copy.
void WriteFileBytes(const std::string& path, const char* data, size_t size);
std::string ReadTextFile(const std::string& path, TextEncoding enc = TextEncoding::UTF8);
void WriteTextFile(const std::string& path, const std::string& utf8,
                   TextEncoding enc = TextEncoding::UTF8);
// Legacy files of unknown origin: UTF-8 (with or without a mark) when the
// bytes are valid UTF-8, otherwise Windows-1252, where every common byte is
// defined. `detected` tells which was used.
std::string ReadTextFileAuto(const std::string& path, TextEncoding* detected = nullptr);

}  // namespace rtl
