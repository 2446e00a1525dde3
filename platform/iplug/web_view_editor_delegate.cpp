#include "platform/iplug/web_view_editor_delegate.h"

#include <cstdio>

namespace iplug
{

void WebViewEditorDelegate::SendParameterValueToPage(int paramIdx, double normalizedValue)
{
  if (!mWebView)
    return;
  char script[64];
  std::snprintf(script, sizeof script, "SPVFD(%i, %f)", paramIdx, normalizedValue);
  mWebView->EvaluateJavaScript(script);
}

} // namespace iplug
