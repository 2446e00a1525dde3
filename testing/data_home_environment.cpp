// Every test program that constructs the plug-in links this: the whole run works in a
// temporary data home, never in the real one.
#include <gtest/gtest.h>

#include <memory>

#include "testing/temporary_data_home.h"

namespace
{

class DataHomeEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { mDataHome = std::make_unique<talvik::testing::TemporaryDataHome>(); }
  void TearDown() override { mDataHome.reset(); }

private:
  std::unique_ptr<talvik::testing::TemporaryDataHome> mDataHome;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DataHomeEnvironment);

} // namespace
