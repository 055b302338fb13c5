// Recursive deletion on Linux.
#include "os/unix/unix.h"

namespace vy {
namespace unix_layer {

int DeleteTreeWide(const VYWChar *) { return -1; }

}  // namespace unix_layer
}  // namespace vy
