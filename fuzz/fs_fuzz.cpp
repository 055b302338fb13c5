// The file-system helpers on arbitrary names and open modes, inside a sandbox folder of their
// own. The input is a byte count, a byte of operations, then "name\0mode". The name is a
// relative path below the sandbox: every ".." component becomes "x" (on Windows trailing dots
// and spaces go, a component left empty and a device name become "x", and characters that
// Windows refuses become '_'),
// and a name that would be the sandbox itself (only "." components and slashes) becomes "x",
// so nothing outside the sandbox is ever named ("." components and repeated or trailing
// slashes stay).
//
// Operations, each chosen by a bit: VYCreateFixSizeFile (narrow path) with the count,
// VYMkdir, a tree below a directory of that name (with a link out of the sandbox), VYfopen
// with the mode, VYDeleteDir. Properties, after every operation, against the file system as
// std::filesystem sees the name that the library's UTF-8 -> UTF-16 conversion makes of it:
// VYIsFileOrDirExists is whether it exists, VYIsFileExists whether it is a file,
// VYGetFileSize and VYGetFileSize2 its length (0 for anything but a file); a file that
// VYCreateFixSizeFile made holds exactly count bytes 0x01; VYDeleteDir leaves nothing of that
// name, and everything outside the name (a file beside the sandbox, the link's target) stays.
// A name or mode that is not well-formed UTF-8 names nothing: the file that its converted form
// names (the one the platform would be handed) is made beforehand as a canary, every query
// gives 0, VYfopen null, and the canary is neither reported, changed nor deleted.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/test_support.h"
#include "support/utf_text.h"

namespace fs = std::filesystem;

namespace {

vytest::TempDir *g_dir = nullptr;  // removed at exit
fs::path g_root;                   // g_dir: box/ (the sandbox), keep (a file), outside/keep

// The name as the platform receives it: on Windows the UTF-16 of the same conversion as
// VYUtf82Unicode's, on Linux a well-formed name as it is (which this conversion keeps).
std::string Converted(const std::string &name) {
  int32_t length = 0;
  VYWChar *units = VYUtf82Unicode(name.c_str(), &length);
  FUZZ_CHECK(units != nullptr, "a name did not convert");
  char *back = VYUnicode2Utf8(units);
  std::string text(back);
  VYCallStdFree(back);
  VYCallStdFree(units);
  return text;
}

void CheckQueries(const std::string &path, const fs::path &real, bool named, const char *after) {
  if (!named) {
    FUZZ_CHECK(VYIsFileOrDirExists(path.c_str()) == 0 && VYIsFileExists(path.c_str()) == 0 &&
                   VYGetFileSize(path.c_str()) == 0 && VYGetFileSize2(path.c_str()) == 0,
               "a query answered for an ill-formed name after %s", after);
    return;
  }
  std::error_code error;
  const fs::file_status status = fs::symlink_status(real, error);
  const bool exists = fs::exists(status);
  const bool file = fs::is_regular_file(status);
  const int64_t size = file ? static_cast<int64_t>(fs::file_size(real, error)) : 0;
  FUZZ_CHECK(VYIsFileOrDirExists(path.c_str()) == (exists ? 1 : 0), "VYIsFileOrDirExists after %s",
             after);
  FUZZ_CHECK(VYIsFileExists(path.c_str()) == (file ? 1 : 0), "VYIsFileExists after %s", after);
  FUZZ_CHECK(VYGetFileSize(path.c_str()) == size, "VYGetFileSize after %s", after);
  FUZZ_CHECK(VYGetFileSize2(path.c_str()) == size, "VYGetFileSize2 after %s", after);
}

#if defined(_WIN32)
// On Windows a component may not hold <>:"|?*\\ or control characters, and one made only of
// dots and spaces, or a device name (CON, NUL, COM1 ...), is no name of the sandbox.
bool IsDeviceName(const std::string &part) {
  std::string stem = part.substr(0, part.find('.'));
  for (char &c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char *const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char *device : kDevices) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '0' && stem[3] <= '9';
}

std::string SandboxPart(std::string part) {
  for (char &c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || strchr("<>:\"|?*\\", c) != nullptr) c = '_';
  }
  // Windows drops the trailing dots and spaces of a component ("a.." names "a"), so such a
  // name would stand for another one.
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
  if (part.empty() || IsDeviceName(part)) return "x";
  // Wine's shell cannot delete a folder with content whose name begins with "..": it fails with
  // ERROR_DIR_NOT_EMPTY. Such names are left out there.
  if (part.compare(0, 2, "..") == 0) return "x" + part.substr(2);
  return part;
}
#else
std::string SandboxPart(const std::string &part) { return part == ".." ? "x" : part; }
#endif

