// The comparisons of bench_num.
#ifndef VY_BENCH_NUM_NUM_BENCH_H
#define VY_BENCH_NUM_NUM_BENCH_H

namespace vybench {

void RegisterUnique();
void RegisterDigits();

}  // namespace vybench

#endif  // VY_BENCH_NUM_NUM_BENCH_H
