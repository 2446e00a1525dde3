#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "tests/plugin/plugin_fixture.h"

// Test-only allocation seam: the plug-in object is the only allocation of its size, so
// arming it makes that allocation fail or pause, as a failing or slow construction would.
namespace
{
std::atomic<bool> gFailPluginAllocation{false};
std::atomic<bool> gPausePluginAllocation{false};
std::atomic<bool> gPluginAllocationPaused{false};
std::atomic<bool> gResumePluginAllocation{false};
} // namespace

void* operator new(std::size_t size)
{
  if (size == sizeof(TalvikQuorvel))
  {
    if (gFailPluginAllocation.exchange(false))
      throw std::bad_alloc();
    if (gPausePluginAllocation.exchange(false))
    {
      gPluginAllocationPaused = true;
      while (!gResumePluginAllocation)
        std::this_thread::yield();
    }
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

namespace
{

TEST(CreatePluginInstanceTest, MakesADistinctObjectEachTime)
{
  auto first = talvik::testing::MakePlugin();
  auto second = talvik::testing::MakePlugin();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
}

TEST(CreatePluginInstanceTest, AFailedConstructionLeavesTheLockFree)
{
  gFailPluginAllocation = true;
  EXPECT_THROW(CreatePluginInstance(iplug::InstanceInfo{}), std::bad_alloc);

  std::atomic<bool> lockWasFree{false};
  std::thread other([&] {
    lockWasFree = PluginCreationLock().try_lock();
    if (lockWasFree)
      PluginCreationLock().unlock();
  });
  other.join();
  EXPECT_TRUE(lockWasFree);
  EXPECT_NE(talvik::testing::MakePlugin(), nullptr);
}

TEST(CreatePluginInstanceTest, TheLockIsHeldForTheWholeConstruction)
{
  gResumePluginAllocation = false;
  gPluginAllocationPaused = false;
  gPausePluginAllocation = true;
  std::unique_ptr<TalvikQuorvel> made;
  std::thread creator([&] { made = talvik::testing::MakePlugin(); });
  while (!gPluginAllocationPaused)
    std::this_thread::yield();

  std::atomic<bool> lockWasFree{true};
  std::thread other([&] {
    lockWasFree = PluginCreationLock().try_lock();
    if (lockWasFree)
      PluginCreationLock().unlock();
  });
  other.join();
  EXPECT_FALSE(lockWasFree);

  gResumePluginAllocation = true;
  creator.join();
  EXPECT_NE(made, nullptr);
}

TEST(CreatePluginInstanceTest, ConcurrentCreationsAllSucceed)
{
  constexpr int kThreads = 8;
  std::vector<std::unique_ptr<TalvikQuorvel>> made(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go)
        std::this_thread::yield();
      made[static_cast<size_t>(t)] = talvik::testing::MakePlugin();
    });
  go = true;
  for (auto& thread : threads)
    thread.join();
  for (const auto& plugin : made)
  {
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->GetPreset(0)->name, "Empty");
  }
}

TEST(PluginObjectTest, HooksThatDoNothingChangeNothing)
{
  auto plugin = talvik::testing::MakePlugin();
  iplug::IByteChunk before;
  plugin->WriteStateChunk(before);
  plugin->HandleParentWindowResized(800, 300);
  plugin->HandleEditorClosed();
  plugin->HandleEditorParameterChange(kParamDist, iplug::EParamSource::kPage);
  iplug::IByteChunk after;
  plugin->WriteStateChunk(after);
  EXPECT_EQ(before, after);
}

#if defined(TALVIK_FORMAT_AAX)
TEST(PluginObjectTest, AaxViewInterfaceIsTheSameObjectOnEveryCall)
{
  auto plugin = talvik::testing::MakePlugin();
  iplug::IPlugAAXView_Interface* view = plugin->QueryAAXViewInterface();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(plugin->QueryAAXViewInterface(), view);
  EXPECT_EQ(view->GetViewContainer(), nullptr);
}
#endif

} // namespace
