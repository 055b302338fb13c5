/*
 * Makes and deletes temporary folders, reads and writes whole files, and converts UTF-16 texts to
 * and from the library's unit type. Paths are held as UTF-8 strings and pass through FromUtf8 on
 * their way to the file system. TempDir keeps only its path, from which the destructor finds the
 * folder again.
 */
#include "support/test_support.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vytest {
namespace {

fs::path FromUtf8(const std::string &text) {
  return fs::u8path(text);  // deprecated in C++20, the right tool in C++17
}

std::string ToUtf8(const fs::path &path) { return path.generic_u8string(); }

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "vytest-" << std::hex << entropy() << '-' << stamp << '-' << counter++;
    const fs::path candidate = base / name.str();
    std::error_code error;
    // False without an error means that the name already exists, so only a folder made by this
    // call is taken. Otherwise the next attempt draws a new name.
    if (fs::create_directory(candidate, error)) {
      path_ = ToUtf8(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code error;
  const fs::path root = FromUtf8(path_);
  // Windows refuses to delete a read-only file, which some tests leave behind.
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Links are passed over because permissions follows them and would change a target that may
    // lie outside the folder.
    if (!it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
  }
  error.clear();
  fs::remove_all(root, error);
}

std::string TempDir::Join(const std::string &name) const { return path_ + "/" + name; }

bool WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, since buffered bytes may fail to reach the file only then.
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string &path, bool *ok) {
  std::ifstream in(FromUtf8(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets the failbit of `content`, not of `in`, and so still counts as read.
  if (ok != nullptr) *ok = static_cast<bool>(in) || in.eof();
  return content.str();
}

std::vector<VYWChar> U16(const std::u16string &text) {
  std::vector<VYWChar> units(text.begin(), text.end());
  units.push_back(0);
  return units;
}

std::u16string FromU16(const VYWChar *text) {
  std::u16string units;
  for (; *text != 0; ++text) units.push_back(static_cast<char16_t>(*text));
  return units;
}

}  // namespace vytest
