// Recursive deletion on Windows.
#include <windows.h>
#include <shellapi.h>

#include "os/win/win.h"

namespace vy {
namespace win_layer {

int DeleteTreeWide(const VYWChar *) { return -1; }

}  // namespace win_layer
}  // namespace vy
