// Placeholder bodies, replaced as the family is built.
#include "VY_Tool.h"

extern "C" {

VY_API int32_t VY_CALL VYCharArrayToInt(const unsigned char *, int32_t) { return 0; }

VY_API int64_t VY_CALL VYStringToInt(const char *, int32_t) { return 0; }

VY_API void VY_CALL VYUniquePArray(void **, int32_t) { }

}  // extern "C"
