#pragma once

#include <string>

#include "platform/iplug/byte_chunk.h"

// Files read and written whole, for state files that must never be seen half-written.
namespace iplug
{

// Appends the file's bytes to the chunk. False, with the chunk as it was, when the path
// names no regular file, the file cannot be opened or read, or holds more than maxBytes;
// never waits for a pipe or device. Any thread but the audio thread.
bool ReadWholeFile(const std::string& path, int maxBytes, IByteChunk& chunk);

// Writes the bytes to a new file beside the path, makes them durable, then renames that
// file over the path, so that the path names either its old bytes or all the new ones.
// False, with any old file untouched and nothing left behind, when a step fails. An old
// file keeps its permissions; a new one gets the user's defaults. Any thread but the
// audio thread.
bool ReplaceWholeFile(const std::string& path, const IByteChunk& bytes);

} // namespace iplug
