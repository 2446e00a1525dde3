// The VST 3 wrapper's component state: the plug-in's state chunk, then the bypass word.
#include <algorithm>

#include "platform/iplug/vst3/iplug_vst3.h"

namespace iplug
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Hosts hand the state over in pieces of this size.
constexpr int32 kStatePieceSize = 128;
// Far beyond any state this framework writes; a stream that never ends stops here.
constexpr int kMaxStateBytes = 64 * 1024 * 1024;

// Reads the host's stream, from where it stands, into chunk until a read delivers
// nothing. A read that reports failure ends it and its bytes are dropped, except for
// hosts that report failure on good reads. True when the stream ended with a read of
// nothing that succeeded: bytes missing at the end then count as read, as nothing.
bool CollectState(IBStream& state, bool ignoreFailedReads, IByteChunk& chunk)
{
  uint8 piece[kStatePieceSize];
  while (chunk.Size() <= kMaxStateBytes - kStatePieceSize)
  {
    int32 delivered = 0;
    const tresult result = state.read(piece, kStatePieceSize, &delivered);
    delivered = std::clamp(delivered, 0, kStatePieceSize);
    if (delivered == 0)
      return result == kResultOk || ignoreFailedReads;
    if (result != kResultOk && !ignoreFailedReads)
      return false;
    chunk.PutBytes(piece, delivered);
  }
  return false;
}

// The bypass word at position, from the bytes there; missing bytes are 0.
int32 BypassWordAt(const IByteChunk& chunk, int position)
{
  uint32 word = 0;
  for (int i = 0; i < 4 && position + i < chunk.Size(); ++i)
    word |= uint32{chunk.GetData()[position + i]} << (8 * i);
  return static_cast<int32>(word);
}

} // namespace

int IPlugVST3::ReadStateInFrontOfTheBypassWord(const IByteChunk& stream)
{
  // A state that carries its own length is read from the whole stream; one that ends
  // where its bytes end, as the binary parameter state does, ends in front of the word.
  // Either reading applies nothing when it refuses.
  const int position = ReadStateChunk(stream, 0);
  if (position != kStateRefused || stream.Size() < 4)
    return position;
  IByteChunk state;
  state.PutBytes(stream.GetData(), stream.Size() - 4);
  return ReadStateChunk(state, 0);
}

tresult IPlugVST3::saveComponentState(IBStream* state)
{
  if (!state)
    return kInvalidArgument;
  try
  {
    IByteChunk chunk;
    if (!WriteStateChunk(chunk))
      return kResultFalse;

    int32 written = 0;
    if (state->write(chunk.GetData(), chunk.Size(), &written) != kResultOk || written != chunk.Size())
      return kResultFalse;
    uint8 bypassWord[4] = {static_cast<uint8>(mHostBypassed.load() ? 1 : 0), 0, 0, 0};
    if (state->write(bypassWord, sizeof bypassWord, &written) != kResultOk || written != sizeof bypassWord)
      return kResultFalse;
    return kResultOk;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

tresult IPlugVST3::loadComponentState(IBStream* state)
{
  if (!state)
    return kInvalidArgument;
  try
  {
    IByteChunk chunk;
    const bool streamEnded = CollectState(*state, GetHost() == kHostWaveLab, chunk);

    // The word follows the state in the bytes collected, wherever the host's stream
    // started and whether or not it can seek.
    const int position = ReadStateInFrontOfTheBypassWord(chunk);
    // A refused state changed nothing, so there is nothing to show.
    if (position == kStateRefused)
      return kResultFalse;
    // A state whose bypass word cannot be read is reported as failed; the values it
    // applied are shown to the host and the page all the same, so that they show what
    // the sound uses.
    const bool complete = position >= 0 && (position + 4 <= chunk.Size() || streamEnded);
    ShowParameterValuesToController();
    // The word as a normalized value: 1 and more is on.
    if (complete)
      SetHostBypass(BypassWordAt(chunk, position) >= 1);
    RefreshPageParameters();
    AnnounceLatency();
    return complete ? kResultOk : kResultFalse;
  }
  catch (...)
  {
    return kOutOfMemory;
  }
}

} // namespace iplug
