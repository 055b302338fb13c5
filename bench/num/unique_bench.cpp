// VYUniquePArray on arrays of which half the entries repeat an earlier one, beside an
// open-addressing hash set (a table of twice as many slots as entries) and the plain scan
// (each entry against every entry before it, where it ends in seconds); and under memory
// pressure: 400,000 entries while every allocation above 64 KiB fails, and while every one
// fails.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "VY_Tool.h"
#include "num/num_bench.h"
#include "support/harness.h"
#include "support/host_work.h"

// The heap the library's table reaches resolves to these: they refuse requests above a
// threshold while a case asks them to and hand everything else to the C library's own.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);

namespace {
size_t g_refuse_above = SIZE_MAX;
}  // namespace

extern "C" void *malloc(size_t size) {
  return size > g_refuse_above ? nullptr : __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) {
  if (size != 0 && count > g_refuse_above / size) return nullptr;
  return __libc_calloc(count, size);
}

namespace vybench {
namespace {

void Scan(void **array, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    void *const value = array[i];
    if (value == nullptr) continue;
    for (int32_t j = 0; j < i; ++j) {
      if (array[j] == value) {
        array[i] = nullptr;
        break;
      }
    }
  }
}

// `count` entries: count / 2 distinct heap-like addresses, the rest copies of them, shuffled.
std::vector<void *> HalfRepeats(size_t count, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<uintptr_t> distinct;
  const uintptr_t base = uintptr_t{0x5555'0000'0000};
  for (size_t i = 0; i < count - count / 2; ++i) distinct.push_back(base + 16 * (i * 7 + 1));
  std::shuffle(distinct.begin(), distinct.end(), random);
  std::vector<void *> array;
  for (uintptr_t v : distinct) array.push_back(reinterpret_cast<void *>(v));
  while (array.size() < count) array.push_back(array[random() % distinct.size()]);
  std::shuffle(array.begin(), array.end(), random);
  return array;
}

// Arrays of `count` entries, as many as make 64 Ki entries (at least one), one after another;
// every call handles all of them from a fresh copy.
struct Arrays {
  size_t count = 0, batch = 0;
  std::vector<void *> master, work;
  void Build(size_t n) {
    count = n;
    batch = std::max<size_t>(1, (size_t{1} << 16) / n);
    master.clear();
    for (size_t b = 0; b < batch; ++b) {
      const std::vector<void *> one = HalfRepeats(count, static_cast<uint32_t>(b + 1));
      master.insert(master.end(), one.begin(), one.end());
    }
    work = master;
  }
  void Restore() { memcpy(work.data(), master.data(), master.size() * sizeof(void *)); }
  template <typename Unique>
  void Each(Unique unique) {
    for (size_t b = 0; b < batch; ++b) unique(work.data() + b * count, static_cast<int32_t>(count));
    Clobber();
  }
  std::string Kept() const {
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) kept += work[i] != nullptr ? 1 : 0;
    return Format("entries kept in the first array: %zu of %zu", kept, count);
  }
};

void RegisterSizes() {
  for (size_t count : {size_t{16}, size_t{1000}, size_t{100000}, size_t{1000000}}) {
    auto arrays = std::make_shared<Arrays>();
    const size_t batch = std::max<size_t>(1, (size_t{1} << 16) / count);
    Comparison &c = Compare(Format("VYUniquePArray, %zu entries, half of them repeats", count))
                        .PerCall(static_cast<double>(batch))
                        .Rounds(count >= 100000 ? 7 : 11)
                        .Start([arrays, count] { arrays->Build(count); })
                        .Finish([arrays] { *arrays = Arrays(); })
                        .Note([arrays] { return arrays->Kept(); });
    const auto restore = [arrays] { arrays->Restore(); };
    c.Library(
        "VYUniquePArray", [arrays] { arrays->Each(VYUniquePArray); }, restore);
    c.Baseline(
        "open-addressing hash set", [arrays] { arrays->Each(HashSet); }, restore);
    if (count <= 100000)
      c.Baseline(
          "plain scan", [arrays] { arrays->Each(Scan); }, restore);
  }
}

void RegisterPressure() {
  constexpr size_t kCount = 400000;
  auto arrays = std::make_shared<Arrays>();
  const auto restore = [arrays] { arrays->Restore(); };
  const auto refusing = [arrays](size_t above) {
    return [arrays, above] {
      g_refuse_above = above;
      arrays->Each(VYUniquePArray);
      g_refuse_above = SIZE_MAX;
    };
  };
  Compare("VYUniquePArray, 400000 entries, half of them repeats, under memory pressure")
      .Rounds(3)
      .Start([arrays] { arrays->Build(kCount); })
      .Finish([arrays] { *arrays = Arrays(); })
      .Note([arrays] { return arrays->Kept(); })
      .Library("VYUniquePArray, allocations above 64 KiB fail", refusing(64u << 10), restore)
      .Library("VYUniquePArray, every allocation fails", refusing(0), restore)
      .Baseline(
          "VYUniquePArray with memory", [arrays] { arrays->Each(VYUniquePArray); }, restore)
      .Baseline(
          "open-addressing hash set", [arrays] { arrays->Each(HashSet); }, restore)
      .Baseline(
          "plain scan", [arrays] { arrays->Each(Scan); }, restore);
}

}  // namespace

void RegisterUnique() {
  RegisterSizes();
  RegisterPressure();
}

}  // namespace vybench
