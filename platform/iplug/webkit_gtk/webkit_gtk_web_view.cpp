/*
 * Wraps a WebKitGTK view for an editor that talks to its page through IPlugSendMsg. The
 * constructor builds a content manager that registers the "callback" message handler and adds
 * three top-frame scripts, then creates the view on one shared ephemeral context. Signals turns
 * WebKit's signals into calls on the IWebViewEvents owner: page objects arrive as JSON, and a
 * finished load is reported only when no failure came before it. LoadPageText and the load signals
 * share mLoading and mLoadFailed, and EvaluateJavaScript reads them to drop scripts while a page
 * loads.
 */
#include "platform/iplug/webkit_gtk/webkit_gtk_web_view.h"

#include <memory>

#include <webkit2/webkit2.h>

namespace iplug
{

namespace
{

constexpr const char* kMessageHandlerName = "callback";

// The handler name in this script must match kMessageHandlerName and the "::callback" detail of
// the signal connected in the constructor, or page messages reach no handler.
constexpr const char* kSendMessageScript = "function IPlugSendMsg(m) { webkit.messageHandlers.callback.postMessage(m); }";

constexpr const char* kViewportScript =
  "var meta = document.createElement('meta');"
  "meta.name = 'viewport';"
  "meta.content = 'width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no, shrink-to-fit=YES';"
  "var head = document.getElementsByTagName('head')[0];"
  "if (head) head.appendChild(meta);";

constexpr const char* kContextMenuScript = "document.addEventListener('contextmenu', event => event.preventDefault());";

// One ephemeral context for every view of the process: the page comes from text, so
// nothing is stored on disk, and views share its network process.
WebKitWebContext* SharedWebContext()
{
  // A function-local static, so it is created on the first call and never freed.
  static WebKitWebContext* context = webkit_web_context_new_ephemeral();
  return context;
}

void AddTopFrameScript(WebKitUserContentManager* manager, const char* source, WebKitUserScriptInjectionTime time)
{
  WebKitUserScript* script =
    webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, time, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference to the script, so ours is dropped here.
  webkit_user_script_unref(script);
}

} // namespace

struct WebKitGtkWebView::Signals
{
  static void MessageReceived(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
  {
    auto& self = *static_cast<WebKitGtkWebView*>(data);
    JSCValue* body = webkit_javascript_result_get_js_value(result);
    // Only objects are messages; arrays, texts and numbers are ignored.
    if (!jsc_value_is_object(body) || jsc_value_is_array(body))
      return;
    // The JSON is indented by two spaces, and it is null when the value has no JSON form.
    gchar* json = jsc_value_to_json(body, 2);
    if (json)
      self.mEvents.OnPageMessage(json);
    // g_free does nothing with null, so this one call covers both paths.
    g_free(json);
  }

  static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data)
  {
    // The FINISHED event that still follows a failure reads this flag and reports nothing.
    static_cast<WebKitGtkWebView*>(data)->mLoadFailed = true;
    // Handled: WebKit shows no error page of its own, whose load would look like ours.
    return TRUE;
  }

  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
  {
    auto& self = *static_cast<WebKitGtkWebView*>(data);
    // Trace: STARTED clears mLoadFailed, load-failed sets it, and FINISHED then clears mLoading
    // but skips OnPageLoaded; a load without a failure reaches OnPageLoaded.
    if (event == WEBKIT_LOAD_STARTED)
    {
      self.mLoading = true;
      self.mLoadFailed = false;
    }
    else if (event == WEBKIT_LOAD_FINISHED)
    {
      self.mLoading = false;
      if (!self.mLoadFailed)
        self.mEvents.OnPageLoaded();
    }
  }
};

WebKitGtkWebView::WebKitGtkWebView(IWebViewEvents& events, int width, int height)
  : mEvents(events)
{
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // this is the signal data, which is why the destructor disconnects by data before the object
  // goes away.
  g_signal_connect(manager, "script-message-received::callback", G_CALLBACK(Signals::MessageReceived), this);
  webkit_user_content_manager_register_script_message_handler(manager, kMessageHandlerName);
  // At document start, so IPlugSendMsg exists before any page script runs; the viewport script
  // runs at document end because it needs the page's head element.
  AddTopFrameScript(manager, kSendMessageScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  AddTopFrameScript(manager, kViewportScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  AddTopFrameScript(manager, kContextMenuScript, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);

  mView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(), "user-content-manager",
                                       manager, nullptr));
  // The view holds the manager from here on.
  g_object_unref(manager);
  // Sinking the floating reference makes the view ours, so it outlives gtk_widget_destroy until
  // the unref in the destructor.
  g_object_ref_sink(mView);

  WebKitSettings* settings = webkit_web_view_get_settings(mView);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_web_view_set_zoom_level(mView, 1.0);

  g_signal_connect(mView, "load-changed", G_CALLBACK(Signals::LoadChanged), this);
  g_signal_connect(mView, "load-failed", G_CALLBACK(Signals::LoadFailed), this);
  gtk_widget_set_size_request(GTK_WIDGET(mView), width, height);
}

WebKitGtkWebView::~WebKitGtkWebView()
{
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(mView);
  // Both disconnects come first, so no late message or load signal can reach this object after it
  // is destroyed.
  g_signal_handlers_disconnect_by_data(manager, this);
  g_signal_handlers_disconnect_by_data(mView, this);
  webkit_user_content_manager_unregister_script_message_handler(manager, kMessageHandlerName);
  // Stops the page and lets the web process go; the widget goes with its last reference.
  webkit_web_view_stop_loading(mView);
  gtk_widget_destroy(GTK_WIDGET(mView));
  g_object_unref(mView);
}

// Because the flags are set before WebKit reports STARTED, a script sent right after this call is
// dropped rather than run on the old page.
void WebKitGtkWebView::LoadPageText(const std::string& html)
{
  // A load is loading from this call on, before WebKit reports that it started.
  mLoading = true;
  mLoadFailed = false;
  webkit_web_view_load_html(mView, html.c_str(), nullptr);
}

bool WebKitGtkWebView::IsLoadingPage() const
{
  // mLoading covers the time before WebKit reports the load, and WebKit's own flag covers any load
  // it is running.
  return mLoading || webkit_web_view_is_loading(mView);
}

void WebKitGtkWebView::EvaluateJavaScript(const std::string& script)
{
  if (IsLoadingPage())
    return;
  webkit_web_view_evaluate_javascript(mView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void WebKitGtkWebView::EvaluateWithResult(const std::string& script,
                                          std::function<void(bool ok, std::string json)> completion)
{
  using Completion = std::function<void(bool, std::string)>;
  // The lambda captures nothing, so it converts to a plain callback; the heap-held completion is
  // taken back by unique_ptr and freed on every path. Unlike EvaluateJavaScript, this runs even
  // while a page loads.
  auto finished = [](GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Completion> done(static_cast<Completion*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value)
    {
      g_clear_error(&error);
      (*done)(false, {});
      return;
    }
    // Compact JSON; a value with no JSON form gives null, and the completion then gets false with
    // empty text.
    gchar* json = jsc_value_to_json(value, 0);
    (*done)(json != nullptr, json ? json : "");
    g_free(json);
    g_object_unref(value);
  };
  webkit_web_view_evaluate_javascript(mView, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, finished, new Completion(std::move(completion)));
}

void WebKitGtkWebView::SetViewSize(int width, int height)
{
  gtk_widget_set_size_request(GTK_WIDGET(mView), width, height);
}

GtkWidget* WebKitGtkWebView::Widget() const
{
  return GTK_WIDGET(mView);
}

} // namespace iplug
