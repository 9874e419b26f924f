// TStringList. Delimited text follows the original's reader exactly: outside
// StrictDelimiter any blank ends an item, quoted items take doubled quotes,
// and a delimiter at the very end adds an empty item.
#include "platform/rtl/stringlist.h"

#include <algorithm>

#include "platform/rtl/strings.h"

namespace rtl {

TStringList::TStringList(const std::vector<std::string>& items) {
    for (const auto& s : items) Add(s);
}

int TStringList::Compare(const std::string& a, const std::string& b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::Check(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(items_[mid].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::InsertSorted(const std::string& s, int64_t object) {
    int index;
    if (Find(s, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
    items_.insert(items_.begin() + index, Item{s, object});
    return index;
}

int TStringList::Add(const std::string& s) { return AddObject(s, 0); }

int TStringList::AddObject(const std::string& s, int64_t object) {
    if (sorted_) return InsertSorted(s, object);
    items_.push_back(Item{s, object});
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    for (const auto& it : other.items_) AddObject(it.text, it.object);
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, 0); }

void TStringList::InsertObject(int index, const std::string& s, int64_t object) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

void TStringList::Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(items_[a], items_[b]);
}

void TStringList::Move(int from, int to) {
    Check(from);
    Check(to);
    Item it = items_[from];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, it);
}

void TStringList::Assign(const TStringList& other) {
    if (this == &other) return;
    *this = other;
}

const std::string& TStringList::Strings(int index) const {
    Check(index);
    return items_[index].text;
}

void TStringList::SetStrings(int index, const std::string& s) {
    Check(index);
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    items_[index].text = s;
}

int64_t TStringList::Objects(int index) const {
    Check(index);
    return items_[index].object;
}

void TStringList::SetObjects(int index, int64_t object) {
    Check(index);
    items_[index].object = object;
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& it : items_) {
        out += it.text;
        out += LineBreak;
    }
    return out;
}

void TStringList::SetText(const std::string& text) {
    Clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t e = i;
        while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
        Add(text.substr(i, e - i));
        if (e < text.size() && text[e] == '\r') {
            ++e;
            if (e < text.size() && text[e] == '\n') ++e;
        } else if (e < text.size()) {
            ++e;  // LF
        }
        i = e;
    }
}

std::string TStringList::Names(int index) const {
    const std::string& s = Strings(index);
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? "" : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Strings(index);
    const size_t p = s.find(NameValueSeparator);
    return p == std::string::npos ? "" : s.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, const std::string& value) {
    Check(index);
    const std::string name = Names(index);
    if (value.empty()) {
        Delete(index);
        return;
    }
    items_[index].text = name + NameValueSeparator + value;
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[i].text;
        const size_t p = s.find(NameValueSeparator);
        if (p != std::string::npos && Compare(s.substr(0, p), name) == 0) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? "" : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const std::string item = name + NameValueSeparator + value;
    if (i < 0) {
        Add(item);
    } else if (sorted_) {
        Delete(i);
        Add(item);
    } else {
        items_[i].text = item;
    }
}

std::string TStringList::DelimitedText() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[i].text;
        bool quote = s.empty();
        for (unsigned char c : s) {
            if (c == static_cast<unsigned char>(QuoteChar) || c == static_cast<unsigned char>(Delimiter) ||
                (!StrictDelimiter && c <= ' ')) {
                quote = true;
                break;
            }
        }
        if (i > 0) out += Delimiter;
        out += quote ? QuotedStr(s, QuoteChar) : s;
    }
    return out;
}

void TStringList::SetDelimitedText(const std::string& text) {
    Clear();
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [&](size_t k) { return k < n && text[k] != 0 && static_cast<unsigned char>(text[k]) <= ' '; };
    if (!StrictDelimiter)
        while (blank(i)) ++i;
    while (i < n) {
        std::string item;
        if (text[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const size_t b = i;
            while (i < n && (StrictDelimiter || static_cast<unsigned char>(text[i]) > ' ') &&
                   text[i] != Delimiter)
                ++i;
            item = text.substr(b, i - b);
        }
        Add(item);
        if (!StrictDelimiter)
            while (blank(i)) ++i;
        if (i < n && text[i] == Delimiter) {
            if (i + 1 == n) Add("");
            ++i;
            if (!StrictDelimiter)
                while (blank(i)) ++i;
        }
    }
}

std::string TStringList::CommaText() const {
    TStringList copy;
    copy.items_ = items_;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const std::string& text) {
    const char d = Delimiter, q = QuoteChar;
    const bool strict = StrictDelimiter;
    Delimiter = ',';
    QuoteChar = '"';
    StrictDelimiter = false;
    SetDelimitedText(text);
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
}

int TStringList::IndexOf(const std::string& s) const {
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(items_[i].text, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(int64_t object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i].object == object) return i;
    return -1;
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Sort a permutation, then apply it, so the comparer sees stable indexes.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[i]);
    items_ = std::move(sorted);
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value) {
    caseSensitive_ = value;
    if (sorted_) Sort();
}

void TStringList::LoadFromFile(const std::string& path) { SetText(ReadTextFileAuto(path)); }

void TStringList::LoadFromFile(const std::string& path, TextEncoding enc) {
    SetText(ReadTextFile(path, enc));
}

void TStringList::SaveToFile(const std::string& path, TextEncoding enc) const {
    WriteTextFile(path, Text(), enc);
}

std::vector<std::string> TStringList::ToVector() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const auto& it : items_) out.push_back(it.text);
    return out;
}

}  // namespace rtl
