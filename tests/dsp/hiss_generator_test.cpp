/*
 * Tests the shared hiss source: reseeding with a seed restarts a fixed sequence, successive
 * reservations continue one stream, and a million draws after a clock seed spread evenly over -1
 * to 1.
 */
#include "dsp/hiss_generator.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace
{

std::vector<float> Draw(int count)
{
  // Reserves all count draws up front and reads exactly that many, in order.
  HissDraws draws = HissGenerator::Reserve(count);
  std::vector<float> values;
  for (int i = 0; i < count; ++i)
  {
    values.push_back(draws.Next());
  }
  return values;
}

TEST(HissGeneratorTest, SameSeedRepeatsTheSequenceAndAnotherSeedDoesNot)
{
  HissGenerator::Reseed(1234);
  const std::vector<float> first = Draw(64);
  HissGenerator::Reseed(1234);
  EXPECT_EQ(Draw(64), first);
  HissGenerator::Reseed(1235);
  // EXPECT_NE on whole vectors passes if any one of the 64 values differs.
  EXPECT_NE(Draw(64), first);
}

TEST(HissGeneratorTest, ReservationsContinueOneAnother)
{
  HissGenerator::Reseed(99);
  std::vector<float> inTwo = Draw(3);
  const std::vector<float> rest = Draw(5);
  inTwo.insert(inTwo.end(), rest.begin(), rest.end());
  HissGenerator::Reseed(99);
  // Three draws then five must equal eight drawn at once after the same seed.
  EXPECT_EQ(Draw(8), inTwo);
}

TEST(HissGeneratorTest, ValuesSpreadEvenlyOverMinusOneToOne)
{
  HissGenerator::ReseedFromClock();
  const int count = 1000000;
  const std::vector<float> values = Draw(count);
  std::array<int, 10> bins{};
  double sum = 0.0;
  double sumOfSquares = 0.0;
  for (float u : values)
  {
    ASSERT_GE(u, -1.0f);
    ASSERT_LE(u, 1.0f);
    sum += u;
    sumOfSquares += static_cast<double>(u) * u;
    // (u + 1) * 5 maps -1..1 onto 0..10; u = 1 gives 10, which min clamps into bin 9, while u =
    // -0.95 gives 0.25 and bin 0.
    ++bins[static_cast<size_t>(std::min(9, static_cast<int>((u + 1.0f) * 5.0f)))];
  }
  EXPECT_NEAR(sum / count, 0.0, 0.005);
  // A uniform value on -1..1 has mean 0 and mean square 1/3.
  EXPECT_NEAR(sumOfSquares / count, 1.0 / 3.0, 0.005);
  for (int bin : bins)
  {
    // Each bin expects 100000 draws, give or take 5000.
    EXPECT_NEAR(bin, count / 10, count / 200);
  }
  // Values near both ends show the draws reach the whole range.
  EXPECT_LT(*std::min_element(values.begin(), values.end()), -0.9999f);
  EXPECT_GT(*std::max_element(values.begin(), values.end()), 0.9999f);
}

} // namespace
