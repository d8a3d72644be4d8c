/*
 * Pins how cell_of rounds: pixel -1 gives cell 0, not -1.
 */
#include <gtest/gtest.h>
#include "core/state.h"
TEST(cells, pixel_to_cell_truncates_toward_zero) {
    EXPECT_EQ(cell_of(-1), 0);
    EXPECT_EQ(cell_of(31), 0);
    EXPECT_EQ(cell_of(-32), -1);
    EXPECT_EQ(cell_of(32), 1);
}
