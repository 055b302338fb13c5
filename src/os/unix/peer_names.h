// peer_names.h -- the look at a name before a no-wait open (peer_names.cpp).
#ifndef VY_OS_UNIX_PEER_NAMES_H
#define VY_OS_UNIX_PEER_NAMES_H

namespace vy {
namespace os {

// True when the name (links followed) is a FIFO or a socket, told by its status alone,
// without opening it.
bool NamesAPeerEnd(const char *path);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_UNIX_PEER_NAMES_H
