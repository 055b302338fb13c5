// harness.h -- the Linux benchmark programs' runner: the comparisons of support/rounds.h, run
// through Google Benchmark. A program registers comparisons and hands over to Main:
//
//   vybench::Compare("VYSplit, 64 MiB of short fields") ... ;
//   return vybench::Main(argc, argv);
//
// A program not pinned to one processor pins itself to the one it starts on.
//
// Main runs every comparison as one Google Benchmark benchmark named by its title, of one
// iteration: its time is the (first) library case's median time per operation (manual time; the CPU
// column holds the processor time of all the rounds), its counters the library's time over each
// other case's with the middle half of the rounds (ratio_<case>, ratio_<case>_lo, ratio_<case>_hi),
// its throughput the library's where Bytes() is set, its label the note. The report of
// support/rounds.h stays readable beside it: on standard output with the console format, on
// standard error otherwise.
#ifndef VY_BENCH_SUPPORT_HARNESS_H
#define VY_BENCH_SUPPORT_HARNESS_H

#include "support/rounds.h"

namespace vybench {

// Runs the registered comparisons through Google Benchmark, in the order of registration. Its
// own options, taken out before Google Benchmark's: --rounds=N, --scale=F (round time factor).
// Google Benchmark's select (--benchmark_filter=REGEX), list (--benchmark_list_tests) and
// format (--benchmark_format=json, --benchmark_out=FILE).
int Main(int argc, char **argv);

}  // namespace vybench

#endif  // VY_BENCH_SUPPORT_HARNESS_H
