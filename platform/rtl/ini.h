// INI files with the original's semantics: sections and keys compare
// without case, the first of duplicate keys wins, ReadBool reads "1"/"0"
// (any non-zero number is true), numbers and dates use the default format
// settings, and writing keeps the file's comments and order and ends lines
// with CR LF. TIniFile writes through to the file at every change, as the
// Windows routines did; TMemIniFile keeps changes until UpdateFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringlist.h"

namespace rtl {

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName);
    virtual ~TCustomIniFile() = default;

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    int64_t ReadInt64(const std::string& section, const std::string& ident, int64_t def) const;
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    double ReadFloat(const std::string& section, const std::string& ident, double def) const;
    TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime def) const;
    TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime def) const;

    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int64_t value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    void WriteFloat(const std::string& section, const std::string& ident, double value);
    void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
    void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;
    // Key names of a section; all section names; "key=value" lines of a section.
    void ReadSection(const std::string& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    void ReadSectionValues(const std::string& section, TStringList& values) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& ident);

    // Writes the content to the file (CR LF lines, in the encoding it was read in).
    virtual void UpdateFile();
    // The whole content as the file would hold it.
    std::string ToText() const;
    void SetText(const std::string& text);
    // Drops unsaved changes and reads the file again.
    void Reload();

    // The encoding the file is written in: the one detected on reading, UTF-8 for a new file.
    TextEncoding Encoding = TextEncoding::UTF8;

protected:
    virtual void Changed() {}
    // Called before every read; TIniFile reloads when the file changed on disk.
    virtual void Sync() const {}
    // Reloads when the file's size or modification time differs from the last load.
    void ReloadIfChanged() const;
    // TIniFile strips one pair of quotes around a value, as the Windows routines did.
    bool stripQuotes_ = false;

private:
    struct Line {
        std::string key;  // empty: comment or blank line, kept verbatim
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    const Line* FindKey(const std::string& section, const std::string& ident) const;
    void Load() const;
    void Parse(const std::string& text) const;

    std::string fileName_;
    // Mutable because a TIniFile read may first pick up another writer's changes.
    mutable std::vector<std::string> header_;  // lines before the first section
    mutable std::vector<Section> sections_;
    mutable TextEncoding loadedEncoding_ = TextEncoding::UTF8;
    mutable long long stampSize_ = -1, stampTime_ = -1;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& fileName);

protected:
    void Changed() override { UpdateFile(); }
    void Sync() const override { ReloadIfChanged(); }
};

class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const std::string& fileName);
};

}  // namespace rtl
