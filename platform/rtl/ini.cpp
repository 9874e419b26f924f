// The INI model: sections with their lines in file order, comments kept, so
// a write-back changes only what was written. Reading accepts LF or CR LF
// and either UTF-8 or the Windows-1252 of files made on the original
// platform; the file is written back in the encoding it came in.
#include "platform/rtl/ini.h"

#include <sys/stat.h>

#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace rtl {

namespace {

// Keeps an INI file as a list of sections holding lines, and answers typed reads and writes from
// that model. Load and Parse fill it, lookups go through FindSection and FindKey, and the typed
// methods convert to or from the text that ReadString and WriteString handle. ToText turns the
// model back into text and UpdateFile puts it on disk. Names match without regard to case, and
// lookups take the first match. A size and time stamp tells ReloadIfChanged whether the file
// differs from what was loaded or written.
bool FileThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TCustomIniFile::TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    Load();
    // Load sets only loadedEncoding_; the copy makes UpdateFile write in the encoding the file
    // came in.
    Encoding = loadedEncoding_;
}

void TCustomIniFile::Reload() {
    Load();
    Encoding = loadedEncoding_;
}

namespace {

// Leaves size and time alone on failure, so Load and ReloadIfChanged preset them to -1, which
// stands for no file.
bool StampIni(const std::string& path, long long& size, long long& time) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<long long>(st.st_size);
    time = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

void TCustomIniFile::Load() const {
    header_.clear();
    sections_.clear();
    stampSize_ = stampTime_ = -1;
    if (fileName_.empty() || !FileThere(fileName_)) return;
    TextEncoding detected = TextEncoding::UTF8;
    Parse(ReadTextFileAuto(fileName_, &detected));
    loadedEncoding_ = detected;
    StampIni(fileName_, stampSize_, stampTime_);
}

// A file that is still missing compares -1 with -1 and nothing happens; one that has disappeared
// differs from its old stamp, and Load then empties the model. Loading drops edits that were not
// written to the file.
void TCustomIniFile::ReloadIfChanged() const {
    long long size = -1, time = -1;
    StampIni(fileName_, size, time);
    if (size != stampSize_ || time != stampTime_) Load();
}

// Replaces the whole model but leaves the file and its stamp alone.
void TCustomIniFile::SetText(const std::string& text) { Parse(text); }

void TCustomIniFile::Parse(const std::string& text) const {
    header_.clear();
    sections_.clear();
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& raw = lines[i];
        const std::string t = Trim(raw);
        if (!t.empty() && t[0] == '[') {
            const size_t close = t.find(']');
            Section s;
            // In "[abc]" close is 4, so 3 characters from index 1 are the name. Without a closing
            // bracket the rest of the line is taken. A repeated name makes a separate section.
            s.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sections_.push_back(std::move(s));
            continue;
        }
        Line line;
        line.raw = raw;
        const size_t eq = t.find('=');
        // Other lines keep an empty key, the mark by which lookups skip them and ToText copies
        // them from raw. The split is at the first '=', so "a=b=c" is key a with value "b=c".
        if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos) {
            line.key = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
        }
        // Lines ahead of the first section are kept as text only: they are written back, but no
        // lookup finds a key there.
        if (sections_.empty()) header_.push_back(raw);
        else sections_.back().lines.push_back(std::move(line));
    }
}

std::string TCustomIniFile::ToText() const {
    std::string out;
    for (const auto& h : header_) out += h + "\r\n";
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        // Lines with a key are rebuilt, so a changed value needs no update of raw, and "a = 1"
        // comes out as "a=1".
        for (const auto& l : s.lines) out += (l.key.empty() ? l.raw : l.key + "=" + l.value) + "\r\n";
    }
    return out;
}

void TCustomIniFile::UpdateFile() {
    if (fileName_.empty()) return;
    WriteTextFile(fileName_, ToText(), Encoding);
    // Stamps the file just written, so that ReloadIfChanged does not take this write for a change
    // from outside.
    StampIni(fileName_, stampSize_, stampTime_);
}

