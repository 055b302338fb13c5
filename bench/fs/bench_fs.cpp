// VYDeleteDir beside `rm -rf` and std::filesystem::remove_all on identical trees of 20,000
// files in 200 folders (made untimed before every pass), and VYCreateFixSizeFile of 256 MiB
// beside write(2) of 1 MiB blocks after reserving the space without changing the size,
// write(2) alone and fwrite alone; the limit is write(2) over a file of that size already in
// the page cache; the questions about one name (VYIsFileOrDirExists, VYGetFileSize) beside the
// system calls and stdio calls they make. Everything lives in one scratch folder, removed
// before the program ends.
#define _GNU_SOURCE 1
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "VY_Tool.h"
#include "support/harness.h"

// Times the deletion of a directory tree and the creation of a file of fixed size, both inside a
// scratch folder named after the process. The register functions derive their paths from
// g_scratch, so main has to set it before calling them. Untimed prepare steps restore the starting
// state before each call: a full tree, or no file. A deletion that leaves the tree behind or a
// block write that falls short ends the program, and the exit handler still clears the folder.
extern char **environ;

namespace vybench {
namespace {

namespace stdfs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;
constexpr size_t kFixSize = size_t{256} << 20;
// Has to divide kFixSize: the write loops subtract it from an unsigned count and stop only at
// exactly zero, here after 256 blocks.
constexpr size_t kBlock = size_t{1} << 20;

stdfs::path g_scratch;

void MakeTree(const stdfs::path &root) {
  for (int folder = 0; folder < kFolders; ++folder) {
    const stdfs::path dir = root / ("folder" + std::to_string(folder));
    stdfs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      FILE *out = fopen((dir / ("file" + std::to_string(file))).c_str(), "wb");
      if (out == nullptr) exit(1);
      fputs("some content", out);
      fclose(out);
    }
  }
  // Writes the new tree out first, so that its pending writes do not run on into the timed
  // deletion.
  sync();
}

// The time includes starting the process. A failed start or exit status is not reported here; it
// shows in CheckGone, which then finds the tree.
void RmRf(const stdfs::path &root) {
  const std::string name = root.string();
  char *argv[] = {const_cast<char *>("rm"), const_cast<char *>("-rf"),
                  const_cast<char *>(name.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "rm", nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    // Without the wait the clock would stop while rm is still deleting, and CheckGone could find
    // the tree half removed.
    waitpid(child, &status, 0);
  }
}

// Called inside the timed part of every deletion case, so its small cost falls on all sides alike.
void CheckGone(const stdfs::path &root) {
  if (stdfs::exists(root)) {
    fprintf(stderr, "%s is still there\n", root.c_str());
    exit(1);
  }
}

void RegisterDelete() {
  const stdfs::path root = g_scratch / "tree";
  const auto make = [root] { MakeTree(root); };
  // A round time of zero makes the harness settle on one call per round. With the warm-up call
  // that is 8 trees for each of the three cases, 24 in all at the default rounds.
  Compare("VYDeleteDir, 20000 files in 200 folders")
      .Rounds(7)
      .RoundSeconds(0)
      .Library(
          "VYDeleteDir",
          [root] {
            VYDeleteDir(root.c_str());
            CheckGone(root);
          },
          make)
      .Baseline(
          "rm -rf",
          [root] {
            RmRf(root);
            CheckGone(root);
          },
          make)
      .Baseline(
          "std::filesystem::remove_all",
          [root] {
            std::error_code error;
            stdfs::remove_all(root, error);
            CheckGone(root);
          },
          make);
}

// The block of 0x01 that the baselines write, at a placement.
const Buffer &Ones(size_t offset = 0) {
  // Each block is made on first use and kept, which for a baseline happens no later than its
  // warm-up call, outside the measured rounds. The index only tells zero from nonzero, so all
  // nonzero offsets share the second block and the first one asked for decides its placement.
  static Buffer blocks[2];
  Buffer &block = blocks[offset != 0 ? 1 : 0];
  if (block.data() == nullptr) {
    block = Buffer(kBlock, offset);
    memset(block.data(), 0x01, kBlock);
  }
  return block;
}

void WriteBlocks(int fd, size_t offset = 0) {
  for (size_t left = kFixSize; left != 0; left -= kBlock) {
    // Also catches an open() that failed, since writing to descriptor -1 returns -1.
    if (write(fd, Ones(offset).data(), kBlock) != static_cast<ssize_t>(kBlock)) exit(1);
  }
}

void RegisterFixSize() {
  const std::string path = (g_scratch / "fixed").string();
  // Used before each creating case, so that it starts from a missing file instead of truncating
  // one whose pages are cached, and once more at the end.
  const auto remove = [path] { unlink(path.c_str()); };
  Compare("VYCreateFixSizeFile, 256 MiB")
      .Bytes(kFixSize)
      .Rounds(11)
      .RoundSeconds(0.5)
      .Finish(remove)
      .Library(
          "VYCreateFixSizeFile", [path] { VYCreateFixSizeFile(path.c_str(), kFixSize); }, remove)
      .Baseline(
          "reserve (fallocate, size kept), write(2) 1 MiB",
          [path] {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Reserves the blocks but leaves the file size at zero, so each write still extends
            // the file.
            fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, kFixSize);
            WriteBlocks(fd);
            close(fd);
          },
          remove)
      .Baseline(
          "the same, the block at 16 mod 32",
          [path] {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, kFixSize);
            WriteBlocks(fd, kPlacements[1].offset);
            close(fd);
          },
          remove)
      .Baseline(
          "write(2) 1 MiB",
          [path] {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            WriteBlocks(fd);
            close(fd);
          },
          remove)
      .Baseline(
          "fopen, fwrite 1 MiB, fclose",
          [path] {
            FILE *out = fopen(path.c_str(), "wb");
            for (size_t left = kFixSize; left != 0; left -= kBlock) {
              fwrite(Ones().data(), 1, kBlock, out);
            }
            fclose(out);
          },
          remove)
      .Limit(
          "write(2) 1 MiB over the same file in the page cache",
          [path] {
            // No O_TRUNC: the existing pages have to stay, as overwriting them is what the limit
            // measures.
            const int fd = open(path.c_str(), O_WRONLY);
            WriteBlocks(fd);
            close(fd);
          },
          [path] {
            // The file the case before left behind is used as it is; one is written only when none
            // exists.
            if (access(path.c_str(), F_OK) != 0) {
              const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
              WriteBlocks(fd);
              close(fd);
            }
          });
}

