// Streams read in 64 KiB requests from the page cache: 64 segments of 8 MiB beside fread of
// one file that holds the same 512 MiB with the same requests; and 64 segments of 8 KiB,
// opened, read to the end and closed, beside fopen/fread/fclose of the same files one after
// another and of one file that holds them all. The limit is memcpy of the same bytes. The
// files are made once, read once before timing, and removed at the end; the destination is
// 4 KiB aligned, and 16 mod 32 in the second variant.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "VY_Tool.h"
#include "support/harness.h"

namespace vybench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSegments = 64;
constexpr size_t kRequest = 64u << 10;

fs::path g_folder;

// The segment files of one size and one file holding all of them.
struct Files {
  size_t segment_size = 0;
  std::vector<std::string> segments;
  std::vector<const char *> paths;
  std::string whole;
  Buffer source;  // the same bytes in memory, for the limit
  size_t Total() const { return kSegments * segment_size; }
};

// Reads a file to its end in requests; the bytes read.
size_t ReadAll(FILE *file, char *dest) {
  size_t total = 0, got = 0;
  while ((got = fread(dest, 1, kRequest, file)) > 0) total += got;
  return total;
}

void Check(size_t got, size_t expected) {
  if (got != expected) {
    fprintf(stderr, "bench_stream: a pass read %zu bytes of %zu\n", got, expected);
    exit(1);
  }
}

size_t ReadStream(VYFileStream *stream, char *dest) {
  size_t total = 0;
  uint32_t got = 0;
  while ((got = VYFileStreamRead(dest, 1, kRequest, stream)) > 0) total += got;
  return total;
}

[[noreturn]] void Fail(const char *what) {
  fprintf(stderr, "bench_stream: %s\n", what);
  exit(1);
}

// The files of one segment size, made from the same bytes in memory and read once into the
// page cache.
void Make(Files &files, size_t segment_size) {
  files.segment_size = segment_size;
  files.source = Buffer(files.Total(), 0);
  std::mt19937 random(12345);
  for (size_t i = 0; i < files.Total(); ++i) files.source.data()[i] = static_cast<char>(random());
  const std::string tag = std::to_string(segment_size);
  files.whole = (g_folder / ("whole-" + tag)).string();
  FILE *whole = fopen(files.whole.c_str(), "wb");
  if (whole == nullptr) Fail("cannot create the files");
  bool ok = fwrite(files.source.data(), 1, files.Total(), whole) == files.Total();
  ok = fclose(whole) == 0 && ok;
  for (size_t i = 0; i < kSegments && ok; ++i) {
    files.segments.push_back((g_folder / ("seg-" + tag + "-" + std::to_string(i))).string());
    FILE *segment = fopen(files.segments.back().c_str(), "wb");
    ok = segment != nullptr &&
         fwrite(files.source.data() + i * segment_size, 1, segment_size, segment) == segment_size;
    if (segment != nullptr) ok = fclose(segment) == 0 && ok;
  }
  if (!ok) Fail("cannot create the files");
  for (const std::string &path : files.segments) files.paths.push_back(path.c_str());
  Buffer scratch(kRequest, 0);
  for (const std::string &path : files.segments) {
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) Fail("cannot read the files");
    Check(ReadAll(file, scratch.data()), segment_size);
    fclose(file);
  }
  FILE *file = fopen(files.whole.c_str(), "rb");
  if (file == nullptr) Fail("cannot read the files");
  Check(ReadAll(file, scratch.data()), files.Total());
  fclose(file);
}

struct State {
  Files files;
  Buffer dest;
  VYFileStream *stream = nullptr;
  FILE *whole = nullptr;
};

void Prepare(State &s, size_t segment_size, const Placement &place) {
  Make(s.files, segment_size);
  s.dest = Buffer(kRequest, place.offset);
}