// The input's name as a relative path below the sandbox, component by component.
std::string SandboxName(const std::string &raw) {
  std::string name;
  size_t from = 0;
  for (;;) {
    const size_t slash = raw.find('/', from);
    const std::string part = raw.substr(from, slash == std::string::npos ? slash : slash - from);
    name += part.empty() ? part : SandboxPart(part);
    if (slash == std::string::npos) break;
    name += '/';
    from = slash + 1;
  }
  // A name of nothing but "." and empty components is the sandbox itself.
  if (name.find_first_not_of("./") == std::string::npos) name = "x";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_dir = new vytest::TempDir;
  g_root = fs::u8path(g_dir->path());
  fs::create_directories(g_root / "outside");
  std::ofstream(g_root / "keep") << "keep";
  std::ofstream(g_root / "outside" / "keep") << "keep";
  atexit([] { delete g_dir; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const uint64_t count = data[0];
  const unsigned ops = data[1];
  const auto in = vytest::Texts(data + 2, size - 2, 2);
  const std::string name = SandboxName(in[0].substr(0, 100));
  // A last component of "." names a folder by its parent's entry: never deleted.
  std::string last = name;
  while (!last.empty() && last.back() == '/') last.pop_back();
  last = last.substr(last.find_last_of('/') == std::string::npos ? 0 : last.find_last_of('/') + 1);
  const bool protected_name = last == ".";
  const std::string &mode = in[1];
  const bool named = vytest::IsWellFormedUtf8(name);

  const fs::path box = g_root / "box";
  fs::remove_all(box);
  fs::create_directory(box);
  const std::string path = box.u8string() + "/" + name;
  // Joined as texts: fs::path's "/" would start again at a name that begins with a slash.
  const fs::path real = fs::u8path(box.u8string() + "/" + Converted(name));
  std::error_code error;
  const char kCanary[] = "canary";
  // The canary is still there, as it was made: a file with kCanary, or a folder for a name that
  // ends in a separator.
  const auto canary_intact = [&] {
    if (fs::is_directory(real, error)) return true;
    std::ifstream canary(real, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(canary)),
                            std::istreambuf_iterator<char>());
    return bytes == kCanary;
  };
  bool canary = false;
  if (!named) {
    fs::create_directories(real.parent_path(), error);
    std::ofstream(real, std::ios::binary) << kCanary;
    if (!fs::is_regular_file(real, error)) fs::create_directories(real, error);
    canary = fs::exists(real, error) && canary_intact();
  }
  CheckQueries(path, real, named, "nothing");

  if (ops & 1) {
    VYCreateFixSizeFile(path.c_str(), count);
    const fs::path narrow = path;  // this one path is not converted: the narrow encoding
    if (fs::is_regular_file(narrow, error)) {
      std::ifstream in_file(narrow, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in_file)),
                              std::istreambuf_iterator<char>());
      FUZZ_CHECK(bytes == std::string(count, '\x01'), "VYCreateFixSizeFile made %zu bytes",
                 bytes.size());
      // Its narrow name may be read in a code page that turns it into the converted name.
      if (canary && fs::equivalent(narrow, real, error)) canary = false;
    }
    CheckQueries(path, real, named, "VYCreateFixSizeFile");
  }
  if (ops & 2) {
    VYMkdir(path.c_str());
    CheckQueries(path, real, named, "VYMkdir");
  }
  if ((ops & 4) && named && fs::is_directory(real, error)) {
    fs::create_directories(real / "sub" / "deeper", error);
    std::ofstream(real / "sub" / "file") << "data";
#if !defined(_WIN32)
    fs::create_directory_symlink(g_root / "outside", real / "link", error);
#endif
  }
  if (ops & 8) {
    const bool existed = fs::exists(fs::symlink_status(real, error));
    FILE *file = VYfopen(path.c_str(), mode.c_str());
    if (file != nullptr) fclose(file);
    if (!named || !vytest::IsWellFormedUtf8(mode)) {
      FUZZ_CHECK(file == nullptr, "VYfopen opened an ill-formed name or mode");
      FUZZ_CHECK(fs::exists(fs::symlink_status(real, error)) == existed,
                 "VYfopen with an ill-formed name or mode made a file");
    }
    CheckQueries(path, real, named, "VYfopen");
  }
  if (ops & 16) {
    const bool existed = fs::exists(fs::symlink_status(real, error));
    FUZZ_CHECK(VYDeleteDir(path.c_str()) == 0, "VYDeleteDir did not give 0");
    if (!named || protected_name) {
      FUZZ_CHECK(fs::exists(fs::symlink_status(real, error)) == existed,
                 "VYDeleteDir deleted an ill-formed name or one ending in \".\"");
    } else {
      FUZZ_CHECK(!fs::exists(fs::symlink_status(real, error)), "VYDeleteDir left the name");
    }
    CheckQueries(path, real, named, "VYDeleteDir");
  }
  if (canary) FUZZ_CHECK(canary_intact(), "the file of the converted name was changed");
  FUZZ_CHECK(fs::is_directory(box, error) && fs::exists(g_root / "keep", error) &&
                 fs::exists(g_root / "outside" / "keep", error),
             "something outside the name was touched");
  return 0;
}
