// Blocks of the bump allocator: small ones from the heap, big ones mapped
// and populated at once, and a few of each size kept for reuse.
#include "platform/rtl/arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <new>

namespace rtl {

namespace {

constexpr size_t kMaxBlock = size_t(4) << 20;
constexpr size_t kMapFrom = size_t(1) << 20;
// Mapped blocks of every size are kept, up to these bytes in all (sixteen
// full-size blocks).
constexpr size_t kKeptMappedBytes = 16 * kMaxBlock;
// Heap blocks from this size on are kept too when given back: an arena made
// and dropped again and again (a statement's syntax tree) would otherwise
// have the allocator map and fault in fresh pages every time.
constexpr size_t kKeepHeapFrom = size_t(32) << 10;
constexpr size_t kKeptHeapBytes = size_t(8) << 20;

// Blocks given back, by size, for the next arena of the same growth (a list
// closed and opened again, a refresh): their pages are present already,
// where a fresh block would have the kernel fault in and zero every page
// again. Never destroyed: arenas of static objects end after exit.
class Kept {
public:
    explicit Kept(size_t most) : most_(most) {}
    char* Take(size_t size) {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->first != size) continue;
            char* p = it->second;
            blocks_.erase(std::next(it).base());
            bytes_ -= size;
            return p;
        }
        return nullptr;
    }
    bool Put(char* p, size_t size) {
        std::lock_guard<std::mutex> guard(lock_);
        if (bytes_ + size > most_) return false;
        blocks_.emplace_back(size, p);
        bytes_ += size;
        return true;
    }

private:
    const size_t most_;
    std::mutex lock_;
    std::vector<std::pair<size_t, char*>> blocks_;  // size, block
    size_t bytes_ = 0;
};

Kept& KeptMapped() {
    static auto* kept = new Kept(kKeptMappedBytes);
    return *kept;
}

Kept& KeptHeap() {
    static auto* kept = new Kept(kKeptHeapBytes);
    return *kept;
}

// A mapped block kept is marked free, so the kernel may take its pages back
// when memory is short (a block so taken reads as zeros, which an arena
// never relies on).
bool Keep(char* p, size_t size) {
    // Only the sizes blocks grow through come back: a piece's block of its
    // own would sit there for nobody.
    if (size > kMaxBlock || (size & (size - 1))) return false;
    if (!KeptMapped().Put(p, size)) return false;
#ifdef MADV_FREE
    madvise(p, size, MADV_FREE);
#endif
    return true;
}

}  // namespace

void Arena::Grow(size_t atLeast) {
    size_t size = blocks_.empty() ? first_ : std::min(blocks_.back().size * 2, kMaxBlock);
    size = std::max(size, atLeast);
    Block b{nullptr, size, 0};
    if (size >= kMapFrom) {
        b.data = KeptMapped().Take(size);
        if (!b.data) {
            void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                // Huge pages where the system offers them: a long list's
                // rows are walked end to end, and marking a kept block free
                // costs one step per page.
#ifdef MADV_HUGEPAGE
                madvise(p, size, MADV_HUGEPAGE);
#endif
                // Present at once (where the call is unknown, the pages come
                // as they are first written).
#ifdef MADV_POPULATE_WRITE
                madvise(p, size, MADV_POPULATE_WRITE);
#endif
                b.data = static_cast<char*>(p);
            }
        }
        if (b.data) b.mapping = size;
    }
    if (!b.data && size >= kKeepHeapFrom) b.data = KeptHeap().Take(size);
    if (!b.data) b.data = static_cast<char*>(::operator new(size));
    blocks_.push_back(b);
    reserved_ += size;
    next_ = b.data;
    left_ = size;
}

void Arena::Trim() {
    if (blocks_.empty() || !blocks_.back().mapping) return;
    Block& b = blocks_.back();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t used = (static_cast<size_t>(next_ - b.data) + page - 1) / page * page;
    if (used >= b.size) return;
    // An end small beside what the arena holds stays: given back, its pages
    // would be faulted in and zeroed again by the next arena that takes the
    // block, for little memory.
    if (8 * (b.size - used) < reserved_) return;
    // The pages go back; the mapping stays whole, so that Clear keeps the
    // block for the next arena.
    madvise(b.data + used, b.size - used, MADV_DONTNEED);
    reserved_ -= b.size - used;
    if (used == 0) {
        if (!Keep(b.data, b.mapping)) munmap(b.data, b.mapping);
        blocks_.pop_back();
        next_ = nullptr;
        left_ = 0;
        return;
    }
    b.size = used;
    left_ = used - static_cast<size_t>(next_ - b.data);
}

void Arena::Clear() {
    for (const Block& b : blocks_) {
        if (!b.mapping) {
            if (b.size < kKeepHeapFrom || !KeptHeap().Put(b.data, b.size)) ::operator delete(b.data);
        } else if (!Keep(b.data, b.mapping)) {
            munmap(b.data, b.mapping);
        }
    }
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    reserved_ = 0;
}

}  // namespace rtl
