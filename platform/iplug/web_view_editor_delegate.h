#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/iplug/iparam.h"
#include "platform/iplug/midi_message.h"
#include "platform/iplug/single_writer_ring.h"
#include "platform/iplug/web_view.h"

namespace iplug
{

// The editor side of the framework: the browser view, when there is one, the calls that
// reach the page through it, the page's messages, and the user-interface timer's tick with
// the queues it empties. Without a view, or while its page loads, every call is dropped.
class WebViewEditorDelegate
{
public:
  // Message tag of the parameter descriptions sent after every page load.
  static constexpr int kMsgTagParameterInfo = -1;
  // The longest call text handed to the view, and the longest piece of a description.
  static constexpr size_t kMaxCallLength = 1048576;
  static constexpr size_t kMaxDescriptionPieceLength = 8192;
  // Queue sizes, in usable entries.
  static constexpr size_t kParameterValueQueueEntries = 512;
  static constexpr size_t kMidiQueueEntries = 32;
  static constexpr size_t kSysExQueueEntries = 4;

  WebViewEditorDelegate() = default;
  virtual ~WebViewEditorDelegate() = default;
  WebViewEditorDelegate(const WebViewEditorDelegate&) = delete;
  WebViewEditorDelegate& operator=(const WebViewEditorDelegate&) = delete;

  // The parameter list, which the plug-in base owns.
  virtual int NParams() const = 0;
  virtual IParam* GetParam(int paramIdx) = 0;
  virtual const IParam* GetParam(int paramIdx) const = 0;

  // The view; user-interface thread. Null detaches it.
  void AttachWebView(IWebView* view) { mWebView = view; }
  IWebView* GetWebView() const { return mWebView; }
  // The view can take a page: runs the editor's start procedure.
  void HandleWebViewReady();
  // Hands an HTML document to the view; dropped without a view.
  void LoadPageText(const std::string& html);

  // The editor's start procedure, run whenever a web view is ready for the page.
  std::function<void()> EditorInitCallback;

  // Plug-in to page; user-interface thread.
  // "SPVFD(index, value)" with the normalized value; a plain value is converted first.
  void SendParameterValueToPage(int paramIdx, double value, bool normalized);
  // "SCVFD(tag, value)" with the value unchanged.
  void SendControlValueToPage(int ctrlTag, double value);
  // "SCMFD(ctrlTag, msgTag, size, "base64")" and "SAMFD(msgTag, size, "base64")", where
  // size is that of the base64 text with its terminating zero.
  void SendControlMessageToPage(int ctrlTag, int msgTag, int dataSize, const void* data);
  void SendMessageToPage(int msgTag, int dataSize, const void* data);
  // "SMMFD(status, data1, data2)".
  void SendMidiMessageToPage(const IMidiMsg& msg);
  // One "SPVFD" per parameter in index order, with its current value.
  void RefreshPageParameters();
  // The description the page configures a control from, as compact-ish JSON text.
  std::string WriteParameterJson(int paramIdx) const;

  // Events from the view; user-interface thread. Nothing is thrown out of them.
  // Sends every parameter's description, then runs HandleEditorOpened.
  void HandlePageLoaded();
  // One message the page posted, as JSON text in UTF-8; handled whole or not at all. The
  // text is read where it is, so that nothing is copied outside the handling.
  void HandlePageMessage(std::string_view json);

  // The user-interface timer's tick: the parameter values queued for the page, then the
  // MIDI and system-exclusive messages queued for it, then HandleIdle. User-interface thread.
  void OnUserInterfaceTimerTick();

  // Queues a parameter's plain value for the page's next tick. One writer thread at a time
  // (the host's parameter thread, or the audio thread); lock-free, never allocates.
  void QueueParameterValueForPage(int paramIdx, double plainValue);
  // Queue MIDI and system-exclusive messages for the page; one writer thread, lock-free.
  bool QueueMidiMessageForPage(const IMidiMsg& msg) { return mMidiForPage.Push(msg); }
  bool QueueSysExForPage(const ISysExData& sysEx) { return mSysExForPage.Push(sysEx); }
  // The audio side takes the MIDI messages the page sent, oldest first.
  bool PopMidiMessageFromPage(IMidiMsg& msg) { return mMidiFromPage.Pop(msg); }

  // Hooks the plug-in provides; user-interface thread.
  virtual void HandleEditorOpened() {}
  // A "SAMFUI" message with its decoded payload; the result is not used.
  virtual bool HandleEditorMessage(int msgTag, int ctrlTag, int dataSize, const void* data);
  virtual void HandleIdle() {}

  // The page's request for a new editor size, held within the editor's size limits: the
  // view first, then the format wrapper's window. User-interface thread.
  void ResizeEditorFromPage(int width, int height);

  // The largest window side the toolkit takes; beyond it, it stalls.
  static constexpr int kLargestWindowSide = 32767;
  // The editor's smallest and largest size; a limit of 0 or less is none, and every size
  // stays within 1..kLargestWindowSide pixels. User-interface or construction thread.
  void SetEditorSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight);
  // A size held within those limits.
  std::pair<int, int> LimitedEditorSize(int width, int height) const;

protected:
  // What a page message asks of the plug-in base and its format wrapper.
  // The parameter takes the normalized value; the index is within the table.
  virtual void SetParameterFromPage(int paramIdx, double normalizedValue) = 0;
  // The host's change gesture on a parameter begins or ends.
  virtual void BeginInformHostOfParamChangeFromPage(int /*paramIdx*/) {}
  virtual void EndInformHostOfParamChangeFromPage(int /*paramIdx*/) {}
  // The host's window takes the editor's new size.
  virtual void EditorResizeFromPage(int /*width*/, int /*height*/) {}
  // After every page message, whatever it did.
  virtual void PageMessageHandled() {}

private:
  struct PageParameterValue
  {
    int paramIdx;
    double plainValue;
  };

  bool PageTakesCalls() const;
  void EvaluateOnPage(const std::string& script);
  void HandlePageMessageText(std::string_view json);

  IWebView* mWebView = nullptr;
  int mMinEditorWidth = 0;
  int mMaxEditorWidth = 0;
  int mMinEditorHeight = 0;
  int mMaxEditorHeight = 0;
  SingleWriterRing<PageParameterValue, kParameterValueQueueEntries> mParameterValuesForPage;
  // A value was dropped from the full queue; the next tick refreshes the whole page.
  std::atomic<bool> mParameterValueDropped{false};
  SingleWriterRing<IMidiMsg, kMidiQueueEntries> mMidiForPage;
  SingleWriterRing<ISysExData, kSysExQueueEntries> mSysExForPage;
  SingleWriterRing<IMidiMsg, kMidiQueueEntries> mMidiFromPage;
};

} // namespace iplug
