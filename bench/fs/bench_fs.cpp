// VYDeleteDir beside `rm -rf` on identical trees of 20,000 files in 200 folders, and
// VYCreateFixSizeFile of 256 MiB beside fwrite of 1 MiB blocks of 0x01, in the same run.
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "VY_Tool.h"

extern char **environ;

namespace {

namespace stdfs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;
constexpr uint64_t kFixSize = uint64_t{256} << 20;

// A scratch folder beside the system's temporary files, removed at exit.
const stdfs::path &Scratch() {
  static const stdfs::path scratch = [] {
    stdfs::path dir = stdfs::temp_directory_path() / ("vybench-fs-" + std::to_string(getpid()));
    stdfs::create_directories(dir);
    return dir;
  }();
  return scratch;
}

struct ScratchCleanup {
  ~ScratchCleanup() {
    std::error_code error;
    stdfs::remove_all(Scratch(), error);
  }
} g_cleanup;

void MakeTree(const stdfs::path &root) {
  for (int folder = 0; folder < kFolders; ++folder) {
    const stdfs::path dir = root / ("folder" + std::to_string(folder));
    stdfs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      FILE *out = fopen((dir / ("file" + std::to_string(file))).c_str(), "wb");
      fputs("some content", out);
      fclose(out);
    }
  }
}

void RmRf(const stdfs::path &root) {
  const std::string name = root.string();
  char *argv[] = {const_cast<char *>("rm"), const_cast<char *>("-rf"),
                  const_cast<char *>(name.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "rm", nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
  }
}

template <bool kLibrary>
void BM_DeleteTree(benchmark::State &state) {
  const stdfs::path root = Scratch() / (kLibrary ? "tree-lib" : "tree-rm");
  for (auto _ : state) {
    state.PauseTiming();
    MakeTree(root);
    sync();
    state.ResumeTiming();
    if (kLibrary) {
      VYDeleteDir(root.c_str());
    } else {
      RmRf(root);
    }
  }
  if (stdfs::exists(root)) state.SkipWithError("the tree is still there");
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK_TEMPLATE(BM_DeleteTree, true)
    ->Name("VYDeleteDir/20000_files")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_DeleteTree, false)
    ->Name("rm_rf/20000_files")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void WriteWithFwrite(const char *path) {
  static std::vector<unsigned char> block(1 << 20, 0x01);
  FILE *out = fopen(path, "wb");
  for (uint64_t left = kFixSize; left != 0; left -= block.size()) {
    fwrite(block.data(), 1, block.size(), out);
  }
  fclose(out);
}

template <bool kLibrary>
void BM_FixSize(benchmark::State &state) {
  const std::string path = (Scratch() / (kLibrary ? "fix-lib" : "fix-fwrite")).string();
  for (auto _ : state) {
    if (kLibrary) {
      VYCreateFixSizeFile(path.c_str(), kFixSize);
    } else {
      WriteWithFwrite(path.c_str());
    }
    state.PauseTiming();
    stdfs::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFixSize));
}
BENCHMARK_TEMPLATE(BM_FixSize, true)
    ->Name("VYCreateFixSizeFile/256MiB")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_FixSize, false)
    ->Name("fwrite_1MiB_blocks/256MiB")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
