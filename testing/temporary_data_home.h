#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace talvik::testing
{

// Points XDG_DATA_HOME at a fresh temporary folder for as long as it lives, so that
// no test reads or writes the real home; restores the earlier value afterwards.
class TemporaryDataHome
{
public:
  explicit TemporaryDataHome(const std::string& leafName = "");
  ~TemporaryDataHome();

  TemporaryDataHome(const TemporaryDataHome&) = delete;
  TemporaryDataHome& operator=(const TemporaryDataHome&) = delete;

  const std::filesystem::path& Path() const { return mDataHome; }
  // The plug-in's own folder inside it.
  std::filesystem::path PluginFolder() const { return mDataHome / "TalvikQuorvel"; }

private:
  std::filesystem::path mRoot;
  std::filesystem::path mDataHome;
  std::optional<std::string> mPrevious;
};

} // namespace talvik::testing
