#include "tools/render/render_options.h"

#include <cstdlib>

const char* const kRenderUsage =
  "usage: talvik-render [options] INPUT OUTPUT\n"
  "\n"
  "Renders a mono or stereo audio file through TalvikQuorvel, loaded as a VST 3 host\n"
  "loads it, and writes OUTPUT as 32-bit float WAV at the input's rate and channels.\n"
  "\n"
  "options:\n"
  "  --set NAME=VALUE   set a parameter by its exact name to a plain value in its own\n"
  "                     units, e.g. \"Dist=0.8\"; choices and switches take their texts\n"
  "                     or item numbers, e.g. \"Mod Type=Ultra\", \"Oversampling=8x\",\n"
  "                     \"Less shrill=on\", \"Mod Type=1\"; a value outside the\n"
  "                     parameter's range is refused, not clamped\n"
  "  --block N          host block size in frames (default 512)\n"
  "  --sample-size 32|64\n"
  "                     bits per sample the plug-in is given, as a host gives them\n"
  "                     (default 32, as most hosts do)\n"
  "  --no-compensation  keep the plug-in's latency at the start of the output\n"
  "  --preset FILE      apply a preset file (.fxp) before rendering\n"
  "  --state-in FILE    restore a VST 3 component state, as a host project stores it\n"
  "  --state-out FILE   save the VST 3 component state after rendering\n"
  "  --help             show this text\n"
  "  --                 end of the options: what follows are INPUT and OUTPUT\n"
  "\n"
  "INPUT may be - for standard input. OUTPUT and --state-out are written under a new\n"
  "name beside them and take their names only when the render has succeeded.\n";

std::variant<RenderOptions, std::string> ParseRenderOptions(const std::vector<std::string>& arguments)
{
  RenderOptions options;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i)
  {
    const std::string& argument = arguments[i];
    if (optionsEnded)
    {
      paths.push_back(argument);
      continue;
    }
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size())
        return std::nullopt;
      return arguments[++i];
    };
    if (argument == "--set" || argument == "--block" || argument == "--sample-size" || argument == "--preset" ||
        argument == "--state-in" || argument == "--state-out")
    {
      const auto given = value();
      if (!given)
        return argument + " needs a value";
      if (argument == "--set")
      {
        const size_t equals = given->find('=');
        if (equals == std::string::npos)
          return "--set takes NAME=VALUE, not \"" + *given + "\"";
        options.settings.emplace_back(given->substr(0, equals), given->substr(equals + 1));
      }
      else if (argument == "--block")
      {
        char* end = nullptr;
        const long blockSize = std::strtol(given->c_str(), &end, 10);
        if (given->empty() || *end != '\0' || blockSize < 1 || blockSize > 65536)
          return "--block takes a frame count from 1 to 65536, not \"" + *given + "\"";
        options.blockSize = static_cast<int>(blockSize);
      }
      else if (argument == "--sample-size")
      {
        if (*given != "32" && *given != "64")
          return "--sample-size takes 32 or 64, not \"" + *given + "\"";
        options.sampleSize = *given == "32" ? 32 : 64;
      }
      else if (argument == "--preset")
        options.presetPath = *given;
      else if (argument == "--state-in")
        options.stateInPath = *given;
      else
        options.stateOutPath = *given;
    }
    else if (argument == "--no-compensation")
      options.compensateLatency = false;
    else if (argument == "--help")
      options.helpWanted = true;
    else if (argument == "--")
      optionsEnded = true;
    else if (argument.size() > 1 && argument[0] == '-')
      return "unknown option " + argument;
    else
      paths.push_back(argument);
  }
  if (options.helpWanted)
    return options;
  if (paths.size() != 2)
    return "give one INPUT and one OUTPUT file";
  options.inputPath = paths[0];
  options.outputPath = paths[1];
  return options;
}
