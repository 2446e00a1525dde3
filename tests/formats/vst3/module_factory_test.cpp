// The module as a host meets it: loaded with dlopen, reached only through its entry.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/vst3_sdk/iaudio_processor.h"
#include "platform/vst3_sdk/icomponent.h"
#include "platform/vst3_sdk/iedit_controller.h"
#include "platform/vst3_sdk/iplugin_factory.h"

namespace
{

using namespace Steinberg;
using GetFactoryFunction = IPluginFactory* (*)();

// {F2AEE70D-00DE-4F4E-546C-566B7A546D67} as Linux hosts store it: each word most
// significant byte first.
const std::array<unsigned char, 16> kClassIdBytes = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                     0x54, 0x6C, 0x56, 0x6B, 0x7A, 0x54, 0x6D, 0x67};

// Every byte of the field from the text's end on is zero.
template <size_t N>
void ExpectText(const char (&field)[N], const std::string& text)
{
  // The text must leave room for at least one byte after it, or the zero-tail check below would
  // have nothing to examine.
  ASSERT_LT(text.size(), N);
  EXPECT_EQ(std::string(field, text.size()), text);
  // The whole tail is checked, not just the terminator, because the callers fill the records with
  // 0xAA first. Any byte the factory leaves unwritten still shows that pattern.
  EXPECT_TRUE(std::all_of(field + text.size(), field + N, [](char byte) { return byte == 0; }))
    << "bytes after \"" << text << "\"";
}

class ModuleFactoryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than partway
    // through a test. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    module = dlopen(TALVIK_VST3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // The only export the factory tests look up; everything else is reached through the interface
    // it returns.
    getPluginFactory = reinterpret_cast<GetFactoryFunction>(dlsym(module, "GetPluginFactory"));
    ASSERT_NE(getPluginFactory, nullptr);
  }
  // Each test releases every reference it took before this runs.
  void TearDown() override { dlclose(module); }

  // The count after one more reference: one more than the count it had.
  static uint32 ReferenceCount(IPluginFactory* factory)
  {
    // addRef returns the count after the increment, so subtracting one gives the count before it,
    // and release puts the count back. With one holder, addRef gives 2 and this returns 1.
    const uint32 count = factory->addRef() - 1;
    factory->release();
    return count;
  }

  void* module = nullptr;
  GetFactoryFunction getPluginFactory = nullptr;
};

TEST_F(ModuleFactoryTest, TheFirstCallGivesTheVendorAndExactlyOneClass)
{
  IPluginFactory* factory = getPluginFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(ReferenceCount(factory), 1u);

  PFactoryInfo vendor;
  // A non-zero fill, so ExpectText can tell zeros the factory wrote from bytes it never touched.
  std::memset(&vendor, 0xAA, sizeof vendor);
  ASSERT_EQ(factory->getFactoryInfo(&vendor), kResultOk);
  ExpectText(vendor.vendor, "Talvik");
  ExpectText(vendor.url, "https://talvik.example");
  ExpectText(vendor.email, "support@talvik.example");
  EXPECT_EQ(vendor.flags, 16);

  ASSERT_EQ(factory->countClasses(), 1);
  void* found = nullptr;
  // A successful query adds a reference, which is released at the end before the factory's own
  // last release.
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.data(), &found), kResultOk);
  auto* factory2 = static_cast<IPluginFactory2*>(found);
  PClassInfo2 info;
  std::memset(&info, 0xAA, sizeof info);
  ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
  // The class ID comes back in the byte order of the table above.
  EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes.data(), 16), 0);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  ExpectText(info.category, "Audio Module Class");
  ExpectText(info.name, "TalvikQuorvel");
  EXPECT_EQ(info.classFlags, 2u);
  ExpectText(info.subCategories, "Fx|Saturation");
  ExpectText(info.vendor, "");
  ExpectText(info.version, "2.0.0");
  ExpectText(info.sdkVersion, "VST 3.7.7");
  // Index 1 is past the only class, so the call is refused with kInvalidArgument.
  EXPECT_EQ(factory2->getClassInfo2(1, &info), kInvalidArgument);

  factory2->release();
  // With the queried interface already released, only the getPluginFactory reference is left, so
  // this release reaches zero.
  EXPECT_EQ(factory->release(), 0u);
}

TEST_F(ModuleFactoryTest, TheClassTextsComeAsUtf16Too)
{
  IPluginFactory* factory = getPluginFactory();
  void* found = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.data(), &found), kResultOk);
  auto* factory3 = static_cast<IPluginFactory3*>(found);
  // Value-initialized rather than filled with 0xAA, because these checks read the UTF-16 texts
  // only up to their terminators.
  PClassInfoW info{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes.data(), 16), 0);
  EXPECT_EQ(std::u16string(info.name), u"TalvikQuorvel");
  EXPECT_EQ(std::u16string(info.vendor), u"");
  EXPECT_EQ(std::u16string(info.version), u"2.0.0");
  EXPECT_EQ(std::u16string(info.sdkVersion), u"VST 3.7.7");
  factory3->release();
  EXPECT_EQ(factory->release(), 0u);
}

TEST_F(ModuleFactoryTest, ASecondCallGivesTheSameFactoryWithOneMoreReference)
{
  IPluginFactory* first = getPluginFactory();
  IPluginFactory* second = getPluginFactory();
  // A second call returns the same object and adds a reference instead of making a new factory.
  EXPECT_EQ(second, first);
  EXPECT_EQ(ReferenceCount(first), 2u);
  EXPECT_EQ(first->countClasses(), 1);
  // release returns the count that is left, so the two releases step 2 to 1 to 0.
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);
}

