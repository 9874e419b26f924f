// The bump allocator and the scope guard the data layer builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/arena.h"
#include "platform/rtl/scope.h"

namespace {

TEST(Arena, PiecesKeepTheirBytesAndAlignmentAcrossBlocksAndClears) {
    rtl::Arena a(64);
    // Enough to run through the growing blocks up to the big, kept ones.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<char*, std::string>> pieces;
        for (int i = 0; i < 200000; ++i) {
            std::string text = "peça " + std::to_string(i * 7919 + round);
            auto* p = static_cast<char*>(a.Alloc(text.size(), i % 3 ? 1 : 8));
            if (i % 3 == 0) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << i;
            }
            std::memcpy(p, text.data(), text.size());
            pieces.emplace_back(p, text);
        }
        for (const auto& [p, text] : pieces) ASSERT_EQ(std::string(p, text.size()), text);
        EXPECT_GT(a.Reserved(), size_t(200000 * 10));
        a.Clear();
        EXPECT_EQ(a.Reserved(), 0u);
    }
    // A piece bigger than any block gets one of its own.
    std::string big(9 << 20, 'x');
    auto* p = static_cast<char*>(a.Alloc(big.size(), 1));
    std::memcpy(p, big.data(), big.size());
    EXPECT_EQ(std::string(p, big.size()), big);
}

// A piece written into the free room first and claimed after keeps its
// bytes; one that does not fit asks for room enough and gets a new block.
TEST(Arena, APieceWrittenIntoTheRoomKeepsWhatItClaimed) {
    rtl::Arena a(64);
    std::vector<std::pair<char*, std::string>> pieces;
    for (int i = 0; i < 20000; ++i) {
        const std::string text(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26));
        size_t room = 0;
        char* p = a.Room(room, 8);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << i;
        if (room < text.size()) {
            p = a.Room(room, 8, text.size());
            ASSERT_GE(room, text.size()) << i;
        }
        // An empty arena may offer no room at all (and no address).
        if (!text.empty()) std::memcpy(p, text.data(), text.size());
        a.Claim(p + text.size());
        pieces.emplace_back(p, text);
        // Pieces allocated in between lie after the claimed one.
        auto* q = static_cast<char*>(a.Alloc(3, 1));
        std::memcpy(q, "xyz", 3);
        pieces.emplace_back(q, "xyz");
    }
    for (const auto& [p, text] : pieces) ASSERT_EQ(std::string(p, text.size()), text);
}

// An arena done growing gives back the unused end of its last mapped block,
// keeps every piece, and takes new ones in a block of their own.
TEST(Arena, TrimGivesBackTheUnusedEndAndKeepsEveryPiece) {
    for (size_t pieces : {size_t(0), size_t(300000), size_t(1000000)}) {
        rtl::Arena a;
        std::vector<char*> held;
        for (size_t i = 0; i < pieces; ++i) {
            auto* p = static_cast<char*>(a.Alloc(8, 8));
            std::memcpy(p, &i, sizeof i);
            held.push_back(p);
        }
        const size_t before = a.Reserved();
        a.Trim();
        EXPECT_LE(a.Reserved(), before);
        // What it holds now is the pieces and little room: a page, or an
        // end too small beside the rest to give back.
        EXPECT_LE(a.Reserved(), pieces * 8 + std::max<size_t>(8192, a.Reserved() / 8)) << pieces;
        if (pieces == 300000) {
            EXPECT_LE(a.Reserved(), pieces * 8 + 8192);  // its end is most of its last block
        }
        for (size_t i = 0; i < held.size(); ++i) {
            size_t v;
            std::memcpy(&v, held[i], sizeof v);
            ASSERT_EQ(v, i);
        }
        auto* after = static_cast<char*>(a.Alloc(4096, 8));
        std::memset(after, 1, 4096);
        a.Trim();
        a.Clear();
        EXPECT_EQ(a.Reserved(), 0u);
    }
}

TEST(ScopeExit, RunsOnEveryWayOutUnlessReleasedAndKeepsTheFirstError) {
    int undone = 0;
    {
        rtl::ScopeExit g([&] { ++undone; });
    }
    EXPECT_EQ(undone, 1);
    try {
        rtl::ScopeExit g([&] { ++undone; });
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(undone, 2);
    {
        rtl::ScopeExit g([&] { ++undone; });
        g.Release();
    }
    EXPECT_EQ(undone, 2);
    // The undo step fails while the first error is on its way: the caller sees the first.
    try {
        rtl::ScopeExit g([] { throw std::logic_error("desfazer"); });
        throw std::runtime_error("primeiro");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "primeiro");
    }
    // On a normal way out its failure is the error.
    EXPECT_THROW(
        {
            rtl::ScopeExit g([] { throw std::logic_error("desfazer"); });
        },
        std::logic_error);
}

}  // namespace
