// The packed form of a dataset's fetched rows and the reads of it that stay
// out of line, shared by the dataset's sources (the cursor and the fields'
// getters); the rows themselves and the inline reads are in dataset.h.
// Private to platform/db.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"

namespace db {

inline Dataset::RowPtr::RowPtr(Row* row) : p_(row) {
    if (p_) ++p_->refs;
}

inline Dataset::RowPtr::RowPtr(const RowPtr& o) : p_(o.p_) {
    if (p_) ++p_->refs;
}

inline Dataset::RowPtr::~RowPtr() {
    if (!p_ || --p_->refs) return;
    if (p_->pooled)
        p_->~Row();  // the arena keeps the memory until the rows are dropped
    else
        delete p_;
}

namespace rows {

// A packed row's bytes: a bitmap of the data fields that hold a value (a
// NULL takes nothing more), then a cell for each of those, in field order:
// a type byte and the value: 8 bytes for a number, a date or a flag; a
// varint length and the bytes for a text or a blob; the reader's address
// for a value left in the store. A text too long to keep within the row's
// 64 KiB lies apart in the arena (kFar: the 8 bytes after the type give its
// length and bytes). The cells are found by walking them (IndexCells), once
// a row: a list is read field by field, row after row.
inline size_t BitmapWords(int cells) { return (static_cast<size_t>(cells) + 63) / 64; }
constexpr uint8_t kLobCell = 0x80;
constexpr uint8_t kFar = 0x40;
// Texts longer than this lie apart, so that the offsets stay small.
constexpr size_t kNearText = 4096;
// Copies a text into its cell; the short texts of a list (codes, names)
// without a call.
inline void CopyText(uint8_t* to, const char* from, size_t n) {
    // Two copies that overlap cover every length between one size and twice it.
    auto two = [&](auto word) {
        std::memcpy(to, from, sizeof word);
        std::memcpy(to + n - sizeof word, from + n - sizeof word, sizeof word);
    };
    if (n >= 8 && n <= 16)
        two(uint64_t{});
    else if (n > 16 && n <= 32) {
        struct Half { uint64_t a, b; };
        two(Half{});
    } else if (n >= 4 && n < 8)
        two(uint32_t{});
    else if (n)
        std::memcpy(to, from, n);
}

// The bytes of a text's length before it in its cell.
inline size_t LengthBytes(size_t n) {
    size_t h = 1;
    while (n >>= 7) ++h;
    return h;
}
// Writes `n` as a text's length (7 bits a byte, low first); the byte after.
inline uint8_t* WriteLength(uint8_t* out, size_t n) {
    do {
        const auto b = static_cast<uint8_t>(n & 0x7f);
        n >>= 7;
        *out++ = n ? b | 0x80 : b;
    } while (n);
    return out;
}
// Writes a text's cell: its type byte, its length and its bytes; the byte
// after.
inline uint8_t* WriteTextCell(uint8_t* out, uint8_t type, const char* text, size_t n) {
    *out++ = type;
    out = WriteLength(out, n);
    CopyText(out, text, n);
    return out + n;
}
// Fills a packed row's bitmap as its cells come, in slot order: the word
// being filled stays in a register (an OR into memory per cell would wait
// on the last).
class BitmapWriter {
public:
    explicit BitmapWriter(uint8_t* packed) : bits_(reinterpret_cast<uint64_t*>(packed)) {}
    void Set(size_t slot) {
        if (const size_t w = slot >> 6; w != word_) {
            bits_[word_] = present_;
            for (size_t skipped = word_ + 1; skipped < w; ++skipped) bits_[skipped] = 0;
            word_ = w;
            present_ = 0;
        }
        present_ |= uint64_t(1) << (slot & 63);
    }
    // Writes the words still held, up to the bitmap's `words`.
    void Finish(size_t words) {
        if (!words) return;
        bits_[word_] = present_;
        for (size_t rest = word_ + 1; rest < words; ++rest) bits_[rest] = 0;
    }

private:
    uint64_t* bits_;
    size_t word_ = 0;
    uint64_t present_ = 0;
};

// The cell after `cell`.
inline const uint8_t* SkipCell(const uint8_t* cell) {
    if (*cell == static_cast<uint8_t>(rtl::VarType::String) || *cell == static_cast<uint8_t>(rtl::VarType::Blob)) {
        uint32_t len;
        const unsigned char* q = ReadLength(cell + 1, len);
        return q + len;
    }
    return cell + 9;  // a number, a date, a flag, a reader, the address of a text apart
}
inline const LobSource& LobOf(const char* p) { return *reinterpret_cast<const LobSource*>(p); }

}  // namespace rows

inline Dataset::Cell Dataset::ReadCell(const Row& row, int column) const {
    Cell c;
    if (cellsOf_ != row.packed) IndexCells(row);
    const uint16_t at = cellAt_[static_cast<size_t>(column)];
    if (!at || at == kNoCell) return c;  // NULL
    const unsigned char* p = row.packed + at;
    const uint8_t type = *p++;
    if (type == rows::kLobCell) {
        c.type = static_cast<rtl::VarType>(type);
        std::memcpy(&c.p, p, sizeof c.p);
        return c;
    }
    const bool far = type & rows::kFar;
    c.type = static_cast<rtl::VarType>(type & ~rows::kFar);
    if (c.type == rtl::VarType::String || c.type == rtl::VarType::Blob) {
        if (far) {
            const char* q;
            std::memcpy(&q, p, sizeof q);
            p = reinterpret_cast<const unsigned char*>(q);
        }
        uint32_t len;
        p = rows::ReadLength(p, len);
        c.len = len;
        c.p = reinterpret_cast<const char*>(p);
    } else {
        std::memcpy(&c.i, p, sizeof c.i);
    }
    return c;
}

inline bool Dataset::PackedCell(const Field& f, Cell& out) const {
    if (f.column_ < 0 || f.kind_ != FieldKind::Data || !packed_) return false;
    Row* row = ActiveRowData();
    if (!row || !row->packed) return false;
    out = ReadCell(*row, f.slot_);
    return true;
}

}  // namespace db
