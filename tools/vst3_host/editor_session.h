#pragma once

#include <string>

#include "tools/vst3_host/vst3_module_host.h"

namespace talvik::vst3host
{

// What the host's editor mode does besides showing the plug-in window.
struct EditorSessionOptions
{
  double sampleRate = 48000.0;
  int blockSize = 512;
  int channels = 2;
  // Audio played in a loop while the window is open; a 220 Hz tone when empty.
  std::string inputFile;
  // A PNG of the window once its page has loaded, then the end.
  std::string snapshotFile;
  // Actions, one a line; "#" starts a comment:
  //   wait MS          run the user-interface loop for MS milliseconds
  //   wait-page        until the open window's page has loaded
  //   wait-size W H    until the window shows the plug-in at W x H
  //   snapshot FILE    the window's pixels as a PNG, once the plug-in has drawn
  //   open, close      open the plug-in window (a new view) or close it
  //   resize W H       the host resizes the window, within the view's limits
  //   page SCRIPT      the rest of the line runs in the page as the page's own script
  //   quit
  std::string scriptFile;
};

// The editor library's entry, looked up by this name: runs a GTK main loop on the calling
// thread as the host's user-interface thread, opens a window with the instance's plug-in
// view attached and processes audio on an audio thread so the meter moves; then the
// snapshot or the script, or until the window is closed. The exit code; errors go to the
// standard error.
using RunEditorSessionFunction = int (*)(Vst3Instance& instance, const EditorSessionOptions& options);
inline constexpr const char* kRunEditorSessionSymbol = "TalvikRunVst3EditorSession";

} // namespace talvik::vst3host