void RegisterLarge(const Placement &place) {
  auto s = std::make_shared<State>();
  constexpr size_t kSize = 8u << 20;
  Compare(
      Format("stream of 64 files of 8 MiB, read again from the start; destination %s", place.name))
      .Bytes(kSegments * kSize)
      .Rounds(7)
      .RoundSeconds(0.5)
      .Start([s, place] {
        Prepare(*s, kSize, place);
        s->stream = VYFileStreamOpen(s->files.paths.data(), kSegments, "rb");
        s->whole = fopen(s->files.whole.c_str(), "rb");
        if (s->stream == nullptr || s->whole == nullptr) Fail("cannot open the files");
      })
      .Finish([s] {
        VYFileStreamClose(s->stream);
        fclose(s->whole);
        *s = State();
      })
      .Library("VYFileStreamRewind, VYFileStreamRead",
               [s] {
                 VYFileStreamRewind(s->stream);
                 Check(ReadStream(s->stream, s->dest.data()), s->files.Total());
               })
      .Baseline("rewind, fread of one file of 512 MiB",
                [s] {
                  rewind(s->whole);
                  Check(ReadAll(s->whole, s->dest.data()), s->files.Total());
                })
      .Limit("memcpy of the bytes in 64 KiB pieces", [s] {
        for (size_t at = 0; at < s->files.Total(); at += kRequest) {
          memcpy(s->dest.data(), s->files.source.data() + at, kRequest);
          Clobber();
        }
      });
}

void RegisterSmall(const Placement &place) {
  auto s = std::make_shared<State>();
  constexpr size_t kSize = 8u << 10;
  Compare(Format("stream of 64 files of 8 KiB, opened, read, closed; destination %s", place.name))
      .Bytes(kSegments * kSize)
      .Rounds(15)
      .Start([s, place] { Prepare(*s, kSize, place); })
      .Finish([s] { *s = State(); })
      .Library("VYFileStreamOpen, VYFileStreamRead, VYFileStreamClose",
               [s] {
                 VYFileStream *stream = VYFileStreamOpen(s->files.paths.data(), kSegments, "rb");
                 if (stream == nullptr) Fail("cannot open the stream");
                 Check(ReadStream(stream, s->dest.data()), s->files.Total());
                 VYFileStreamClose(stream);
               })
      .Baseline("fopen, fread, fclose of each file",
                [s] {
                  size_t total = 0;
                  for (const char *path : s->files.paths) {
                    FILE *file = fopen(path, "rb");
                    if (file == nullptr) Fail("cannot open a file");
                    total += ReadAll(file, s->dest.data());
                    fclose(file);
                  }
                  Check(total, s->files.Total());
                })
      .Baseline("fopen, fread, fclose of one file of 512 KiB",
                [s] {
                  FILE *file = fopen(s->files.whole.c_str(), "rb");
                  if (file == nullptr) Fail("cannot open a file");
                  Check(ReadAll(file, s->dest.data()), s->files.Total());
                  fclose(file);
                })
      .Limit("memcpy of the bytes in 8 KiB pieces", [s] {
        for (size_t at = 0; at < s->files.Total(); at += s->files.segment_size) {
          memcpy(s->dest.data(), s->files.source.data() + at, s->files.segment_size);
          Clobber();
        }
      });
}

}  // namespace
}  // namespace vybench

int main(int argc, char **argv) {
  namespace fs = std::filesystem;
  std::random_device entropy;
  vybench::g_folder = fs::temp_directory_path() / ("vybench-stream-" + std::to_string(entropy()));
  std::error_code error;
  if (!fs::create_directory(vybench::g_folder, error)) {
    fprintf(stderr, "bench_stream: cannot create %s\n", vybench::g_folder.c_str());
    return 1;
  }
  atexit([] {
    std::error_code ignored;
    fs::remove_all(vybench::g_folder, ignored);
  });
  for (const vybench::Placement &place : vybench::kPlacements) vybench::RegisterSmall(place);
  for (const vybench::Placement &place : vybench::kPlacements) vybench::RegisterLarge(place);
  return vybench::Main(argc, argv);
}
