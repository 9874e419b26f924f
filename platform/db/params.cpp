// Statement lines, parameters and the layer's statement errors.
#include "platform/db/params.h"
#include "platform/db/bind_names.h"

#include <algorithm>

#include "platform/db/internal.h"
#include "platform/rtl/strings.h"

namespace db {

// Keeps statement text as lines and a statement's parameters as a list with a name index, and
// raises the errors that quote the statement. Line edits end in Changed, which drops the joined
// text, counts the change and runs OnChange, or leaves that to EndUpdate while an update is open.
// Joined rebuilds its text at the next call. ParamList owns its parameters; the index only points
// at them, so whatever replaces the items must refill it too.
void StringList::Changed() {
    // Only marked: a caller may still read the text it was handed.
    joinedValid_ = false;
    ++changes_;
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    if (OnChange) OnChange();
}

// Updates nest: only the outermost end runs OnChange, once, and only if something changed. An end
// without a begin does nothing. The mark is cleared first, so an update made inside the handler
// does not report the old change again.
void StringList::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        if (OnChange) OnChange();
    }
}

void StringList::Set(int i, const std::string& line) {
    lines_.at(i) = line;
    Changed();
}

void StringList::Add(const std::string& line) {
    if (line.find_first_of("\r\n") == std::string::npos) {
        lines_.push_back(line);
    } else {
        // A scratch list without a handler does the splitting, so "a\r\nb" adds two lines but
        // counts as one change here.
        StringList parts;
        parts.SetText(line);
        if (parts.lines_.empty()) parts.lines_.push_back("");
        lines_.insert(lines_.end(), parts.lines_.begin(), parts.lines_.end());
    }
    Changed();
}

void StringList::Insert(int i, const std::string& line) {
    // An index equal to Count() is allowed and appends.
    if (i < 0 || i > Count()) throw rtl::Exception("List index out of bounds (" + std::to_string(i) + ")");
    lines_.insert(lines_.begin() + i, line);
    Changed();
}

void StringList::Delete(int i) {
    if (i < 0 || i >= Count()) throw rtl::Exception("List index out of bounds (" + std::to_string(i) + ")");
    lines_.erase(lines_.begin() + i);
    Changed();
}

void StringList::Clear() {
    // Clearing an empty list is no change: OnChange stays quiet.
    if (lines_.empty()) return;
    lines_.clear();
    Changed();
}

std::string StringList::Text() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// "a\r\n\nb" gives "a", "" and "b": the CR LF pair is one break, the lone LF after it ends an
// empty line. Setting the same text again still counts as a change.
void StringList::SetText(const std::string& text) {
    lines_.clear();
    size_t i = 0, start = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines_.push_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) lines_.push_back(text.substr(start));
    Changed();
}

const std::string& StringList::Joined() const {
    if (joinedValid_) return joined_;
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        out += lines_[i];
    }
    // The reference handed out earlier shows the new text from here on; until this rebuild it
    // keeps the old one.
    joined_ = std::move(out);
    joinedValid_ = true;
    return joined_;
}

bool StringList::IsEmpty() const {
    return std::all_of(lines_.begin(), lines_.end(), [](const std::string& l) { return rtl::Trim(l).empty(); });
}

// The first matching line answers. Blanks around the name are ignored but the value is returned
// untrimmed: "Server = x" gives " x".
std::string StringList::Values(const std::string& name) const {
    for (const auto& l : lines_) {
        auto eq = l.find('=');
        if (eq != std::string::npos && rtl::SameText(rtl::Trim(l.substr(0, eq)), name)) return l.substr(eq + 1);
    }
    return "";
}

void StringList::SetValues(const std::string& name, const std::string& value) {
    for (auto& l : lines_) {
        auto eq = l.find('=');
        if (eq != std::string::npos && rtl::SameText(rtl::Trim(l.substr(0, eq)), name)) {
            // The name stays as it was written, up to and including the equals sign: setting "y"
            // on "Server = x" leaves "Server =y".
            l = l.substr(0, eq + 1) + value;
            Changed();
            return;
        }
    }
    lines_.push_back(name + "=" + value);
    Changed();
}

// ---------------------------------------------------------------------------

void Param::SetValue(const rtl::Variant& v) {
    Value = v;
    File.clear();
    // A type once set stays, even if a later value is of another kind: a Memo given a text remains
    // Memo. A null value leaves the type Unknown, so the next value can still decide it.
    if (DataType != FieldType::Unknown) return;
    switch (v.Type()) {
        case rtl::VarType::Integer: DataType = FieldType::Integer; break;
        case rtl::VarType::Float: DataType = FieldType::Float; break;
        case rtl::VarType::Currency: DataType = FieldType::Currency; break;
        case rtl::VarType::String: DataType = FieldType::String; break;
        case rtl::VarType::Boolean: DataType = FieldType::Boolean; break;
        case rtl::VarType::DateTime: DataType = FieldType::DateTime; break;
        case rtl::VarType::Blob: DataType = FieldType::Blob; break;
        default: break;
    }
}

