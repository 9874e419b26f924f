// Files the output layers write appear whole or not at all: each writer
// fills a temporary sibling of the target and renames it into place only
// when everything went well. Internal to report/ and pdf/.
#pragma once

#include <string>

namespace report {

class PendingFile {
public:
    // Refuses an empty path or a folder that does not exist (EReportError).
    explicit PendingFile(const std::string& target);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& TempPath() const { return temp_; }
    const std::string& Target() const { return target_; }
    // Renames the temporary file over the target.
    void Commit();

private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

// Writes bytes to `path` through a PendingFile.
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// UTF-8 text in an 8-bit encoding iconv knows, transliterated where it can
// ("€" as "EUR") and each character the encoding still lacks written as
// "?", so an export never stops on one odd character. False, with `out`
// untouched, when iconv does not know the encoding.
bool ConvertReplacing(const std::string& utf8, const std::string& encoding, std::string& out);

}  // namespace report
