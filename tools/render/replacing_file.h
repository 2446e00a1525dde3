#pragma once

#include <sys/types.h>

#include <string>

// A file the render writes whole or not at all: the bytes go to a new file beside the
// path, which takes the path's place only at Commit, so a failed or interrupted render
// leaves what was there untouched and no partial file behind. A path that names a
// device (such as /dev/null) is written directly. One thread.
class ReplacingFile
{
public:
  // Makes the new file at once, so that a folder that cannot take it is known before any
  // work is done. Throws RenderFailure with the system's reason.
  explicit ReplacingFile(const std::string& path);
  // Removes the new file unless it was committed.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  int Descriptor() const { return mDescriptor; }
  const std::string& Path() const { return mPath; }

  // Makes the bytes durable, gives them the old file's permissions (a new file gets the
  // user's defaults) and renames them over the path. Throws RenderFailure.
  void Commit();

  // From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1 and SIGALRM remove the
  // new files of uncommitted ReplacingFiles before the process ends as the signal would
  // end it; a signal ignored when the process started stays ignored.
  static void RemoveNewFilesOnSignals();

private:
  void Discard();

  std::string mPath;            // the file as the user named it
  std::string mTarget;          // where it is written: the path, or the file a link names
  std::string mTemporaryPath;   // empty when the target is written directly
  int mDescriptor = -1;
  mode_t mPermissions = 0;
  int mSignalSlot = -1;
};