ParamList& ParamList::operator=(const ParamList& other) {
    // Without this, Clear would destroy the very items about to be copied.
    if (this == &other) return *this;
    Clear();
    for (const auto& p : other.items_) {
        // Each parameter is copied, so the index of this list must point at the copies and not at
        // the other list's items.
        items_.push_back(std::make_unique<Param>(*p));
        Index(items_.back().get());
    }
    return *this;
}

// Names differ without case exactly when their upper cases differ.
void ParamList::Index(Param* p) { byName_.try_emplace(rtl::UpperCase(p->Name), p); }

// The first of equal names wins, because try_emplace leaves an existing entry alone.
void ParamList::Reindex() const {
    byName_.clear();
    for (const auto& p : items_) byName_.try_emplace(rtl::UpperCase(p->Name), p.get());
}

Param* ParamList::FindParam(const std::string& name) const {
    auto it = byName_.find(rtl::UpperCase(name));
    // The entry is checked against the parameter's present name, since a rename through the items
    // does not touch the index.
    if (it != byName_.end() && rtl::SameText(it->second->Name, name)) return it->second;
    // Not indexed under that name: a caller may have renamed a parameter
    // through the items (copying another list's names), so the list itself
    // answers, and the index follows it when it knew better.
    for (const auto& p : items_)
        if (rtl::SameText(p->Name, name)) {
            Reindex();
            return p.get();
        }
    return nullptr;
}

Param& ParamList::ParamByName(const std::string& name) const {
    Param* p = FindParam(name);
    if (!p) throw EDatabaseError("Parameter '" + name + "' not found");
    return *p;
}

// The reference stays good while the list grows, as each parameter has its own allocation. A name
// already present is added again, but lookups go on finding the first.
Param& ParamList::CreateParam(FieldType type, const std::string& name, ParamDir dir) {
    items_.push_back(std::make_unique<Param>(name, type, dir));
    Index(items_.back().get());
    return *items_.back();
}

// Names unknown here are skipped, and the direction of a parameter is left as it was.
void ParamList::AssignValues(const ParamList& other) {
    for (const auto& p : other.items_)
        if (Param* mine = FindParam(p->Name)) {
            mine->DataType = p->DataType;
            mine->Value = p->Value;
            mine->File = p->File;
        }
}

void ParamList::ParseSQL(const std::string& sql, bool keepValues) {
    std::vector<std::unique_ptr<Param>> old;
    old.swap(items_);
    // The index holds plain pointers to the parameters just moved out, which are freed on return
    // unless taken back below.
    byName_.clear();
    // The old parameters by name, for those whose names remain.
    std::unordered_map<std::string, std::unique_ptr<Param>*> before;
    if (keepValues)
        for (auto& o : old) before.try_emplace(rtl::UpperCase(o->Name), &o);
    const auto names = BindNamesOf(sql);
    for (const std::string& name : *names) {
        const std::string key = rtl::UpperCase(name);
        if (byName_.count(key)) continue;  // the same name twice is one parameter
        std::unique_ptr<Param> p;
        if (auto o = before.find(key); o != before.end() && *o->second) {
            p = std::move(*o->second);
            // The statement's spelling replaces the old one: going from :id to :ID keeps the value
            // under the name ID.
            p->Name = name;
        }
        if (!p) p = std::make_unique<Param>(name, FieldType::Unknown, ParamDir::Input);
        items_.push_back(std::move(p));
        Index(items_.back().get());
    }
}

// For "\r\n  SELECT 1\r\nFROM T" the result is "SELECT 1". A CR LF pair looks like a blank line in
// between, which the empty check passes over.
std::string FirstLine(const std::string& sql) {
    size_t start = 0;
    while (start < sql.size()) {
        size_t end = sql.find_first_of("\r\n", start);
        if (end == std::string::npos) end = sql.size();
        std::string line = rtl::Trim(sql.substr(start, end - start));
        if (!line.empty()) return line;
        start = end + 1;
    }
    return "";
}

void RaiseStatementError(const std::string& serverText, int code, const std::string& sql) {
    std::string line = FirstLine(sql);
    // Drivers and earlier layers may have named the statement already.
    if (!line.empty() && serverText.find(line) == std::string::npos)
        throw EDatabaseError(serverText + "\nStatement: " + line, code);
    throw EDatabaseError(serverText, code);
}

}  // namespace db
