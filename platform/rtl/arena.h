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
        size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
        if (left_ < n + pad) [[unlikely]] {
            Grow(n + align);
            pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
        }
        char* p = next_ + pad;
        next_ = p + n;
        left_ -= n + pad;
        return p;
    }
    void Clear();
    // Gives back the unused pages at the end of the last block, when it is
    // mapped: an arena done growing (a list read to its end) costs what it
    // holds. Later pieces go to a new block.
    void Trim();
    // Bytes of the blocks held (what the arena costs, used or not).
    size_t Reserved() const { return reserved_; }

private:
    struct Block {
        char* data;
        size_t size;
        bool mapped;
    };
    void Grow(size_t atLeast);
    std::vector<Block> blocks_;
    size_t first_;
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t reserved_ = 0;
};

}  // namespace rtl
