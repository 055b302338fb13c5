/* The example host: loads VY_Tool at run time by its file name, resolves exports by name and
 * shows what each family does.
 *
 *   vy_host [path-to-library]
 */
#include <stdio.h>
#include <stdlib.h>

#include "host.h"

#if defined(_WIN32)
#include <windows.h>
/* With ".dll": LoadLibrary appends it only to a name without an extension, and would take
 * ".0" for this one's. */
static const char kDefaultLibrary[] = VY_TOOL_DLL_NAME;
static HMODULE g_library;
static int load_library(const char *name) { return (g_library = LoadLibraryA(name)) != NULL; }
void *vy_sym(const char *name) {
  void *address = (void *)GetProcAddress(g_library, name);
  if (address == NULL) {
    fprintf(stderr, "vy_host: the library has no export %s\n", name);
    exit(1);
  }
  return address;
}
#else
#include <dlfcn.h>
static const char kDefaultLibrary[] = "libVY_Tool.so." VY_TOOL_STRINGIFY(VY_TOOL_VERSION_MAJOR);
static void *g_library;
static int load_library(const char *name) { return (g_library = dlopen(name, RTLD_NOW)) != NULL; }
void *vy_sym(const char *name) {
  void *address = dlsym(g_library, name);
  if (address == NULL) {
    fprintf(stderr, "vy_host: the library has no export %s\n", name);
    exit(1);
  }
  return address;
}
#endif

int main(int argc, char **argv) {
  const char *library = argc > 1 ? argv[1] : kDefaultLibrary;
  if (!load_library(library)) {
    fprintf(stderr, "vy_host: cannot load %s\n", library);
    return 1;
  }
  printf("Loaded %s\n", library);
  tour_frame();
  tour_stream();
  tour_fs();
  tour_text();
  tour_numbers();
  fflush(stdout);
  return 0;
}
