#pragma once

#include <optional>
#include <variant>
#include <string>
#include <utility>
#include <vector>

// What the command line asks the render to do.
struct RenderOptions
{
  std::string inputPath;
  std::string outputPath;
  int blockSize = 512;
  // Bits per sample the plug-in is given, 32 or 64; 32 as most hosts use.
  int sampleSize = 32;
  bool compensateLatency = true;
  // Parameter names and plain values, in the order given.
  std::vector<std::pair<std::string, std::string>> settings;
  std::optional<std::string> presetPath;
  std::optional<std::string> stateInPath;
  std::optional<std::string> stateOutPath;
  // --help: show the usage and do nothing else.
  bool helpWanted = false;
};

// Parses the arguments after the program name; gives an error text for a bad command line.
std::variant<RenderOptions, std::string> ParseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kRenderUsage;

// INPUT or OUTPUT "-": standard input or standard output.
inline constexpr const char* kStandardStream = "-";
