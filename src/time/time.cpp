// Placeholder bodies, replaced as the family is built.
#include "VY_Tool.h"

extern "C" {

VY_API char *VY_CALL VYGetLocalFormatTime(int32_t, const char *, int32_t) { return nullptr; }

VY_API char *VY_CALL VYGetLocalCurrentTime(const char *, int32_t) { return nullptr; }

VY_API int32_t VY_CALL VYDayOfWeek(int32_t, int32_t, int32_t) { return 0; }

}  // extern "C"
