// The Windows build's stream and time exports beside a host that does the same work with msvcrt
// (run under Wine by scripts/bench_windows.sh): a stream over 64 files of 8 KiB, opened, read
// to the end in 64 KiB requests and closed, beside fopen/fread/fclose of each file (the limit:
// memcpy of the same bytes); and VYGetLocalFormatTime beside localtime and strftime into a
// calloc'd block of the same size, for batches of 256 moments spread over the years.
#include <direct.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "VY_Tool.h"
#include "support/rounds.h"
#include "windows/bench_windows.h"

namespace vybench {

const char kProgramTitle[] = "The Windows build's stream and time exports beside the host's own";

namespace {

constexpr size_t kSegments = 64;
constexpr size_t kSegmentSize = 8u << 10;
constexpr size_t kRequest = 64u << 10;

[[noreturn]] void Fail(const char *what) {
  fprintf(stderr, "bench_windows_stream: %s\n", what);
  exit(1);
}

size_t ReadAll(FILE *file, char *dest) {
  size_t total = 0, got = 0;
  while ((got = fread(dest, 1, kRequest, file)) > 0) total += got;
  return total;
}

size_t ReadStream(VYFileStream *stream, char *dest) {
  size_t total = 0;
  uint32_t got = 0;
  while ((got = VYFileStreamRead(dest, 1, kRequest, stream)) > 0) total += got;
  return total;
}

void Check(size_t got, size_t expected) {
  if (got != expected) Fail("a pass read the wrong number of bytes");
}

struct Files {
  std::string folder;
  std::vector<std::string> names;
  std::vector<const char *> paths;
  Buffer source, dest;
};

Files *g_files = nullptr;  // removed at exit

void RemoveFiles() {
  if (g_files == nullptr) return;
  for (const std::string &name : g_files->names) remove(name.c_str());
  _rmdir(g_files->folder.c_str());
}

void Make(Files &files) {
  char temp[MAX_PATH];
  if (GetTempPathA(sizeof temp, temp) == 0) Fail("no temporary folder");
  files.folder = std::string(temp) + "vybench-stream-" + std::to_string(GetCurrentProcessId());
  if (_mkdir(files.folder.c_str()) != 0) Fail("cannot create the folder");
  g_files = &files;
  atexit(RemoveFiles);
  files.source = Buffer(kSegments * kSegmentSize, 0);
  files.dest = Buffer(kRequest, 0);
  for (size_t i = 0; i < kSegments * kSegmentSize; ++i) {
    files.source.data()[i] = static_cast<char>(i * 2654435761u >> 24);
  }
  for (size_t i = 0; i < kSegments; ++i) {
    files.names.push_back(files.folder + "\\seg-" + std::to_string(i));
    FILE *file = fopen(files.names.back().c_str(), "wb");
    if (file == nullptr) Fail("cannot create the files");
    const bool ok =
        fwrite(files.source.data() + i * kSegmentSize, 1, kSegmentSize, file) == kSegmentSize;
    if (fclose(file) != 0 || !ok) Fail("cannot write the files");
  }
  for (const std::string &name : files.names) files.paths.push_back(name.c_str());
}

void RegisterStream() {
  auto files = std::make_shared<Files>();
  Compare("stream of 64 files of 8 KiB, opened, read, closed")
      .Bytes(kSegments * kSegmentSize)
      .Rounds(15)
      .Start([files] { Make(*files); })
      .Library("VYFileStreamOpen, VYFileStreamRead, VYFileStreamClose",
               [files] {
                 VYFileStream *stream = VYFileStreamOpen(files->paths.data(), kSegments, "rb");
                 if (stream == nullptr) Fail("cannot open the stream");
                 Check(ReadStream(stream, files->dest.data()), kSegments * kSegmentSize);
                 VYFileStreamClose(stream);
               })
      .Baseline("fopen, fread, fclose of each file",
                [files] {
                  size_t total = 0;
                  for (const char *path : files->paths) {
                    FILE *file = fopen(path, "rb");
                    if (file == nullptr) Fail("cannot open a file");
                    total += ReadAll(file, files->dest.data());
                    fclose(file);
                  }
                  Check(total, kSegments * kSegmentSize);
                })
      .Limit("memcpy of the bytes in 8 KiB pieces", [files] {
        for (size_t at = 0; at < kSegments * kSegmentSize; at += kSegmentSize) {
          memcpy(files->dest.data(), files->source.data() + at, kSegmentSize);
          Clobber();
        }
      });
}

constexpr int kBatch = 256;

int32_t Moment(int i) { return 1000000000 + i * 3000007; }

void RegisterTime(const char *format, int32_t size) {
  Compare(Format("VYGetLocalFormatTime, \"%s\" into %d bytes", format, size))
      .PerCall(kBatch)
      .Library("VYGetLocalFormatTime",
               [=] {
                 for (int i = 0; i < kBatch; ++i) {
                   char *text = VYGetLocalFormatTime(Moment(i), format, size);
                   Keep(text);
                   VYCallStdFree(text);
                 }
               })
      .Baseline("calloc, localtime, strftime", [=] {
        for (int i = 0; i < kBatch; ++i) {
          char *text = static_cast<char *>(calloc(1, static_cast<size_t>(size)));
          const time_t moment = Moment(i);
          strftime(text, static_cast<size_t>(size), format, localtime(&moment));
          Keep(text);
          free(text);
        }
      });
}

}  // namespace

void Register() {
  RegisterStream();
  RegisterTime("%Y-%m-%d %H:%M:%S", 20);
  RegisterTime("%Y-%m-%d %H:%M:%S", 64);
  RegisterTime("%a %d %b %Y %H:%M:%S %Z", 64);
  RegisterTime("%c", 4096);
}

}  // namespace vybench
