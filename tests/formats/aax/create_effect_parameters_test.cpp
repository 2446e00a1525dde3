/*
 * Checks that CreateEffectParameters gives a new plug-in object on each call, reached through its
 * AAX parameters interface. The module's live-object count must rise by one per object and fall
 * back once each object is released. A forced allocation failure must give null, and the call
 * after it must still work.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "formats/aax/create_effect_parameters.h"
#include "platform/aax_sdk/aax_module_object.h"
#include "plugin/talvik_quorvel.h"
#include "testing/allocation_seam.h"

namespace
{

TEST(CreateEffectParametersTest, EachCallMakesItsOwnPlugInObjectAndGivesItsAAXPart)
{
  const int before = AAX_CModuleObject::LiveCount();
  AAX_IEffectParameters* first = talvik::aax::CreateEffectParameters();
  AAX_IEffectParameters* second = talvik::aax::CreateEffectParameters();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);

  auto* plugin = dynamic_cast<TalvikQuorvel*>(first);
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(dynamic_cast<TalvikQuorvel*>(second), plugin);
  // The returned pointer must be exactly the plug-in's AAX_CIPlugParameters base.
  EXPECT_EQ(static_cast<iplug::AAX_CIPlugParameters*>(plugin), first);
  // The editor object finds the plug-in object by this cast.
  EXPECT_EQ(dynamic_cast<iplug::IPlugAAX*>(first), static_cast<iplug::IPlugAAX*>(plugin));
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before + 2);

  // Release returns 0 for each object, since each holds only its own reference; LiveCount then
  // returns to its starting value.
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before);
}

TEST(CreateEffectParametersTest, AFailedConstructionGivesNothingAndTheNextWorks)
{
  // Only the next allocation of the plug-in's exact size fails, so the factory's construction is
  // what meets the failure.
  talvik::testing::FailNextAllocationOfSize(sizeof(TalvikQuorvel));
  EXPECT_EQ(talvik::aax::CreateEffectParameters(), nullptr);
  AAX_IEffectParameters* made = talvik::aax::CreateEffectParameters();
  ASSERT_NE(made, nullptr);
  made->Release();
}

} // namespace
