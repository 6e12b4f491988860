/*
 * Checks that a UniqueResource owner closes its value exactly once, across scope exit, moves, put
 * and release. Most tests own plain integers whose traits count closes in a global array, which
 * the fixture clears before each test. The last tests use UniqueSnapshotHandle with a real event
 * handle and with INVALID_HANDLE_VALUE.
 */
#include "framework/unique_resource.h"

#include <gtest/gtest.h>

namespace {

// Counts closes per value, so each test sees exactly which values were released and how often.
int g_closes[4];

struct CountingTraits {
    using Type = int;
    static Type Empty() { return 0; }
    // The value doubles as the array index, so tests may own only 0 to 3; slot 0 would reveal a
    // close of the empty value.
    static void Close(Type value) { ++g_closes[value]; }
};
using Counted = UniqueResource<CountingTraits>;

class UniqueResourceTest : public testing::Test {
protected:
    void SetUp() override { std::fill(std::begin(g_closes), std::end(g_closes), 0); }
};

TEST_F(UniqueResourceTest, ClosesOnceWhenLeavingScope)
{
    {
        Counted owner(1);
    }
    EXPECT_EQ(g_closes[1], 1);
}

TEST_F(UniqueResourceTest, EmptyOwnerClosesNothing)
{
    {
        Counted owner;
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(g_closes[0], 0);
}

TEST_F(UniqueResourceTest, MovedFromOwnerIsEmptyAndTheValueClosesOnce)
{
    {
        Counted first(1);
        Counted second(std::move(first));
        EXPECT_FALSE(first); // NOLINT(bugprone-use-after-move): what a move leaves is the point
        EXPECT_EQ(second.get(), 1);
        Counted third(2);
        third = std::move(second); // releases 2, takes 1
        EXPECT_EQ(g_closes[2], 1);
        EXPECT_EQ(g_closes[1], 0);
    }
    EXPECT_EQ(g_closes[1], 1);
    EXPECT_EQ(g_closes[2], 1);
}

TEST_F(UniqueResourceTest, PutFreesTheOldValueFirst)
{
    Counted owner(1);
    *owner.put() = 2;
    EXPECT_EQ(g_closes[1], 1);
    EXPECT_EQ(owner.get(), 2);
}

TEST_F(UniqueResourceTest, ReleaseHandsOverWithoutClosing)
{
    {
        Counted owner(3);
        EXPECT_EQ(owner.release(), 3);
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(g_closes[3], 0);
}

TEST(UniqueSnapshotHandleTest, ClosesTheRealHandle)
{
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    DWORD flags = 0;
    {
        UniqueSnapshotHandle owner(raw);
        EXPECT_TRUE(GetHandleInformation(raw, &flags));
    }
    // The query fails once the handle is closed; nothing in between opens another handle that
    // could take over its value.
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

TEST(UniqueSnapshotHandleTest, InvalidHandleValueIsEmpty)
{
    UniqueSnapshotHandle owner(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(owner);
}

} // namespace
