// Page messages are outside input: whatever the page posts, the plug-in keeps working, every
// value stays in its range and every call it sends the page stays a call the page can run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/talvik_quorvel.h"
#include "testing/temporary_data_home.h"

namespace
{

// Checks each call as it arrives and keeps none, so a long run does not grow.
class CheckingWebView : public iplug::IWebView
{
public:
  void LoadPageText(const std::string&) override {}
  void EvaluateJavaScript(const std::string& script) override
  {
    const std::string_view call = script;
    const size_t open = call.find('(');
    if (open == std::string_view::npos || call.back() != ')')
      __builtin_trap();
    const std::string_view name = call.substr(0, open);
    const std::string_view arguments = call.substr(open);
    if (name == "SPVFD" || name == "SCVFD" || name == "SMMFD")
    {
      // Numbers only: "nan" and "inf" are no numbers the page can read.
      if (arguments.find_first_not_of("(), -.0123456789") != std::string_view::npos)
        __builtin_trap();
    }
    else if (name == "SAMFD" || name == "SCMFD")
    {
      const size_t quote = arguments.find('"');
      if (quote == std::string_view::npos || arguments.substr(0, quote).find_first_not_of("(), -0123456789") !=
                                                 std::string_view::npos)
        __builtin_trap();
      const std::string_view payload = arguments.substr(quote + 1, arguments.size() - quote - 3);
      if (arguments.substr(arguments.size() - 2) != "\")" ||
          payload.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
            std::string_view::npos)
        __builtin_trap();
    }
    else
    {
      __builtin_trap();
    }
  }
};

std::unique_ptr<talvik::testing::TemporaryDataHome> dataHome;
std::unique_ptr<CheckingWebView> view;
// One object for the whole run: making one per input costs far more than a message.
std::unique_ptr<TalvikQuorvel> plugin;

// Saves with new names would fill the folder; a run keeps it small.
void TrimDataFolder()
{
  const std::filesystem::path folder = dataHome->Path() / "TalvikQuorvel";
  std::error_code error;
  size_t entries = 0;
  for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
       it.increment(error))
    ++entries;
  if (entries > 64)
  {
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directory(folder, error);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  dataHome = std::make_unique<talvik::testing::TemporaryDataHome>();
  view = std::make_unique<CheckingWebView>();
  plugin = std::make_unique<TalvikQuorvel>(iplug::InstanceInfo{});
  plugin->AttachWebView(view.get());
  std::atexit([] {
    plugin.reset();
    view.reset();
    dataHome.reset();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  plugin->HandlePageMessage(std::string(reinterpret_cast<const char*>(data), size));
  plugin->OnUserInterfaceTimerTick();
  for (int i = 0; i < plugin->NParams(); ++i)
  {
    const iplug::IParam& param = *plugin->GetParam(i);
    const double value = param.Value();
    if (!std::isfinite(value) || value < param.GetMin() || value > param.GetMax())
      __builtin_trap();
  }
  TrimDataFolder();
  return 0;
}
