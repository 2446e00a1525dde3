#pragma once

#include "platform/vst3_sdk/funknown.h"

namespace Steinberg
{

// The platform type of a plug-in window on Linux: the parent is an X11 window ID, passed
// as the ID's value itself cast to a pointer.
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// A window rectangle: 16 bytes; on X11 in physical pixels.
struct ViewRect
{
  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);

class IPlugFrame;

// The plug-in's editor window, made by the edit controller's createView("editor"). The
// host's user-interface thread; every call returns a result.
class IPlugView : public FUnknown
{
public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
  ~IPlugView() = default;
};

// The host's side of a plug-in window; on Linux the same host object also answers
// Linux::IRunLoop. User-interface thread.
class IPlugFrame : public FUnknown
{
public:
  // Asks for a new size; the host then calls onSize when the size changes.
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr InterfaceId iid = MakeInterfaceId(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
  ~IPlugFrame() = default;
};

} // namespace Steinberg
