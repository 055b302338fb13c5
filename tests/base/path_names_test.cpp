// The lexical tests on file names (src/base/path_names.h), both ways of reading names on both
// builds: roots, dot names, and the names a recursive delete refuses.
#include <string>

#include <gtest/gtest.h>

#include "base/path_names.h"
#include "support/test_support.h"
#include "support/utf_text.h"

namespace {

using vy::base::PathStyle;

// Both forms of each test, on the UTF-16 name and on its UTF-8 bytes (the form the exports
// test before the platform converts it), which must read the same.
bool Root(const char16_t *name, PathStyle style) {
  const bool wide = vy::base::IsRootPath(vytest::U16(name).data(), style);
  const std::string utf8 = vytest::ReferenceUtf8(name);
  EXPECT_EQ(wide, vy::base::IsRootPath(utf8.c_str(), style)) << "UTF-8 form of " << utf8;
  return wide;
}

bool Protected(const char16_t *name, PathStyle style) {
  const bool wide = vy::base::IsProtectedPath(vytest::U16(name).data(), style);
  const std::string utf8 = vytest::ReferenceUtf8(name);
  EXPECT_EQ(wide, vy::base::IsProtectedPath(utf8.c_str(), style)) << "UTF-8 form of " << utf8;
  return wide;
}

// The entries a directory walk skips, in both unit types.
TEST(PathNames, DotNames) {
  const struct {
    const char *name;
    bool dot;
  } cases[] = {{".", true},   {"..", true},   {"...", false}, {".a", false},
               {"a.", false}, {"..a", false}, {"", false}};
  for (const auto &c : cases) {
    const std::string name = c.name;
    EXPECT_EQ(c.dot, vy::base::IsDotName(c.name)) << name;
    // Widening copies each byte to one unit, which gives the right text only because every name in
    // the table is ASCII.
    EXPECT_EQ(c.dot,
              vy::base::IsDotName(vytest::U16(std::u16string(name.begin(), name.end())).data()))
        << name;
  }
}

// The two answers are kept apart because they differ: in both tables each root is also refused,
// but a name such as /tmp/x/.. is refused without being a root.
struct NameCase {
  const char16_t *name;
  bool root;     // IsRootPath
  bool refused;  // IsProtectedPath
};

TEST(PathNames, PosixNames) {
  const NameCase cases[] = {
      {u"/", true, true},
      {u"//", true, true},
      {u"///", true, true},
      {u"/.", true, true},
      {u"/..", true, true},
      {u"/./../", true, true},
      {u"/tmp/..", true, true},
      {u"/tmp/../..", true, true},
      {u"/tmp", false, false},
      {u"/tmp/", false, false},
      {u"/tmp/x/..", false, true},
      {u"tmp/.", false, true},
      {u".", false, true},
      {u"..", false, true},
      {u"./", false, true},
      {u"a", false, false},
      {u"...", false, false},
      {u".hidden", false, false},
      {u"C:\\", false, false},
      {u"C:/", false, false},
      {u"\\", false, false},
      {u"", false, false},
      // Names beyond ASCII: no unit of theirs is a separator or a dot in either form.
      {u"/tmp/caf\u00E9/..", false, true},
      {u"/\u65E5\U0001F600", false, false},
      {u"\u00E9.", false, false},
  };
  for (const NameCase &c : cases) {
    const std::string shown = vytest::ReferenceUtf8(c.name);
    EXPECT_EQ(c.root, Root(c.name, PathStyle::kPosix)) << shown;
    EXPECT_EQ(c.refused, Protected(c.name, PathStyle::kPosix)) << shown;
  }
  EXPECT_FALSE(vy::base::IsRootPath(static_cast<const VYWChar *>(nullptr), PathStyle::kPosix));
  EXPECT_FALSE(vy::base::IsProtectedPath(static_cast<const VYWChar *>(nullptr), PathStyle::kPosix));
  EXPECT_FALSE(vy::base::IsRootPath(static_cast<const char *>(nullptr), PathStyle::kPosix));
  EXPECT_FALSE(vy::base::IsProtectedPath(static_cast<const char *>(nullptr), PathStyle::kPosix));
}

TEST(PathNames, WindowsNames) {
  const NameCase cases[] = {
      {u"C:\\", true, true},
      {u"C:/", true, true},
      {u"c:\\\\", true, true},
      {u"C:\\.", true, true},
      {u"C:\\..", true, true},
      {u"C:\\Windows\\..", true, true},
      {u"C:\\...", true, true},
      {u"\\", true, true},
      {u"/", true, true},
      {u"\\\\server\\share", true, true},
      {u"\\\\server\\share\\", true, true},
      {u"//server/share/", true, true},
      {u"\\\\?\\C:\\", true, true},
      {u"\\\\.\\C:\\", true, true},
      {u"\\\\?\\UNC\\server\\share\\", true, true},
      {u"\\\\.\\UNC\\server\\share\\", true, true},
      {u"\\\\?\\unc\\server\\share\\", true, true},
      {u"\\\\?\\Volume{0b1e2c3d-0000-0000-0000-000000000051}\\", true, true},
      {u"\\\\?\\Volume{0b1e2c3d-0000-0000-0000-000000000051}\\dir", false, false},
      {u"C:\\. ", true, true},
      {u"C:", false, true},  // the current folder of drive C
      {u"C:..", false, true},
      {u"C:\\dir", false, false},
      {u"C:/dir/", false, false},
      {u"C:dir", false, false},
      {u"\\\\server\\share\\dir", false, false},
      {u"\\\\?\\C:\\dir", false, false},
      {u"dir\\.", false, true},
      {u"dir\\. ", false, true},
      {u"dir\\.. ", false, true},
      {u"dir\\...\\", false, true},
      {u"dir\\a. b", false, false},
      {u"dir", false, false},
      {u"C:\\caf\u00E9\\..", true, true},
      {u"\u00E9:\\", false, false},  // no drive letter
      {u"dir\\\u00E9. ", false, false},
  };
  for (const NameCase &c : cases) {
    const std::string shown = vytest::ReferenceUtf8(c.name);
    EXPECT_EQ(c.root, Root(c.name, PathStyle::kWindows)) << shown;
    EXPECT_EQ(c.refused, Protected(c.name, PathStyle::kWindows)) << shown;
  }
}

}  // namespace
