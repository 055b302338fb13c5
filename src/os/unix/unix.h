// unix.h -- what the files of the Linux layer share beyond the services of os/layer.h.
#ifndef VY_OS_UNIX_UNIX_H
#define VY_OS_UNIX_UNIX_H

#include "os/layer.h"

namespace vy {
namespace layer {

// The UTF-8 form of a UTF-16 name, in a block of the table's heap; null on failure.
char *NarrowName(const VYWChar *name);

}  // namespace layer
}  // namespace vy

#endif  // VY_OS_UNIX_UNIX_H
