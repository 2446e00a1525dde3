#pragma once

#include <stdexcept>
#include <string>

// Why a render cannot go on; main prints it and exits non-zero.
struct RenderFailure : std::runtime_error
{
  explicit RenderFailure(const std::string& message) : std::runtime_error(message) {}
};

// The system's reason for the last failed call, as "No space left on device".
std::string SystemReason(int error);
