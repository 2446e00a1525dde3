#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace iplug
{

// Lets another thread change what the audio thread's blocks use (buffers, the
// oversampler, the host facts) only while no block runs, without the audio thread ever
// waiting: a block passes the gate unless it is closed, and closing waits for a block
// that has passed to leave. A block that finds the gate closed is not processed. Closings
// take turns, so two set-up calls never change those things at once.
//
// Passing and closing each store their own mark and then read the other's, all in one
// sequentially consistent order: a block and a closing that meet see at least one of
// the two marks, so never both go ahead.
class ProcessGate
{
public:
  // A block's pass, taken on the audio thread; lock-free, never waits.
  class Pass
  {
  public:
    explicit Pass(ProcessGate& gate) : mGate(gate)
    {
      mGate.mBlockInside.store(true);
      mPassed = mGate.mClosings.load() == 0;
      if (!mPassed)
        mGate.mBlockInside.store(false);
    }
    ~Pass()
    {
      if (mPassed)
        mGate.mBlockInside.store(false);
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    explicit operator bool() const { return mPassed; }

  private:
    ProcessGate& mGate;
    bool mPassed = false;
  };

  // The gate closed for as long as it lives, on a thread other than the audio thread (or
  // on the audio thread between blocks): waits for another closing to end, then for a
  // block that has passed to leave. Closings do not nest.
  class Closure
  {
  public:
    explicit Closure(ProcessGate& gate) : mGate(gate), mTurn(gate.mClosingTurn)
    {
      mGate.mClosings.fetch_add(1);
      while (mGate.mBlockInside.load())
        std::this_thread::yield();
    }
    ~Closure() { mGate.mClosings.fetch_sub(1); }
    Closure(const Closure&) = delete;
    Closure& operator=(const Closure&) = delete;

  private:
    ProcessGate& mGate;
    std::lock_guard<std::mutex> mTurn;
  };

private:
  std::atomic<bool> mBlockInside{false};
  std::atomic<int> mClosings{0};
  // Held by the closing that has its turn; blocks never take it.
  std::mutex mClosingTurn;
};

} // namespace iplug
