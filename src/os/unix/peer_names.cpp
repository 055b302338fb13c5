// The look at a name before a no-wait open: a FIFO or a socket is refused by its name alone,
// so that opening it never wakes a process waiting at its other end.
#include <sys/stat.h>

#include "os/unix/peer_names.h"

namespace vy {
namespace os {

bool NamesAPeerEnd(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace os
}  // namespace vy
