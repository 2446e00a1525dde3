/*
 * Checks small helpers of the AAX layer: the mapping from channel counts to stem formats and back,
 * the error type that carries a failing result, the assert hook that forwards to host services
 * only while some are set, and the module object's reference and live-object counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/aax_sdk/aax_host_services.h"
#include "platform/aax_sdk/aax_module_object.h"
#include "platform/aax_sdk/aax_result_error.h"
#include "platform/aax_sdk/aax_stem_format.h"
#include "tools/aax_host/recording_host_services.h"

namespace
{

TEST(StemFormatTest, EachChannelCountHasItsLayout)
{
  const struct
  {
    int channels;
    uint32_t format;
  } cases[] = {
    {1, 0x00000001}, {2, 0x00010002}, {3, 0x00020003}, {4, 0x000E0004}, {5, 0x00050005},
    {6, 0x00060006}, {7, 0x000B0007}, {8, 0x000C0008}, {9, 0x00120009}, {10, 0x000D000A},
    {11, 0xFF9C0000}, {12, 0xFF9C0000}, {15, 0xFF9C0000}, {16, 0x00130010}, {17, 0xFF9C0000},
    {0, 0xFF9C0000}, {-1, 0xFF9C0000}, {1000, 0xFF9C0000},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.channels);
    const AAX_EStemFormat format = AAX_StemFormatForChannelCount(c.channels);
    EXPECT_EQ(static_cast<uint32_t>(format), c.format);
    // Only counts with a layout map back. AAX_eStemFormat_None has a channel count of zero
    // instead, and it is what zero, negative, unlisted and very large counts all give.
    if (format != AAX_eStemFormat_None)
    {
      EXPECT_EQ(AAX_StemFormatChannelCount(format), c.channels);
    }
  }
  EXPECT_EQ(AAX_StemFormatChannelCount(AAX_eStemFormat_None), 0);
}

TEST(ResultErrorTest, CarriesTheFailingResult)
{
  EXPECT_NO_THROW(AAX_ThrowOnFailure(AAX_SUCCESS));
  try
  {
    AAX_ThrowOnFailure(AAX_ERROR_INVALID_CHUNK_ID);
    FAIL() << "no error raised";
  }
  catch (const AAX_ResultError& error)
  {
    EXPECT_EQ(error.Result(), -20007);
    EXPECT_STREQ(error.what(), "AAX result -20007");
  }
}

TEST(HostAssertTest, ReachesTheHostsAssertServiceOnlyWhenThereIsOne)
{
  HostAssert("nowhere.cpp", 1, "nothing", 0);  // no services: nothing happens

  talvik::aax_host::RecordingHostServices services;
  // Services are installed only around the second call, so exactly that one assert reaches the
  // recorder, with its file, line, condition and option.
  AAX_SetHostServices(&services);
  HostAssert("describe.cpp", 42, "err == AAX_SUCCESS", 1);
  AAX_SetHostServices(nullptr);
  HostAssert("describe.cpp", 43, "after", 1);

  const auto asserts = services.Asserts();
  ASSERT_EQ(asserts.size(), 1u);
  EXPECT_EQ(asserts[0].file, "describe.cpp");
  EXPECT_EQ(asserts[0].line, 42);
  EXPECT_EQ(asserts[0].condition, "err == AAX_SUCCESS");
  EXPECT_EQ(asserts[0].option, 1);
}

TEST(ModuleObjectTest, CountsReferencesAndLiveObjects)
{
  // Compared with the count taken before the block rather than with an absolute number, so objects
  // alive elsewhere in the program do not affect the result.
  const int before = AAX_CModuleObject::LiveCount();
  {
    AAX_CModuleObject object;
    EXPECT_EQ(AAX_CModuleObject::LiveCount(), before + 1);
    // A new object holds one reference, so adding one gives two and two releases bring it to zero.
    // The live count is checked again only after the block ends.
    EXPECT_EQ(object.AddReference(), 2u);
    EXPECT_EQ(object.Release(), 1u);
    EXPECT_EQ(object.Release(), 0u);
  }
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before);
}

} // namespace