// The pointer leads into sections_ and must not be kept once that vector is changed or reloaded.
const TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name) const {
    Sync();
    for (const auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

TCustomIniFile::Section* TCustomIniFile::FindSection(const std::string& name) {
    Sync();
    for (auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

const TCustomIniFile::Line* TCustomIniFile::FindKey(const std::string& section,
                                                    const std::string& ident) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    for (const auto& l : s->lines)
        if (!l.key.empty() && SameText(l.key, ident)) return &l;
    return nullptr;
}

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& ident,
                                       const std::string& def) const {
    const Line* l = FindKey(section, ident);
    if (!l) return def;
    std::string v = l->value;
    // Removes one matching pair; the size test keeps a lone quote from counting as both ends. The
    // stored value keeps its quotes, so a later write-back still has them.
    if (stripQuotes_ && v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    return StrToIntDef(ReadString(section, ident, ""), def);
}

int64_t TCustomIniFile::ReadInt64(const std::string& section, const std::string& ident, int64_t def) const {
    return StrToInt64Def(ReadString(section, ident, ""), def);
}

// Goes by number: 1 and -1 are true, 0 is false, and a word such as "True" is no integer and
// yields def.
bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    return StrToIntDef(ReadString(section, ident, ""), def ? 1 : 0) != 0;
}

// Reads with the default format settings, as WriteFloat writes, so under pt-BR 1.5 is stored as
// "1,5". Changing those settings changes how existing files are read.
double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double def) const {
    return StrToFloatDef(ReadString(section, ident, ""), def);
}

TDateTime TCustomIniFile::ReadDate(const std::string& section, const std::string& ident, TDateTime def) const {
    return StrToDateDef(ReadString(section, ident, ""), def);
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                       TDateTime def) const {
    return StrToDateTimeDef(ReadString(section, ident, ""), def);
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& ident,
                                 const std::string& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        // Taken after push_back, which may move the sections in memory.
        s = &sections_.back();
    }
    for (auto& l : s->lines) {
        if (!l.key.empty() && SameText(l.key, ident)) {
            l.value = value;
            Changed();
            return;
        }
    }
    // New keys go after the last key, before trailing blank lines.
    size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.empty() && Trim(s->lines[at - 1].raw).empty()) --at;
    // With two keys and one blank line at is 2, so the blank line still closes the section. A
    // trailing comment is not blank and stays ahead of the new key.
    s->lines.insert(s->lines.begin() + static_cast<long>(at), Line{ident, value, ""});
    Changed();
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int64_t value) {
    WriteString(section, ident, IntToStr(value));
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
    WriteString(section, ident, FloatToStr(value));
}

void TCustomIniFile::WriteDate(const std::string& section, const std::string& ident, TDateTime value) {
    WriteString(section, ident, DateToStr(value));
}

// Under the default formats milliseconds are not stored, and a midnight value is stored as a date
// alone, which ReadDateTime accepts.
void TCustomIniFile::WriteDateTime(const std::string& section, const std::string& ident, TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value));
}

bool TCustomIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    return FindKey(section, ident) != nullptr;
}

void TCustomIniFile::ReadSection(const std::string& section, TStringList& keys) const {
    // Cleared before the lookup, so an unknown section gives an empty list and not the caller's
    // old entries.
    keys.Clear();
    const Section* s = FindSection(section);
    if (!s) return;
    for (const auto& l : s->lines)
        if (!l.key.empty()) keys.Add(l.key);
}

void TCustomIniFile::ReadSections(TStringList& sections) const {
    Sync();
    sections.Clear();
    for (const auto& s : sections_) sections.Add(s.name);
}

// Values come as stored, including quotes that ReadString may strip.
void TCustomIniFile::ReadSectionValues(const std::string& section, TStringList& values) const {
    values.Clear();
    const Section* s = FindSection(section);
    if (!s) return;
    for (const auto& l : s->lines)
        if (!l.key.empty()) values.Add(l.key + "=" + l.value);
}

// Removes every section of that name, where lookups see just the first. The index stays put after
// an erase because the next section slides into its place.
void TCustomIniFile::EraseSection(const std::string& section) {
    bool any = false;
    for (size_t i = 0; i < sections_.size();) {
        if (SameText(sections_[i].name, section)) {
            sections_.erase(sections_.begin() + static_cast<long>(i));
            any = true;
        } else {
            ++i;
        }
    }
    if (any) Changed();
}

void TCustomIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    Section* s = FindSection(section);
    if (!s) return;
    for (size_t i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].key.empty() && SameText(s->lines[i].key, ident)) {
            s->lines.erase(s->lines.begin() + static_cast<long>(i));
            Changed();
            return;
        }
    }
}

// Setting the flag after the base constructor has loaded the file is early enough, because quotes
// are stripped in ReadString and not in Parse.
TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) { stripQuotes_ = true; }

TMemIniFile::TMemIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}

}  // namespace rtl
