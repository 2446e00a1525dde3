#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Compact JSON text for the page: non-ASCII characters as they are, and bytes that are
// not UTF-8 (a host's track name, a file's name) as replacement characters, so that
// writing never fails.
inline std::string PageJsonText(const nlohmann::json& value)
{
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
