// VYFileStreamRead: bytes from the current position onward, straight into the caller's
// buffer, across segment boundaries.
#include <stdint.h>
#include <stdio.h>

#include "VY_Tool.h"
#include "os/os.h"
#include "stream/stream_internal.h"

namespace {

uint32_t ReadChunk(void *context, FILE *file, bool, uint32_t taken, uint32_t chunk) {
  unsigned char *dest = static_cast<unsigned char *>(context) + taken;
  return static_cast<uint32_t>(vy::os::table().fread(dest, 1, chunk, file));
}

}  // namespace

extern "C" {

VY_API uint32_t VY_CALL VYFileStreamRead(void *dest, uint32_t size, uint32_t count,
                                         VYFileStream *stream) {
  if (stream == nullptr || dest == nullptr || vy::stream::AtEnd(*stream)) return 0;
  // The request is a plain byte count; the product wraps as 32-bit arithmetic does.
  const uint32_t request = static_cast<uint32_t>(static_cast<uint64_t>(size) * count);
  const vy::stream::Mover mover = {ReadChunk, dest};
  return vy::stream::Walk(*stream, request, mover, false);
}

}  // extern "C"
