// Where the minimised main dialog draws its icon: centred, in signed arithmetic.
#include "dialogs/main_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(MinimizedIconOffsetTest, CentresInSignedArithmeticTruncatingTowardZero)
{
    const struct {
        const char* name;
        int clientExtent;
        int expected;
    } cases[] = {
        {"even client width", 100, 34},
        {"odd client width", 101, 35},
        {"no client area: -31 / 2 is -15, not -16", 0, -15},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MinimizedIconOffset(row.clientExtent, 32), row.expected);
    }
}

} // namespace
