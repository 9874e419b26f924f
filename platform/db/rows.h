// The rows a dataset holds and the packed form of fetched values, shared by
// the dataset's sources that read them on the hot path (the cursor and the
// fields' typed getters). Private to platform/db.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"

namespace db {

namespace rows {

// A vector that most rows never fill: one pointer until it gets elements.
template <class T>
class Sparse {
public:
    Sparse() = default;
    Sparse(const Sparse& o) : v_(o.v_ ? std::make_unique<std::vector<T>>(*o.v_) : nullptr) {}
    Sparse& operator=(const Sparse& o) {
        v_ = o.v_ ? std::make_unique<std::vector<T>>(*o.v_) : nullptr;
        return *this;
    }
    bool empty() const { return !v_ || v_->empty(); }
    size_t size() const { return v_ ? v_->size() : 0; }
    size_t capacity() const { return v_ ? v_->capacity() : 0; }
    void clear() { v_.reset(); }
    template <class It>
    void assign(It first, It last) { Get().assign(first, last); }
    void resize(size_t n) { Get().resize(n); }
    typename std::vector<T>::reference operator[](size_t i) { return (*v_)[i]; }
    typename std::vector<T>::const_reference operator[](size_t i) const { return (*v_)[i]; }
    auto begin() { return Get().begin(); }
    auto end() { return Get().end(); }

private:
    std::vector<T>& Get() {
        if (!v_) v_ = std::make_unique<std::vector<T>>();
        return *v_;
    }
    std::unique_ptr<std::vector<T>> v_;
};

}  // namespace rows

// Kept small: a long list holds one per row.
struct Dataset::Row {
    uint64_t id = 0;
    std::vector<rtl::Variant> values;  // data slots, then calculated slots
    rows::Sparse<rtl::Variant> old;    // data values as read; empty: same as values
    rows::Sparse<bool> blobModified;   // empty: none
    uint64_t nextId = 0;  // deleted rows: the row that followed, for CancelUpdates
    // While the values are packed: the row's cells (the layout below).
    const uint8_t* packed = nullptr;
    uint32_t refs = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    bool calcValid = false;
    bool inLog = false;
    bool pooled = false;  // lives in the arena
};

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
// NULL takes nothing more), a 2-byte offset for each of those, in field
// order, then at each offset a type byte and the value: 8 bytes for a
// number, a date or a flag; a varint length and the bytes for a text or a
// blob; the reader's address for a value left in the store. A text too long
// to keep within the row's 64 KiB lies apart in the arena (kFar: the 8
// bytes after the type give its length and bytes).
inline size_t BitmapWords(int cells) { return (static_cast<size_t>(cells) + 63) / 64; }
constexpr uint8_t kLobCell = 0x80;
constexpr uint8_t kFar = 0x40;
// Texts longer than this lie apart, so that the offsets stay small.
constexpr size_t kNearText = 4096;
inline const LobSource& LobOf(const char* p) { return *reinterpret_cast<const LobSource*>(p); }

// The bits set in a bitmap word; without the processor's instruction the
// compiler would call a library routine for every cell read.
inline size_t Ones(uint64_t x) {
#if defined(__POPCNT__)
    return static_cast<size_t>(__builtin_popcountll(x));
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<size_t>((x * 0x0101010101010101ULL) >> 56);
#endif
}

inline const unsigned char* ReadLength(const unsigned char* q, uint32_t& len) {
    len = 0;
    for (int shift = 0;; shift += 7) {
        len |= static_cast<uint32_t>(*q & 0x7f) << shift;
        if (!(*q++ & 0x80)) break;
    }
    return q;
}

}  // namespace rows

inline Dataset::Cell Dataset::ReadCell(const Row& row, int column) const {
    Cell c;
    const auto* bits = reinterpret_cast<const uint64_t*>(row.packed);
    const size_t w = static_cast<size_t>(column) >> 6;
    const uint64_t below = (uint64_t(1) << (column & 63)) - 1;
    if (!((bits[w] >> (column & 63)) & 1)) return c;  // NULL
    size_t index = rows::Ones(bits[w] & below);
    for (size_t i = 0; i < w; ++i) index += rows::Ones(bits[i]);
    uint16_t at;
    std::memcpy(&at, row.packed + 8 * rows::BitmapWords(packedCells_) + 2 * index, 2);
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

inline bool Dataset::PackedNull(const Field& f, bool& isNull) const {
    if (f.column_ < 0 || f.kind_ != FieldKind::Data || !packed_) return false;
    Row* row = ActiveRowData();
    if (!row || !row->packed) return false;
    const auto* bits = reinterpret_cast<const uint64_t*>(row->packed);
    isNull = !((bits[static_cast<size_t>(f.slot_) >> 6] >> (f.slot_ & 63)) & 1);
    return true;
}

inline Dataset::Row* Dataset::ActiveRowData() const {
    if (override_) return override_;
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && edit_) return edit_.get();
    if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) return rows_[view_[cur_]].get();
    return nullptr;
}

}  // namespace db
