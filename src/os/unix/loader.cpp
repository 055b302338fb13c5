// Linux sends a shared library no thread notifications: nothing to turn off.
#include "os/layer.h"

namespace vy {
namespace layer {

void DisableThreadNotifications(void *) {}

}  // namespace layer
}  // namespace vy
