/* host.h -- what the example host's tours share: the loaded library's exports by name. */
#ifndef VY_EXAMPLES_HOST_H
#define VY_EXAMPLES_HOST_H

#include "VY_Tool.h"

/* The address of an export of the loaded library; the host exits when a name is missing. */
void *vy_sym(const char *name);

/* Declares `var`, a pointer to the export `name` with the given result and arguments:
 *   VY_RESOLVE(char *, VYConcatStr, concat, (const char *, const char *)); */
#define VY_RESOLVE(result, name, var, args) \
  result(VY_CALL * var) args = (result(VY_CALL *) args)vy_sym(#name)

void tour_frame(void);
void tour_stream(void);
void tour_fs(void);
void tour_text(void);
void tour_numbers(void);

#endif
