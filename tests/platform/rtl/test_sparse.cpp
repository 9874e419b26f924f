// The one-word members of an object with many of them: a handler and a text
// behave as the std::function and std::string they stand for, copies own
// their own, and an empty one holds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/handler.h"
#include "platform/rtl/sparse_text.h"

namespace {

TEST(SparseMembers, AHandlerIsAssignedCalledCopiedAndClearedAsAFunction) {
    rtl::Handler<int(int)> h;
    EXPECT_FALSE(h);
    EXPECT_THROW(h(1), std::bad_function_call);
    int calls = 0;
    h = [&](int v) { return v + ++calls; };
    ASSERT_TRUE(h);
    EXPECT_EQ(h(10), 11);
    rtl::Handler<int(int)> copy = h;
    EXPECT_EQ(copy(10), 12);  // the same callable, copied
    h = nullptr;
    EXPECT_FALSE(h);
    EXPECT_TRUE(copy);
    h = std::function<int(int)>();  // an empty function leaves it empty
    EXPECT_FALSE(h);
}

TEST(SparseMembers, ATextReadsAsItsStringAndAnEmptyOneHoldsNothing) {
    rtl::SparseText t;
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.str(), "");
    t = "Sim;Não";
    EXPECT_FALSE(t.empty());
    EXPECT_EQ(t.find(';'), 3u);
    EXPECT_EQ(t.substr(4), "Não");
    EXPECT_TRUE(t == "Sim;Não");
    const std::string& asString = t;
    EXPECT_EQ(asString + "!", "Sim;Não!");
    rtl::SparseText copy = t;
    t = std::string();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(copy.str(), "Sim;Não");
    copy = t;
    EXPECT_TRUE(copy.empty());
}

}  // namespace
