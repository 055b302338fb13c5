// Placeholder bodies, replaced as the family is built.
#include "VY_Tool.h"

extern "C" {

// These exports ignore their arguments and answer null, 0 or nothing, leaving the caller's text
// untouched. The family's other sources define the same C names, so a link can take only one
// definition of each.
VY_API char *VY_CALL VYGetRunDirectory(const char *) { return nullptr; }

VY_API char *VY_CALL VYGetFilePostfix(const char *) { return nullptr; }

VY_API char *VY_CALL VYConcatFilePath(const char *, const char *) { return nullptr; }

VY_API char *VY_CALL VYConcatStr(const char *, const char *) { return nullptr; }

VY_API int32_t VY_CALL VYIsAExistInB(const char *, const char *) { return 0; }

VY_API void VY_CALL VYToLower(char *) { }

VY_API void VY_CALL VYToUpper(char *) { }

VY_API char *VY_CALL VYReplaceChar(const char *, int32_t, int32_t) { return nullptr; }

VY_API void VY_CALL VYReplaceChar2(char *, int32_t, int32_t) { }

VY_API int32_t VY_CALL VYIsStrNullOrEmpty(const char *) { return 0; }

// The count is not written here, so only the null result tells a caller that there are no pieces.
VY_API char **VY_CALL VYSplit(const char *, const char *, int32_t *) { return nullptr; }

VY_API int32_t VY_CALL VYSplitForArgv(char *, char **, int32_t) { return 0; }

}  // extern "C"