// A name beyond ASCII, 5 bytes of content; each call asks 1000 times.
constexpr int kAsks = 1000;

void RegisterQueries() {
  const std::string path = (g_scratch / "caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-query.bin").string();
  const auto make = [path] {
    FILE *out = fopen(path.c_str(), "wb");
    if (out == nullptr || fputs("12345", out) < 0 || fclose(out) != 0) exit(1);
  };
  Compare("VYIsFileOrDirExists, one name")
      .PerCall(kAsks)
      .Start(make)
      .Library("VYIsFileOrDirExists",
               [path] {
                 for (int i = 0; i < kAsks; ++i) Keep(VYIsFileOrDirExists(path.c_str()));
               })
      .Baseline("access(2)", [path] {
        for (int i = 0; i < kAsks; ++i) Keep(access(path.c_str(), F_OK));
      });
  Compare("VYGetFileSize, one name")
      .PerCall(kAsks)
      .Start(make)
      .Library("VYGetFileSize",
               [path] {
                 for (int i = 0; i < kAsks; ++i) Keep(VYGetFileSize(path.c_str()));
               })
      .Baseline("fopen, fseeko to the end, ftello, fclose", [path] {
        for (int i = 0; i < kAsks; ++i) {
          FILE *file = fopen(path.c_str(), "rb");
          fseeko(file, 0, SEEK_END);
          Keep(ftello(file));
          fclose(file);
        }
      });
}

// Runs twice on a normal exit, from main and from the exit handler; the second pass finds nothing
// to remove. The error code keeps a failure from throwing during exit.
void RemoveScratch() {
  std::error_code error;
  if (!g_scratch.empty()) stdfs::remove_all(g_scratch, error);
}

}  // namespace
}  // namespace vybench

int main(int argc, char **argv) {
  using vybench::g_scratch;
  g_scratch = std::filesystem::temp_directory_path() /
              ("vybench-fs-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(g_scratch);
  atexit(vybench::RemoveScratch);  // also after an exit() on the way
  vybench::RegisterDelete();
  vybench::RegisterFixSize();
  vybench::RegisterQueries();
  const int status = vybench::Main(argc, argv);
  vybench::RemoveScratch();
  return status;
}
