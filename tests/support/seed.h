// The seed of the random tests: one for the whole run, taken from VY_TEST_SEED when it is set
// (the way to replay a run), else drawn fresh. The test programs' main names it when a test
// failed; the fuzz targets draw none (libFuzzer keeps the inputs).
#ifndef VY_TESTS_SUPPORT_SEED_H
#define VY_TESTS_SUPPORT_SEED_H

#include <stdint.h>

#include <string>

namespace vytest {

// The run's seed, the same on every call.
uint32_t Seed();

// "seed N (replay with VY_TEST_SEED=N)", for a trace that shows when a case fails.
std::string SeedNote(uint32_t seed);

// Whether this run asked for its seed, and which it was.
bool SeedUsed(uint32_t *seed);

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_SEED_H
