#pragma once

#include <cstddef>

// The editor page as the build stores it in the module: the assembled page file in
// standard base64 on one line, zero-terminated, and the page file's size in bytes. Both
// come from one build step, so they always agree.
extern const char kEditorPageBase64[];
extern const std::size_t kEditorPageSize;
