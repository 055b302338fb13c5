// What each of the Windows build's benchmark programs gives the shared main (main.cpp).
#ifndef VY_BENCH_WINDOWS_BENCH_WINDOWS_H
#define VY_BENCH_WINDOWS_BENCH_WINDOWS_H

namespace vybench {

// The program's line at the top of its report.
extern const char kProgramTitle[];

// Registers the program's comparisons (vybench::Compare).
void Register();

}  // namespace vybench

#endif  // VY_BENCH_WINDOWS_BENCH_WINDOWS_H
