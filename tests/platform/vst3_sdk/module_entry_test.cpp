/*
 * Checks that ExitDll succeeds once for each earlier InitDll and fails when there is none left to
 * balance.
 */
#include <gtest/gtest.h>

#include "platform/vst3_sdk/module_entry.h"

namespace
{

TEST(ModuleEntryTest, ExitBalancesEachInitAndRefusesOneTooMany)
{
  EXPECT_FALSE(ExitDll());
  EXPECT_TRUE(InitDll());
  EXPECT_TRUE(InitDll());
  EXPECT_TRUE(ExitDll());
  EXPECT_TRUE(ExitDll());
  EXPECT_FALSE(ExitDll());
}

} // namespace
