// The loader service of the Windows build.
#include <windows.h>

#include "os/layer.h"

namespace vy {
namespace layer {

void DisableThreadNotifications(void *module) {
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

}  // namespace layer
}  // namespace vy