TEST_F(ModuleFactoryTest, AfterEveryReferenceIsReleasedTheNextCallMakesANewFactory)
{
  IPluginFactory* first = getPluginFactory();
  // The only reference is dropped to zero, so the next call must not hand that object back.
  ASSERT_EQ(first->release(), 0u);

  IPluginFactory* next = getPluginFactory();
  ASSERT_NE(next, nullptr);
  // A fresh count: the released factory was not handed out again.
  EXPECT_EQ(ReferenceCount(next), 1u);
  EXPECT_EQ(next->countClasses(), 1);
  PClassInfo info{};
  // The plain PClassInfo call gives the same class ID and name as the extended ones.
  ASSERT_EQ(next->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes.data(), 16), 0);
  EXPECT_STREQ(info.name, "TalvikQuorvel");
  EXPECT_EQ(next->release(), 0u);
}

TEST_F(ModuleFactoryTest, TwoThreadsCallingFirstAtOnceShareOneFactory)
{
  // A spin barrier: each thread counts itself in and waits for the other, so the two calls to
  // getPluginFactory start as close together as possible.
  std::atomic<int> ready{0};
  IPluginFactory* got[2] = {};
  auto call = [&](int slot) {
    ++ready;
    while (ready.load() < 2)
    {
    }
    got[slot] = getPluginFactory();
  };
  std::thread first(call, 0);
  std::thread second(call, 1);
  first.join();
  second.join();

  ASSERT_NE(got[0], nullptr);
  // One object with two references, one per call, so a race neither makes a second factory nor
  // loses a count.
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->countClasses(), 1);
  EXPECT_EQ(ReferenceCount(got[0]), 2u);
  got[1]->release();
  EXPECT_EQ(got[0]->release(), 0u);
}

TEST_F(ModuleFactoryTest, EachCreationMakesANewPluginObject)
{
  IPluginFactory* factory = getPluginFactory();
  // createInstance takes the class ID as a char pointer to the 16 raw bytes.
  const char* classId = reinterpret_cast<const char*>(kClassIdBytes.data());
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(factory->createInstance(classId, Vst::IAudioProcessor::iid.data(), &first), kResultOk);
  ASSERT_EQ(factory->createInstance(classId, Vst::IAudioProcessor::iid.data(), &second), kResultOk);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);

  // The audio processor of a single component that is its own edit controller.
  auto* processor = static_cast<Vst::IAudioProcessor*>(first);
  EXPECT_EQ(processor->canProcessSampleSize(Vst::kSample64), kResultTrue);
  // The same object answers for the component and the edit controller. Each successful query adds
  // a reference, which is released straight after, so the count goes back to one.
  for (const InterfaceId& id : {Vst::IComponent::iid, Vst::IEditController::iid})
  {
    void* face = nullptr;
    ASSERT_EQ(processor->queryInterface(id.data(), &face), kResultOk);
    processor->release();
  }

  // The host's last release destroys each object.
  EXPECT_EQ(static_cast<Vst::IAudioProcessor*>(second)->release(), 0u);
  // After the loop only the reference from createInstance remains, so one release reaches zero.
  EXPECT_EQ(processor->release(), 0u);
  EXPECT_EQ(factory->release(), 0u);
}

TEST_F(ModuleFactoryTest, WhatTheModuleCannotMakeGetsNoInterface)
{
  IPluginFactory* factory = getPluginFactory();
  const char* classId = reinterpret_cast<const char*>(kClassIdBytes.data());
  // The same words as the class ID except the last, which is one higher, so a match on part of the
  // ID would be caught.
  const InterfaceId otherClass = MakeInterfaceId(0xF2AEE70D, 0x00DE4F4E, 0x546C566B, 0x7A546D68);
  const InterfaceId unknownInterface = MakeInterfaceId(1, 2, 3, 4);

  // A non-null start value shows that a refused creation writes null into the output rather than
  // leaving it alone.
  void* made = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->createInstance(otherClass.data(), Vst::IAudioProcessor::iid.data(), &made), kNoInterface);
  EXPECT_EQ(made, nullptr);
  made = reinterpret_cast<void*>(0x1);
  // The right class, asked for an interface it does not have, is refused the same way.
  EXPECT_EQ(factory->createInstance(classId, unknownInterface.data(), &made), kNoInterface);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(factory->release(), 0u);
}

TEST_F(ModuleFactoryTest, EntriesAndExitsBalanceUnderBothNames)
{
  using ModuleEntryFunction = bool (*)(void*);
  using EntryFunction = bool (*)();
  // The test mixes the two pairs of names to show they share one entry count.
  auto moduleEntry = reinterpret_cast<ModuleEntryFunction>(dlsym(module, "ModuleEntry"));
  auto moduleExit = reinterpret_cast<EntryFunction>(dlsym(module, "ModuleExit"));
  auto initDll = reinterpret_cast<EntryFunction>(dlsym(module, "InitDll"));
  auto exitDll = reinterpret_cast<EntryFunction>(dlsym(module, "ExitDll"));
  ASSERT_NE(moduleEntry, nullptr);
  ASSERT_NE(moduleExit, nullptr);
  ASSERT_NE(initDll, nullptr);
  ASSERT_NE(exitDll, nullptr);
  // A scan and an instance: the module entered twice, left twice.
  EXPECT_TRUE(moduleEntry(module));
  EXPECT_TRUE(initDll());
  EXPECT_TRUE(moduleExit());
  EXPECT_TRUE(exitDll());
  // After two entries and two exits the count is back where it started, so one more exit has
  // nothing to balance and fails.
  EXPECT_FALSE(moduleExit());
}

} // namespace
