// A bump allocator for many small pieces that die together: the rows a
// dataset fetched, the nodes of a parsed statement. Pieces are never freed
// one by one; Clear (or the destructor) gives every block back at once.
// Blocks grow from a small first one, so an arena that holds three rows
// costs little, and big blocks come mapped with their pages already present
// (one call instead of a page fault per page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtl {

class Arena {
public:
    explicit Arena(size_t firstBlock = 4096) : first_(firstBlock) {}
    ~Arena() { Clear(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // n bytes aligned to align (a power of two), uninitialised.
    void* Alloc(size_t n, size_t align = alignof(std::max_align_t)) {
        size_t room;
        char* p = Room(room, align, n);
        Claim(p + n);
        return p;
    }
    // The free bytes of the current block from an address aligned to align
    // (a new block first when there are fewer than atLeast): a piece whose
    // size is known only once it is written goes there, then Claim takes
    // what it used, before anything else is allocated.
    char* Room(size_t& room, size_t align, size_t atLeast = 0) {
        size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
        if (left_ < atLeast + pad) [[unlikely]] {
            Grow(atLeast + align);
            pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
        }
        room = left_ - pad;
        return next_ + pad;
    }
    // Takes the bytes of the last Room up to `end`.
    void Claim(char* end) {
        left_ -= static_cast<size_t>(end - next_);
        next_ = end;
    }
    void Clear();
    // Gives back the unused pages at the end of the last block, when it is
    // mapped and they are an eighth or more of what the arena holds: an
    // arena done growing (a list read to its end) costs little more than
    // what it holds. Later pieces go to a new block.
    void Trim();
    // Bytes of the blocks held (what the arena costs, used or not).
    size_t Reserved() const { return reserved_; }

private:
    struct Block {
        char* data;
        size_t size;     // the bytes pieces may take
        size_t mapping;  // of a mapped block, its whole mapping (0: from the heap)
    };
    void Grow(size_t atLeast);
    std::vector<Block> blocks_;
    size_t first_;
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t reserved_ = 0;
};

}  // namespace rtl
