// The comparisons of bench_text.
#ifndef VY_BENCH_TEXT_TEXT_BENCH_H
#define VY_BENCH_TEXT_TEXT_BENCH_H

namespace vybench {

void RegisterSplit();
void RegisterReplace();

}  // namespace vybench

#endif  // VY_BENCH_TEXT_TEXT_BENCH_H
