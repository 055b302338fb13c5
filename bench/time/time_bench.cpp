// VYGetLocalFormatTime and VYGetLocalCurrentTime beside localtime_r + strftime into a calloc'd
// block of the same size (and time() first for the present moment), each block released, in
// a zone with summer time; the limit is strftime alone on a broken-down time made once.
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "VY_Tool.h"
#include "support/harness.h"

namespace vybench {
namespace {

constexpr int kBatch = 256;

struct Shape {
  const char *format;
  int32_t size;
};

// Moments spread over the years, one per call of a batch.
int32_t Moment(int i) { return 1000000000 + i * 3000007; }

char *Baseline(time_t moment, const char *format, int32_t size) {
  char *block = static_cast<char *>(calloc(1, static_cast<size_t>(size)));
  struct tm local;
  localtime_r(&moment, &local);
  strftime(block, static_cast<size_t>(size), format, &local);
  return block;
}

void Register(const Shape &f) {
  const char *format = f.format;
  const int32_t size = f.size;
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
      .Baseline("calloc, localtime_r, strftime",
                [=] {
                  for (int i = 0; i < kBatch; ++i) {
                    char *text = Baseline(Moment(i), format, size);
                    Keep(text);
                    free(text);
                  }
                })
      .Limit("strftime alone into one buffer", [=] {
        static struct tm tms[kBatch];
        static bool made = false;
        if (!made) {
          for (int i = 0; i < kBatch; ++i) {
            const time_t moment = Moment(i);
            localtime_r(&moment, &tms[i]);
          }
          made = true;
        }
        char text[512];
        for (int i = 0; i < kBatch; ++i) {
          strftime(text, sizeof text < static_cast<size_t>(size) ? sizeof text : size, format,
                   &tms[i]);
          Keep(text[0]);
        }
      });
  Compare(Format("VYGetLocalCurrentTime, \"%s\" into %d bytes", format, size))
      .PerCall(kBatch)
      .Library("VYGetLocalCurrentTime",
               [=] {
                 for (int i = 0; i < kBatch; ++i) {
                   char *text = VYGetLocalCurrentTime(format, size);
                   Keep(text);
                   VYCallStdFree(text);
                 }
               })
      .Baseline("time, calloc, localtime_r, strftime", [=] {
        for (int i = 0; i < kBatch; ++i) {
          char *text = Baseline(time(nullptr), format, size);
          Keep(text);
          free(text);
        }
      });
}

}  // namespace
}  // namespace vybench

int main(int argc, char **argv) {
  // A zone with summer time: from the zone files where they are installed, else by its rules.
  const bool files = access("/usr/share/zoneinfo/Europe/Berlin", R_OK) == 0;
  setenv("TZ", files ? "Europe/Berlin" : "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const vybench::Shape shapes[] = {{"%Y-%m-%d %H:%M:%S", 20},
                                   {"%Y-%m-%d %H:%M:%S", 64},
                                   {"%a %d %b %Y %H:%M:%S %Z", 64},
                                   {"%c", 4096}};
  for (const vybench::Shape &shape : shapes) vybench::Register(shape);
  return vybench::Main(argc, argv);
}
