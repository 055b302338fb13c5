/*
 * Formats each call's text into memory instead of printing it, and appends format and text to the
 * one capture in force.
 */
#include "support/print_capture.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

namespace vytest {
namespace {

// Printf is static and has no object of its own, so it finds its capture here.
PrintCapture *g_current = nullptr;

}  // namespace

PrintCapture::PrintCapture() {
  if (g_current != nullptr) {
    fprintf(stderr, "PrintCapture: one at a time\n");
    abort();
  }
  g_current = this;
  os_->printf = Printf;
}

PrintCapture::~PrintCapture() { g_current = nullptr; }

int PrintCapture::Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf, which only measures, uses up args; the second needs its own copy.
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(&line[0], line.size() + 1, format, again);
  va_end(again);
  g_current->formats_.push_back(format);
  g_current->lines_.push_back(line);
  return length;
}

}  // namespace vytest
