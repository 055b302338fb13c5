/*
 * Draws the run's seed at the first Seed call and raises g_used, which SeedUsed checks first so
 * that asking never draws one.
 */
#include "support/seed.h"

#include <stdlib.h>

#include <atomic>
#include <random>

namespace vytest {
namespace {

std::atomic<bool> g_used{false};

uint32_t Choose() {
  const char *given = getenv("VY_TEST_SEED");
  // strtoul stops at the first non-digit: "12x" gives 12, "abc" gives 0.
  if (given != nullptr && *given != '\0') return static_cast<uint32_t>(strtoul(given, nullptr, 10));
  return std::random_device{}();
}

}  // namespace

uint32_t Seed() {
  static const uint32_t seed = Choose();
  g_used = true;
  return seed;
}

std::string SeedNote(uint32_t seed) {
  const std::string number = std::to_string(seed);
  return "seed " + number + " (replay with VY_TEST_SEED=" + number + ")";
}

bool SeedUsed(uint32_t *seed) {
  if (!g_used) return false;
  *seed = Seed();
  return true;
}

}  // namespace vytest
