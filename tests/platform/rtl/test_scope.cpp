// The scope guards: the undo runs on every way out, once, and an undo that
// fails while an error is already leaving never hides that error.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/scope.h"

namespace {

TEST(ScopeGuards, UndoRunsOnReturnAndOnErrorButNotWhenReleased) {
    int undone = 0;
    auto work = [&](bool fail, bool release) {
        rtl::ScopeExit undo([&] { ++undone; });
        if (fail) throw std::runtime_error("step failed");
        if (release) undo.Release();
    };
    work(false, false);
    EXPECT_EQ(undone, 1);
    EXPECT_THROW(work(true, false), std::runtime_error);
    EXPECT_EQ(undone, 2);
    work(false, true);
    EXPECT_EQ(undone, 2);
}

TEST(ScopeGuards, AFailingUndoRaisesOnlyWhenNoErrorIsLeaving) {
    auto undoFails = [](bool stepFails) {
        rtl::ScopeExit undo([] { throw std::logic_error("undo failed"); });
        if (stepFails) throw std::runtime_error("step failed");
    };
    EXPECT_THROW(undoFails(false), std::logic_error);
    try {
        undoFails(true);
        FAIL() << "the step's error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "step failed");
    }
}

TEST(ScopeGuards, AFailureUndoRunsOnlyWhenAnErrorLeavesAndKeepsThatError) {
    int undone = 0;
    auto work = [&](bool fail, bool undoFails) {
        rtl::ScopeFail undo([&] {
            ++undone;
            if (undoFails) throw std::logic_error("undo failed");
        });
        if (fail) throw std::runtime_error("step failed");
    };
    work(false, false);
    work(false, true);
    EXPECT_EQ(undone, 0);  // a normal way out keeps the work
    EXPECT_THROW(work(true, false), std::runtime_error);
    EXPECT_EQ(undone, 1);
    try {
        work(true, true);
        FAIL() << "the step's error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "step failed");
    }
    EXPECT_EQ(undone, 2);
    // Made while another error is already leaving (an undo of an outer
    // guard), it still tells its own scope's way out.
    bool innerUndone = false;
    try {
        rtl::ScopeExit outer([&] {
            rtl::ScopeFail inner([&] { innerUndone = true; });
        });
        throw std::runtime_error("outer step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(innerUndone);
}

TEST(ScopeGuards, RestorePutsTheOldValueBackEvenOnError) {
    bool busy = false;
    std::string mode = "browse";
    try {
        rtl::Restore b(busy, true);
        rtl::Restore m(mode);
        mode = "edit";
        EXPECT_TRUE(busy);
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(busy);
    EXPECT_EQ(mode, "browse");
    {
        // Nested, as a handler that runs the loop again: the inner one leaves
        // the outer value in place.
        rtl::Restore outer(busy, true);
        {
            rtl::Restore inner(busy, true);
        }
        EXPECT_TRUE(busy);
    }
    EXPECT_FALSE(busy);
}

}  // namespace
