/*
 * Checks how plug-in instances are created: each MakePlugin call must return its own non-null
 * object, and PluginCreationLock must be held for the whole construction and released when
 * construction throws. The lock tests use the allocation seam to fail or pause the one allocation
 * whose size equals sizeof(TalvikQuorvel). They then probe the lock with try_lock from a separate
 * thread, so the answer does not depend on the test thread's own ownership. A final test starts
 * eight creations at once and checks that each finished its setup.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "tests/plugin/plugin_fixture.h"
#include "testing/allocation_seam.h"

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
  // Only the next allocation of exactly the plug-in's size fails, so bad_alloc is thrown from
  // inside construction, while the lock is taken.
  talvik::testing::FailNextAllocationOfSize(sizeof(TalvikQuorvel));
  EXPECT_THROW(CreatePluginInstance(iplug::InstanceInfo{}), std::bad_alloc);

  std::atomic<bool> lockWasFree{false};
  std::thread other([&] {
    // If try_lock succeeds, the probe unlocks at once so that later constructions are not blocked.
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
  // The creator stops inside the plug-in's allocation, mid-construction, until
  // ResumePausedAllocation is called.
  talvik::testing::PauseNextAllocationOfSize(sizeof(TalvikQuorvel));
  std::unique_ptr<TalvikQuorvel> made;
  std::thread creator([&] { made = talvik::testing::MakePlugin(); });
  // Spin until the creator has reached the pause; probing earlier could find the lock free only
  // because construction had not yet begun.
  while (!talvik::testing::AllocationPaused())
    std::this_thread::yield();

  // Starts true so that only a failed try_lock can satisfy the expectation below.
  std::atomic<bool> lockWasFree{true};
  std::thread other([&] {
    lockWasFree = PluginCreationLock().try_lock();
    if (lockWasFree)
      PluginCreationLock().unlock();
  });
  other.join();
  EXPECT_FALSE(lockWasFree);

  // Resume before joining, or the join would wait forever on the paused allocation.
  talvik::testing::ResumePausedAllocation();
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
      // Every thread waits on go, so their MakePlugin calls overlap as closely as yielding allows.
      while (!go)
        std::this_thread::yield();
      // Each thread writes only its own slot, so the vector needs no lock.
      made[static_cast<size_t>(t)] = talvik::testing::MakePlugin();
    });
  go = true;
  for (auto& thread : threads)
    thread.join();
  for (const auto& plugin : made)
  {
    ASSERT_NE(plugin, nullptr);
    // A first preset named "Empty" shows that each construction completed its setup, not just its
    // allocation.
    EXPECT_EQ(plugin->GetPreset(0)->name, "Empty");
  }
}

TEST(PluginObjectTest, HooksThatDoNothingChangeNothing)
{
  auto plugin = talvik::testing::MakePlugin();
  iplug::IByteChunk before;
  // The state is serialized before the hooks run; byte equality afterward shows that none of the
  // three hooks altered saved state.
  plugin->WriteStateChunk(before);
  plugin->HandleParentWindowResized(800, 300);
  plugin->HandleEditorClosed();
  plugin->HandleEditorParameterChange(kParamDist, iplug::EParamSource::kPage);
  iplug::IByteChunk after;
  plugin->WriteStateChunk(after);
  EXPECT_EQ(before, after);
}

#if defined(IPLUG_FORMAT_AAX)
TEST(PluginObjectTest, AaxViewInterfaceIsTheSameObjectOnEveryCall)
{
  auto plugin = talvik::testing::MakePlugin();
  // The interface is queried twice to confirm the same pointer comes back, and it reports no view
  // container.
  iplug::IPlugAAXView_Interface* view = plugin->QueryAAXViewInterface();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(plugin->QueryAAXViewInterface(), view);
  EXPECT_EQ(view->GetViewContainer(), nullptr);
}
#endif

} // namespace
