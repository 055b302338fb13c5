// Placeholder bodies, replaced as the family is built.
#include "VY_Tool.h"

extern "C" {

// Null for every list, an empty one included, so no caller gets a stream from here.
VY_API VYFileStream *VY_CALL VYFileStreamOpen(const char *const *, int32_t, const char *) { return nullptr; }

VY_API void VY_CALL VYFileStreamClose(VYFileStream *) { }

VY_API int64_t VY_CALL VYFileStreamTell(const VYFileStream *) { return 0; }

// Reports the end at once, in step with the read below that delivers 0 bytes: a loop that reads
// until the end stops instead of spinning.
VY_API int32_t VY_CALL VYFileStreamEOF(const VYFileStream *) { return 1; }

VY_API void VY_CALL VYFileStreamRewind(VYFileStream *) { }

VY_API uint32_t VY_CALL VYFileStreamRead(void *, uint32_t, uint32_t, VYFileStream *) { return 0; }

// Refuses every origin and offset, even a seek to 0.
VY_API int32_t VY_CALL VYFileStreamSeek(VYFileStream *, int64_t, int32_t) { return -1; }

VY_API void VY_CALL VYFileStreamLockStartOffset(VYFileStream *) { }

VY_API void VY_CALL VYFileStreamUnlockStartOffset(VYFileStream *) { }

VY_API uint32_t VY_CALL VYFileStreamLockRead(void *, uint32_t, uint32_t, VYFileStream *) { return 0; }

VY_API int32_t VY_CALL VYFileStreamLockSeek(VYFileStream *, int64_t, int32_t) { return -1; }

}  // extern "C"
