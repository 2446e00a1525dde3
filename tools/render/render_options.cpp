/*
 * Holds the usage text and turns the arguments after the program name into RenderOptions in one
 * pass. An option that takes a value consumes the next argument. --set is only split at its first
 * '=', its name and value kept as text. After "--", every argument is a path, and a lone "-" is a
 * path too, naming a standard stream. The first bad argument ends parsing with its error text, and
 * --help skips the check for two paths.
 */
#include "tools/render/render_options.h"

#include <cstdlib>

// The defaults it states, a block of 512 and a sample size of 32, are the initial values of
// RenderOptions' members.
const char* const kRenderUsage =
  "usage: talvik-render [options] INPUT OUTPUT\n"
  "\n"
  "Renders a mono or stereo audio file through TalvikQuorvel, loaded as a VST 3 host\n"
  "loads it, and writes OUTPUT as 32-bit float WAV at the input's rate and channels.\n"
  "\n"
  "options:\n"
  "  --set NAME=VALUE   set a parameter by its exact name (listed below) to a number in\n"
  "                     its own units, which may follow it, e.g. \"Dist=0.8\",\n"
  "                     \"Dry / Wet=50%\", \"Input=-3 dB\"; choices and switches take\n"
  "                     their item numbers or texts, e.g. \"Mod Type=1\",\n"
  "                     \"Mod Type=Ultra\", \"Oversampling=8x\", \"Less shrill=on\";\n"
  "                     a value outside the range or between items is refused, not\n"
  "                     clamped or rounded\n"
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
  "INPUT may be - for standard input. OUTPUT may be - for standard output (a WAV\n"
  "stream, the report then goes to standard error); ./- names a file called -.\n"
  "OUTPUT and --state-out files are written under a new name beside them and take\n"
  "their names only when the render has succeeded.\n"
  "\n"
  "The hiss of \"Analog Hiss\" is seeded from the clock, so renders differ by it; with\n"
  "\"Analog Hiss=off\" the same input and settings give the same output.\n";

std::variant<RenderOptions, std::string> ParseRenderOptions(const std::vector<std::string>& arguments)
{
  RenderOptions options;
  std::vector<std::string> paths;
  // Once set by "--", arguments that start with '-' are also taken as paths.
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i)
  {
    const std::string& argument = arguments[i];
    if (optionsEnded)
    {
      paths.push_back(argument);
      continue;
    }
    // Advances i past the value it returns, so the loop does not read that value again as an
    // argument. At the last argument it gives nothing and leaves i alone.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size())
        return std::nullopt;
      return arguments[++i];
    };
    // Each of these six takes the next argument whatever it looks like, so "--preset --help" names
    // a preset file called --help. The chain's last branch is --state-out, which refuses "-"
    // because state is never written to standard output.
    if (argument == "--set" || argument == "--block" || argument == "--sample-size" || argument == "--preset" ||
        argument == "--state-in" || argument == "--state-out")
    {
      const auto given = value();
      if (!given)
        return argument + " needs a value";
      if (argument == "--set")
      {
        // Splits at the first '=', so "A=B=C" gives name "A" and value "B=C". A name can never
        // hold '=', and it may be empty.
        const size_t equals = given->find('=');
        if (equals == std::string::npos)
          return "--set takes NAME=VALUE, not \"" + *given + "\"";
        options.settings.emplace_back(given->substr(0, equals), given->substr(equals + 1));
      }
      else if (argument == "--block")
      {
        char* end = nullptr;
        const long blockSize = std::strtol(given->c_str(), &end, 10);
        // The empty check and *end reject "" and "512k". strtol's overflow result exceeds 65536,
        // so huge numbers are refused too. strtol does accept a leading space or '+', as in
        // "+512".
        if (given->empty() || *end != '\0' || blockSize < 1 || blockSize > 65536)
          return "--block takes a frame count from 1 to 65536, not \"" + *given + "\"";
        options.blockSize = static_cast<int>(blockSize);
      }
      else if (argument == "--sample-size")
      {
        // Only the exact texts pass; "064" or "32 " is refused.
        if (*given != "32" && *given != "64")
          return "--sample-size takes 32 or 64, not \"" + *given + "\"";
        options.sampleSize = *given == "32" ? 32 : 64;
      }
      else if (argument == "--preset")
        options.presetPath = *given;
      else if (argument == "--state-in")
        options.stateInPath = *given;
      else if (*given == kStandardStream)
        return "--state-out writes a file, not standard output; ./- names a file called -";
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
  // Help wins over missing paths, but it comes only after the whole loop, so an error anywhere on
  // the line is still reported first.
  if (options.helpWanted)
    return options;
  // Exactly two paths, counting "-" and those after "--".
  if (paths.size() != 2)
    return "give one INPUT and one OUTPUT file";
  options.inputPath = paths[0];
  options.outputPath = paths[1];
  return options;
}
