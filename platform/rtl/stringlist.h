// TStringList: the original platform's list of texts with an int64 tag per
// item (its Objects, kept as a number here), name=value access, delimited
// and comma text, optional sorting with a duplicates rule, and files. Names
// and IndexOf compare without case by default, as the original did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"

namespace rtl {

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const std::vector<std::string>& items);

    int Count() const { return static_cast<int>(items_.size()); }
    // Adds at the end, or at its place when Sorted (then Duplicates decides;
    // a duplicate ignored returns the index of the one already there).
    int Add(const std::string& s);
    int AddObject(const std::string& s, int64_t object);
    void AddStrings(const TStringList& other);
    // Raises EStringListError on a sorted list ("Operation not allowed on sorted list").
    void Insert(int index, const std::string& s);
    void InsertObject(int index, const std::string& s, int64_t object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Assign(const TStringList& other);

    // Raise EStringListError "List index out of bounds (n)".
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& s);
    const std::string& operator[](int index) const { return Strings(index); }
    int64_t Objects(int index) const;
    void SetObjects(int index, int64_t object);

    // Lines each ended by LineBreak (CR LF); setting splits on CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);
    std::string LineBreak = "\r\n";

    // name=value items.
    char NameValueSeparator = '=';
    std::string Values(const std::string& name) const;
    // An empty value removes the item, as the original did.
    void SetValues(const std::string& name, const std::string& value);
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const std::string& value);
    int IndexOfName(const std::string& name) const;

    char Delimiter = ',';
    char QuoteChar = '"';
    // When false, blanks also separate items and items with blanks are quoted.
    bool StrictDelimiter = false;
    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& text);
    // Delimited text with "," and '"', blanks separating.
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    int IndexOf(const std::string& s) const;
    int IndexOfObject(int64_t object) const;
    // Binary search of a sorted list: true when found; index is where it is
    // or would go.
    bool Find(const std::string& s, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates = dupIgnore;
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    // Reading detects UTF-8 or Windows-1252 unless told; writing uses enc.
    void LoadFromFile(const std::string& path);
    void LoadFromFile(const std::string& path, TextEncoding enc);
    void SaveToFile(const std::string& path, TextEncoding enc = TextEncoding::UTF8) const;

    std::vector<std::string> ToVector() const;

private:
    struct Item {
        std::string text;
        int64_t object = 0;
    };
    int Compare(const std::string& a, const std::string& b) const;
    void Check(int index) const;
    int InsertSorted(const std::string& s, int64_t object);
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

}  // namespace rtl
