#include <gtest/gtest.h>
#include "rules/Board.h"
using namespace torvanel;
TEST(Board, Smoke) { EXPECT_EQ(RotateCellDoors(1, true), 2); }
