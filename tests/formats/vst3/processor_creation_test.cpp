// The creation function linked from its pieces, with a seam in the allocator so that a
// construction can fail as it would when memory runs out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "formats/vst3/create_processor_instance.h"
#include "formats/vst3/get_plugin_factory.h"
#include "formats/vst3/processor_class_info.h"
#include "plugin/talvik_quorvel.h"
#include "testing/allocation_seam.h"

namespace
{

using namespace Steinberg;

TEST(ProcessorCreationTest, AFailedConstructionGivesNoInterfaceAndTheNextCreationWorks)
{
  // The factory function is linked into this test rather than loaded from the module.
  IPluginFactory* factory = GetPluginFactory();
  TUID classId;
  ProcessorClassId().toTUID(classId);

  // Arms the seam for the next allocation of the plug-in's size, so the construction inside
  // createInstance fails there.
  talvik::testing::FailNextAllocationOfSize(sizeof(TalvikQuorvel));
  void* made = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(classId, Vst::IAudioProcessor::iid.data(), &made), kNoInterface);
  EXPECT_EQ(made, nullptr);
  EXPECT_FALSE(talvik::testing::AllocationFailureArmed());  // the seam was reached

  // The seam has been spent, so the same call now succeeds.
  ASSERT_EQ(factory->createInstance(classId, Vst::IAudioProcessor::iid.data(), &made), kResultOk);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<Vst::IAudioProcessor*>(made)->release(), 0u);
  EXPECT_EQ(factory->release(), 0u);
}

TEST(ProcessorCreationTest, TheCreationFunctionGivesTheAudioProcessorWithItsOneReference)
{
  FUnknown* made = CreateProcessorInstance(nullptr);
  ASSERT_NE(made, nullptr);
  void* processor = nullptr;
  ASSERT_EQ(made->queryInterface(Vst::IAudioProcessor::iid.data(), &processor), kResultOk);
  // The query returns the very pointer it was called on and adds a reference, so the two releases
  // give 1 and then 0.
  EXPECT_EQ(processor, static_cast<void*>(made));
  EXPECT_EQ(made->release(), 1u);
  EXPECT_EQ(made->release(), 0u);

  // Called without a factory, a failed construction comes back as null.
  talvik::testing::FailNextAllocationOfSize(sizeof(TalvikQuorvel));
  EXPECT_EQ(CreateProcessorInstance(nullptr), nullptr);
}

TEST(ProcessorClassInfoTest, FillingZeroesTheRecordAndLeavesTextsThatAreNotGivenEmpty)
{
  PClassInfo2 info;
  // A 0x5A fill makes any byte that FillProcessorClassInfo skips visible.
  std::memset(&info, 0x5A, sizeof info);
  const TUID classId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::string longName(100, 'n');
  // Null for subcategories, vendor and SDK version, so those fields must come out empty.
  FillProcessorClassInfo(info, classId, 3, "Cat", longName.c_str(), 7, nullptr, nullptr, "1", nullptr);

  EXPECT_EQ(std::memcmp(info.cid, classId, 16), 0);
  EXPECT_EQ(info.cardinality, 3);
  EXPECT_STREQ(info.category, "Cat");
  EXPECT_EQ(std::string(info.name), std::string(63, 'n'));  // cut to keep its zero byte
  EXPECT_EQ(info.classFlags, 7u);
  EXPECT_STREQ(info.version, "1");
  for (const char* field : {info.subCategories, info.vendor, info.sdkVersion})
    EXPECT_EQ(field[0], 0);
  // The last byte of these fields is zero, showing the whole record was cleared and not only the
  // first byte of each text.
  EXPECT_EQ(info.category[31], 0);
  EXPECT_EQ(info.sdkVersion[63], 0);
}

} // namespace
