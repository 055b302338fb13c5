// UTF-8 names in the form the Windows system is handed them (win.h): converted by the
// system's own conversion and, when their full form is too long for the plain form, made
// absolute and given the "\\?\" prefix, as the standard libraries of Go and Rust do.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "base/utf.h"
#include "os/os.h"
#include "os/win/win.h"

namespace vy {
namespace os {
namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

bool StartsWith(const wchar_t *text, const wchar_t *prefix) {
  return wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

// A name the system reads as it is: its full form is itself.
bool IsVerbatim(const wchar_t *name) {
  return StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\??\\");
}

// An absolute name ("C:\...", "C:/...", "\\server\...", "//server/..."): its full form is no
// longer than the name itself.
bool IsAbsolute(const wchar_t *name) {
  const bool drive =
      ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'a' && name[0] <= L'z')) &&
      name[1] == L':' && IsSeparator(name[2]);
  return drive || (IsSeparator(name[0]) && IsSeparator(name[1]));
}

// The room before the full name in the block of LongForm, enough for "\\?\UNC\" in place of
// its first two units.
constexpr DWORD kPrefixRoom = 6;

// The longest name the system takes, 32767 units, and its terminator.
constexpr DWORD kLongestName = 32768;

// The "\\?\" form of the full name of `name`, in a new block; null when the full name is
// shorter than kLegacyPathLimit with its terminator, or cannot be made (the system then
// answers for the name as it is).
wchar_t *LongForm(const wchar_t *name) {
  const DWORD needed = GetFullPathNameW(name, 0, nullptr, nullptr);  // terminator included
  if (needed < kLegacyPathLimit || needed > kLongestName) return nullptr;
  auto *block =
      static_cast<wchar_t *>(table().malloc((size_t{needed} + kPrefixRoom) * sizeof(wchar_t)));
  if (block == nullptr) return nullptr;
  wchar_t *full = block + kPrefixRoom;
  const DWORD length = GetFullPathNameW(name, needed, full, nullptr);
  if (length == 0 || length >= needed || length + 1 < kLegacyPathLimit) {
    table().free(block);  // changed in between (the current folder), or short after all
    return nullptr;
  }
  const size_t units = size_t{length} + 1;  // with the terminator
  if (full[0] != 0 && full[1] == L':' && full[2] == L'\\') {
    // "C:\dir" becomes "\\?\C:\dir".
    memmove(block + 4, full, units * sizeof(wchar_t));
    memcpy(block, L"\\\\?\\", 4 * sizeof(wchar_t));
  } else if (StartsWith(full, L"\\\\.\\")) {
    // The device form "\\.\" becomes "\\?\", which the system reads without normalising.
    memmove(block, full, units * sizeof(wchar_t));
    block[2] = L'?';
  } else if (full[0] == L'\\' && full[1] == L'\\' && !IsVerbatim(full)) {
    // "\\server\share\dir" becomes "\\?\UNC\server\share\dir": the prefix ends where the
    // name's two backslashes were.
    memcpy(block, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t));
    memmove(block + 8, full + 2, (units - 2) * sizeof(wchar_t));
  } else {
    memmove(block, full, units * sizeof(wchar_t));  // any other full form, as it is
  }
  return block;
}

}  // namespace

VYWChar *WideName(const char *name) {
  if (name == nullptr) return nullptr;
  const Table &os = table();
  size_t measured = base::kUnmeasured;  // by the size query, for the conversion
  const int units = os.utf8_to_utf16(name, &measured, nullptr, 0);
  if (units <= 0) return nullptr;
  auto *wide = static_cast<VYWChar *>(os.malloc(static_cast<size_t>(units) * sizeof(VYWChar)));
  if (wide == nullptr) return nullptr;
  if (os.utf8_to_utf16(name, &measured, wide, units) != units || wide[units - 1] != 0) {
    os.free(wide);
    return nullptr;
  }
  return wide;
}

VYWChar *SystemName(const char *name) {
  VYWChar *wide = WideName(name);
  if (wide == nullptr || IsVerbatim(wide)) return wide;
  // A short absolute name needs no full form; any other name may have a long one (a relative
  // name in a deep current folder).
  if (IsAbsolute(wide) && wcslen(wide) + 1 < kLegacyPathLimit) return wide;
  wchar_t *long_form = LongForm(wide);
  if (long_form == nullptr) return wide;
  table().free(wide);
  return long_form;
}

}  // namespace os
}  // namespace vy
