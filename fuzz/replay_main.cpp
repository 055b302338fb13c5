// A plain driver for the fuzz targets, for builds without libFuzzer: runs the target once on
// every file of the folders (or files) named on the command line, in name order, and exits
// non-zero if any input fails its checks (a failed check aborts). The test suites replay the
// seed corpora with it, and the corpora that a fuzzing run grew: a name that does not exist is
// passed over, as that run may not have happened.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);  // every target has one

int main(int argc, char **argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path place = argv[i];
    if (!fs::exists(place)) {
      printf("no %s, passed over\n", argv[i]);
    } else if (fs::is_directory(place)) {
      for (const auto &entry : fs::directory_iterator(place)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(place);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path &input : inputs) {
    fprintf(stderr, "input %s\n", input.string().c_str());  // names the one that fails
    std::ifstream file(input, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // A copy of its own, so that reading past the input shows under a memory checker.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
  }
  printf("replayed %zu inputs\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
