/*
 * Checks CPluginFactory with a counting test object. Classes registered with a record and a create
 * function are made on request, and each failure answers kNoInterface with a null out-pointer.
 * Records are kept as copies and handed out in both narrow and UTF-16 form, and the factory
 * answers all four factory interfaces on itself. Through the shared gLiveObjects, TearDown
 * requires that the test's factory dies on its last release and that no counted object outlives
 * the test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/vst3_sdk/fuid.h"
#include "platform/vst3_sdk/plugin_factory.h"
#include "tests/platform/vst3_sdk/counted_object.h"

namespace
{

using namespace Steinberg;

// Shared by every CountedObject made here; TearDown checks that it is back at zero, so each test
// must release everything it makes.
std::atomic<int> gLiveObjects{0};

FUnknown* MakeCountedObject(void*)
{
  return new talvik::testing::CountedObject(gLiveObjects);
}

FUnknown* MakeNothing(void*)
{
  return nullptr;
}

// A create function that takes a context: it counts its calls through the int given at
// registration, so the test can tell how many objects were attempted.
FUnknown* RecordContext(void* context)
{
  *static_cast<int*>(context) += 1;
  return MakeCountedObject(nullptr);
}

// Builds a class record for many instances with a fixed category, flags and version; only the ID
// and the name vary.
PClassInfo2 ClassRecord(const FUID& id, const char* name)
{
  PClassInfo2 info{};
  id.toTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  std::strcpy(info.category, "Audio Module Class");
  std::strcpy(info.name, name);
  info.classFlags = kSimpleModeSupported;
  std::strcpy(info.version, "1.0");
  return info;
}

class PluginFactoryTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // The factory starts with one reference, held by the fixture, so this release must return 0.
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(gLiveObjects.load(), 0);
  }

  const FUID classId{1, 2, 3, 4};
  CPluginFactory* factory = new CPluginFactory(PFactoryInfo{"Maker", "https://maker.example", "", 0});
};

TEST_F(PluginFactoryTest, MakesTheRegisteredClassAndHandsTheObjectToTheCaller)
{
  const PClassInfo2 record = ClassRecord(classId, "One");
  ASSERT_TRUE(factory->registerClass(&record, MakeCountedObject));

  void* made = nullptr;
  ASSERT_EQ(factory->createInstance(classId.data(), FUnknown::iid.data(), &made), kResultOk);
  ASSERT_NE(made, nullptr);
  // Exactly one counted object exists after creation, and the factory keeps no extra reference to
  // it.
  EXPECT_EQ(gLiveObjects.load(), 1);
  // The caller's reference is the only one left.
  EXPECT_EQ(static_cast<FUnknown*>(made)->release(), 0u);
}

TEST_F(PluginFactoryTest, AnswersWhatItCannotMakeWithNoInterface)
{
  int contextCalls = 0;
  const FUID failing{9, 9, 9, 9};
  const PClassInfo2 record = ClassRecord(classId, "One");
  const PClassInfo2 failingRecord = ClassRecord(failing, "Failing");
  factory->registerClass(&record, RecordContext, &contextCalls);
  factory->registerClass(&failingRecord, MakeNothing);
  const FUID unknownClass{5, 6, 7, 8};
  const InterfaceId unknownInterface = MakeInterfaceId(1, 1, 1, 1);

  struct Case
  {
    const char* what;
    FIDString classId;
    FIDString interfaceId;
  };
  const Case cases[] = {
    {"unknown class", unknownClass.data(), FUnknown::iid.data()},
    {"interface the object lacks", classId.data(), unknownInterface.data()},
    {"construction that fails", failing.data(), FUnknown::iid.data()},
  };
  for (const Case& c : cases)
  {
    // made starts non-null so the test can see that createInstance writes nullptr on each failure.
    void* made = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(c.classId, c.interfaceId, &made), kNoInterface) << c.what;
    EXPECT_EQ(made, nullptr) << c.what;
  }
  // The object made for the missing interface was released again.
  EXPECT_EQ(contextCalls, 1);
  EXPECT_EQ(gLiveObjects.load(), 0);
}

TEST_F(PluginFactoryTest, GivesCopiesOfItsRecordsWithUtf16Texts)
{
  PClassInfo2 record = ClassRecord(classId, "Überdrive");
  factory->registerClass(&record, MakeCountedObject);
  std::memset(&record, 0xFF, sizeof record);  // the factory keeps its own copy

  PFactoryInfo vendor{};
  ASSERT_EQ(factory->getFactoryInfo(&vendor), kResultOk);
  EXPECT_STREQ(vendor.vendor, "Maker");
  EXPECT_EQ(factory->countClasses(), 1);

  PClassInfo2 full{};
  ASSERT_EQ(factory->getClassInfo2(0, &full), kResultOk);
  EXPECT_STREQ(full.name, "Überdrive");
  PClassInfo brief{};
  ASSERT_EQ(factory->getClassInfo(0, &brief), kResultOk);
  // getClassInfo's fields must match the first bytes of the PClassInfo2 record, byte for byte.
  EXPECT_EQ(std::memcmp(&brief, &full, sizeof brief), 0);

  PClassInfoW wide{};
  // name and version come back converted from UTF-8; the record's vendor was left empty, so the
  // wide vendor starts with 0, while category stays narrow.
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(std::u16string(wide.name), u"Überdrive");
  EXPECT_EQ(std::u16string(wide.version), u"1.0");
  EXPECT_EQ(wide.vendor[0], 0);
  EXPECT_STREQ(wide.category, "Audio Module Class");

  // Only index 0 exists, so 1 and -1 are both out of range.
  EXPECT_EQ(factory->getClassInfo2(1, &full), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(-1, &full), kInvalidArgument);
}

TEST_F(PluginFactoryTest, OffersEachFactoryInterfaceOfTheSameObject)
{
  // Every query returns the same object with one reference added, which must be released again to
  // leave TearDown only the fixture's reference.
  for (const InterfaceId& id : {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid})
  {
    void* found = nullptr;
    ASSERT_EQ(factory->queryInterface(id.data(), &found), kResultOk);
    EXPECT_EQ(static_cast<IPluginFactory3*>(found), factory);
    factory->release();
  }
}

// Publishes one factory under PluginFactoryGuard's lock. Releasing a different factory to zero
// leaves gPluginFactory alone, while releasing the published one to zero resets it to nullptr.
TEST(PublishedFactoryTest, ALastReleaseClearsThePublishedPointerOnlyWhenItIsThatFactory)
{
  auto* published = new CPluginFactory(PFactoryInfo{});
  auto* other = new CPluginFactory(PFactoryInfo{});
  {
    std::lock_guard<std::mutex> guard(PluginFactoryGuard());
    gPluginFactory = published;
  }
  EXPECT_EQ(other->release(), 0u);
  EXPECT_EQ(gPluginFactory, published);

  EXPECT_EQ(published->release(), 0u);
  EXPECT_EQ(gPluginFactory, nullptr);
}

} // namespace
