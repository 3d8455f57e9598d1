/*
 * Calls the shared helpers directly, with no world or scene, and pins their results at the edges:
 * wrapping at 32 bits, text forms of numbers and lists, vehicle predicates and the level table.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/shared/level_table.h"
#include "game/shared/numbers.h"
#include "game/shared/vehicle_numbers.h"

namespace {

TEST(Numbers, WrapLikeThirtyTwoBitCounters) {
  EXPECT_EQ(numbers::wrap_add(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(numbers::wrap_add(INT_MIN, -1), INT_MAX);
  // 2^30 times 2 is 2^31, one past INT_MAX, so it lands on INT_MIN; times 4 is 2^32, whose low 32
  // bits are zero.
  EXPECT_EQ(numbers::wrap_mul(1 << 30, 2), INT_MIN);
  EXPECT_EQ(numbers::wrap_mul(1 << 30, 4), 0);
  EXPECT_EQ(numbers::wrap_add(500, 500), 1000);
}

TEST(Numbers, TextForms) {
  struct Case {
    // LLONG_MIN has no positive counterpart, so its sign cannot be split off by plain negation.
    long long value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12500, "12,500"}, {-1000, "-1,000"}, {1234567, "1,234,567"},
               {LLONG_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(numbers::with_thousands(c.value), c.text) << c.value;
  EXPECT_EQ(numbers::one_decimal(0.25f), "0.3");
  EXPECT_EQ(numbers::one_decimal(0.9f), "0.9");
  EXPECT_EQ(numbers::one_decimal(-0.04f), "0.0");
  EXPECT_EQ(numbers::list_text({"a(Clone)", "b"}), "[a(Clone), b]");
  EXPECT_EQ(numbers::list_text({}), "[]");
}

TEST(Vehicles, CraftAndLocks) {
  for (int n = 0; n < vehicles::count; ++n) EXPECT_EQ(vehicles::is_craft(n), n == 4 || n == 8 || n == 9) << n;
  EXPECT_TRUE(vehicles::is_unlocked(0, 0));
  EXPECT_FALSE(vehicles::is_unlocked(3, 0));
  // A 1 unlocks vehicle 3 while a 2 does not; vehicle 0 passes even with 0.
  EXPECT_FALSE(vehicles::is_unlocked(3, 2));
  EXPECT_TRUE(vehicles::is_unlocked(3, 1));
}

TEST(Levels, TableByVehicleNumber) {
  EXPECT_EQ(levels::level_for(3)->path, "Levels/BusLevel");
  EXPECT_EQ(levels::level_for(9)->path, "Levels/JetLevel");
  EXPECT_EQ(levels::level_for(10), nullptr);
  EXPECT_EQ(levels::level_for(-1), nullptr);
  EXPECT_FALSE(levels::level_for(5)->camera.has_value());
  EXPECT_TRUE(levels::level_for(2)->camera->before_spawn);
  EXPECT_EQ(levels::level_for(0)->marked_children, (std::vector<int>{1, 2, 3}));
}

}  // namespace
