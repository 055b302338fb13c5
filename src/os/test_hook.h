// test_hook.h -- the table itself, writable, for tests/support/os_override.h to swap entries
// in. No code of the library includes this header but os/table.cpp, which defines the access.
#ifndef VY_OS_TEST_HOOK_H
#define VY_OS_TEST_HOOK_H

#include "os/os.h"

namespace vy {
namespace os {

Table &TableForTests();

}  // namespace os
}  // namespace vy

#endif  // VY_OS_TEST_HOOK_H
