// Placeholder bodies, replaced as the family is built.
#include "VY_Tool.h"

extern "C" {

// The same 0 that queries.cpp gives for a file it cannot open.
VY_API int64_t VY_CALL VYGetFileSize(const char *) { return 0; }

VY_API int64_t VY_CALL VYGetFileSize2(const char *) { return 0; }

VY_API void VY_CALL VYMkdir(const char *) { }

VY_API int32_t VY_CALL VYDeleteDir(const char *) { return 0; }

// Answers that no name exists, whatever is passed.
VY_API int32_t VY_CALL VYIsFileOrDirExists(const char *) { return 0; }

VY_API int32_t VY_CALL VYIsFileExists(const char *) { return 0; }

// Null reads as a failed open, so the caller has no stream to close.
VY_API FILE *VY_CALL VYfopen(const char *, const char *) { return nullptr; }

VY_API int32_t VY_CALL VYCreateFixSizeFile(const char *, uint64_t) { return 0; }

}  // extern "C"
