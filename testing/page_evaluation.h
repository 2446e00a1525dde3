#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"
#include "testing/glib_loop.h"

namespace talvik::testing
{

// Evaluates an expression in the page of a WebKit view and runs the main loop until its
// answer arrives. Null while there is no view or a page is loading (the view drops calls
// then); a discarded value when the answer is not JSON.
inline nlohmann::json EvaluateInPage(iplug::IWebView* view, const std::string& expression)
{
  if (!view || view->IsLoadingPage())
    return nullptr;
  bool done = false;
  nlohmann::json result;
  dynamic_cast<iplug::WebKitGtkWebView&>(*view).EvaluateWithResult(expression, [&](bool ok, std::string text) {
    done = true;
    if (ok)
      result = nlohmann::json::parse(text, nullptr, false);
  });
  EXPECT_TRUE(RunMainLoopUntil([&] { return done; }));
  return result;
}

} // namespace talvik::testing
