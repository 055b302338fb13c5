// unix.h -- what the files of src/os/unix/ share beyond the services of os/services.h.
#ifndef VY_OS_UNIX_UNIX_H
#define VY_OS_UNIX_UNIX_H

#include "os/services.h"

namespace vy {
namespace os {

// The UTF-8 copy of a UTF-16 name or open mode, in a block of the table's heap; null on failure.
char *Utf8Copy(const VYWChar *name);

// peer_names.cpp: true when the name (links followed) is a FIFO or a socket, told by its
// status alone, without opening it.
bool NamesAPeerEnd(const char *path);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_UNIX_UNIX_H
