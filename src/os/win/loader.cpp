// The loader service of the Windows build.
#include <windows.h>

#include "os/win/win.h"

namespace vy {
namespace win_layer {

void DisableThreadNotifications(void *module) {
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
}

}  // namespace win_layer
}  // namespace vy
