// directives.h -- which strftime formats the library hands to the runtime.
#ifndef VY_TIME_DIRECTIVES_H
#define VY_TIME_DIRECTIVES_H

namespace vy {
namespace time {

// True when every directive of `format` is one that the C runtimes of both platforms know:
// '%' and an optional '#' flag followed by one of a A b B c d H I j m M p S U w W x X y Y z Z %.
// The Windows runtime answers any other directive, and a lone '%' at the end, by calling its
// invalid-parameter handler, which by default ends the process; such formats never reach it.
bool HasOnlyKnownDirectives(const char *format);

}  // namespace time
}  // namespace vy

#endif  // VY_TIME_DIRECTIVES_H
