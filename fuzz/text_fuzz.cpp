// The path and string helpers on arbitrary texts. The input is two 16-bit character arguments
// (the replacement, then the searched character; only their low 8 bits count), then
// "first\0second".
//
// Properties, each stated by what the result must be rather than by how it is made:
//  - VYGetRunDirectory: "." when the path holds no slash or backslash, else the path with
//    backslashes as slashes up to and including its last separator;
//  - VYGetFilePostfix: null when the name holds no dot, else the name from its last dot on;
//  - VYConcatFilePath: first + "/" + second when first holds a slash before its last byte,
//    else first + second; VYConcatStr: first + second;
//  - VYIsAExistInB: whether second occurs in first; VYIsStrNullOrEmpty: whether first is empty;
//  - VYToLower, VYToUpper: the 26 ASCII letters mapped (the "C" locale), every other byte kept;
//  - VYReplaceChar2 and VYReplaceChar: every searched byte replaced; a replacement of 0 ends the
//    text at the first one and keeps the bytes behind it; a searched byte of 0, or equal to
//    the replacement, changes nothing;
//  - no argument that is only read changes.
#include <string.h>

#include <string>
#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"

namespace {

std::string Take(char *block) {
  FUZZ_CHECK(block != nullptr, "a text result is null");
  std::string text(block);
  VYCallStdFree(block);
  return text;
}

bool HasSlash(const std::string &text, size_t *last) {
  *last = text.find_last_of('/');
  return *last != std::string::npos;
}

std::vector<char> Buffer(const std::string &text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) return 0;
  const int32_t replacement = data[0] | (data[1] << 8);
  const int32_t searched = data[2] | (data[3] << 8);
  const std::vector<std::string> in = vytest::Texts(data + 4, size - 4, 2);
  const std::string &a = in[0];
  const std::string &b = in[1];
  std::vector<char> a_buffer = Buffer(a);
  std::vector<char> b_buffer = Buffer(b);
  const char *pa = a_buffer.data();
  const char *pb = b_buffer.data();

  // Paths.
  std::string directory = a;
  for (char &c : directory) c = c == '\\' ? '/' : c;
  size_t last;
  directory = HasSlash(directory, &last) ? directory.substr(0, last + 1) : ".";
  FUZZ_CHECK(Take(VYGetRunDirectory(pa)) == directory, "VYGetRunDirectory");

  char *postfix = VYGetFilePostfix(pa);
  const size_t dot = a.find_last_of('.');
  if (dot == std::string::npos) {
    FUZZ_CHECK(postfix == nullptr, "VYGetFilePostfix of a name without a dot");
  } else {
    FUZZ_CHECK(Take(postfix) == a.substr(dot), "VYGetFilePostfix");
  }

  const bool inner_slash = HasSlash(a, &last) && last + 1 != a.size();
  FUZZ_CHECK(Take(VYConcatFilePath(pa, pb)) == (inner_slash ? a + "/" + b : a + b),
             "VYConcatFilePath");
  FUZZ_CHECK(Take(VYConcatStr(pa, pb)) == a + b, "VYConcatStr");

  // Queries.
  FUZZ_CHECK(VYIsAExistInB(pa, pb) == (a.find(b) != std::string::npos ? 1 : 0), "VYIsAExistInB");
  FUZZ_CHECK(VYIsStrNullOrEmpty(pa) == (a.empty() ? 1 : 0), "VYIsStrNullOrEmpty");
  FUZZ_CHECK(a == pa && b == pb, "an argument that is only read changed");

  // Case in place.
  std::string lower = a, upper = a;
  for (char &c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (char &c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  std::vector<char> edit = Buffer(a);
  VYToLower(edit.data());
  FUZZ_CHECK(std::string(edit.data(), a.size()) == lower && edit[a.size()] == 0, "VYToLower");
  edit = Buffer(a);
  VYToUpper(edit.data());
  FUZZ_CHECK(std::string(edit.data(), a.size()) == upper && edit[a.size()] == 0, "VYToUpper");

  // Replacement, in place and on a copy.
  const char r = static_cast<char>(replacement & 0xFF);
  const char s = static_cast<char>(searched & 0xFF);
  std::vector<char> expected = Buffer(a);
  if (s != 0 && r != s) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (expected[i] == s) {
        expected[i] = r;
        if (r == 0) break;
      }
    }
  }
  edit = Buffer(a);
  VYReplaceChar2(edit.data(), replacement, searched);
  FUZZ_CHECK(edit == expected, "VYReplaceChar2 (replacement %02x, searched %02x)", r & 0xFF,
             s & 0xFF);
  FUZZ_CHECK(Take(VYReplaceChar(pa, replacement, searched)) == std::string(expected.data()),
             "VYReplaceChar");
  FUZZ_CHECK(a == pa, "VYReplaceChar changed its argument");
  return 0;
}
