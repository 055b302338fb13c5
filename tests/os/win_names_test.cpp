// The Windows build's names (src/os/win/win.h), under Wine: the form in which each UTF-8 name
// is handed to the system. Names are read lexically, so none of them need exist; the current
// folder is set for the relative ones.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "os/os.h"
#include "os/win/win.h"
#include "support/fault_heap.h"
#include "support/heap_exhaust.h"
#include "support/test_support.h"

namespace {

// What SystemName (or WideName) hands the system, or "(null)".
std::wstring Handed(VYWChar *(*convert)(const char *), const char *name) {
  VYWChar *wide = convert(name);
  if (wide == nullptr) return L"(null)";
  const std::wstring handed(wide);
  vy::os::table().free(wide);
  return handed;
}

std::wstring Wide(const std::string &ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Replaced(std::string text, char from, char to) {
  for (char &c : text) c = c == from ? to : c;
  return text;
}

// Six components of 50 characters: 305 in all, past every legacy limit.
std::string Deep(char separator) {
  std::string deep;
  for (int i = 0; i < 6; ++i)
    deep += (i == 0 ? "" : std::string(1, separator)) + std::string(50, 'a' + i);
  return deep;
}

class WinNames : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_.resize(GetCurrentDirectoryW(0, nullptr));
    saved_.resize(GetCurrentDirectoryW(static_cast<DWORD>(saved_.size()), &saved_[0]));
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  }
  void TearDown() override { SetCurrentDirectoryW(saved_.c_str()); }

 private:
  std::wstring saved_;
};

TEST_F(WinNames, ShortNamesAreHandedAsGivenLongOnesInTheirFullVerbatimForm) {
  const std::string deep = Deep('\\');
  const std::wstring full = L"\\\\?\\C:\\" + Wide(deep);
  const std::string edge(243, 'e');  // "C:\" and 243 units: 246, one below the limit
  const struct {
    std::string name;
    std::wstring handed;
  } cases[] = {
      // Short: unchanged, separators, dots and all.
      {"C:\\dir\\file", L"C:\\dir\\file"},
      {"C:/dir/file", L"C:/dir/file"},
      {"file", L"file"},
      {"..\\dir/./file", L"..\\dir/./file"},
      {"\\\\server\\share\\file", L"\\\\server\\share\\file"},
      {"\\\\?\\C:\\dir/../file", L"\\\\?\\C:\\dir/../file"},
      {"C:\\" + edge, Wide("C:\\" + edge)},
      {edge, Wide(edge)},  // relative: its full form "C:\eee..." is as short
      // One unit more reaches the limit.
      {"C:\\" + edge + "e", L"\\\\?\\C:\\" + Wide(edge) + L"e"},
      {edge + "e", L"\\\\?\\C:\\" + Wide(edge) + L"e"},
      // Long: absolute, '/'-separated, with "." and "..", relative, from the drive's root.
      {"C:\\" + deep, full},
      {"C:/" + Replaced(deep, '\\', '/'), full},
      {"C:\\x\\..\\" + deep + "\\.\\f\\g\\..", full + L"\\f"},
      {deep, full},
      {"\\" + deep, full},
      {"C:\\" + deep + "\\k. ", full + L"\\k"},  // trailing dots and spaces go, as ever
      {"C:\\" + deep + "\\caf\xC3\xA9", full + L"\\caf\u00E9"},
      // Shares and device forms.
      {"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + Wide(deep)},
      {"//server/share/" + Replaced(deep, '\\', '/'), L"\\\\?\\UNC\\server\\share\\" + Wide(deep)},
      {"\\\\.\\C:\\" + deep, full},
      // Already verbatim: the system reads it as it is, and so it stays.
      {"\\\\?\\C:\\" + deep + "/x/../y", full + L"/x/../y"},
      {"\\\\?\\UNC\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + Wide(deep)},
      {"\\??\\C:\\" + deep, L"\\??\\C:\\" + Wide(deep)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.handed, Handed(vy::os::SystemName, c.name.c_str()));
    // The delete reads its name as given: converted, never rewritten.
    if (c.name.find('\xC3') == std::string::npos) {
      EXPECT_EQ(Wide(c.name), Handed(vy::os::WideName, c.name.c_str()));
    }
  }
  EXPECT_EQ(L"(null)", Handed(vy::os::SystemName, nullptr));
  EXPECT_EQ(L"(null)", Handed(vy::os::WideName, nullptr));
  EXPECT_EQ(L"rb", Handed(vy::os::WideName, "rb"));
}

// The full form of a short relative name in a deep current folder is long: the name is
// judged by its full form.
TEST_F(WinNames, ARelativeNameInADeepFolderTakesItsFullForm) {
  vytest::TempDir dir;
  std::wstring folder = Wide(Replaced(dir.path(), '/', '\\'));
  while (folder.size() < 200) {
    folder += L"\\" + std::wstring(20, L'f');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str())) << GetLastError();
  const std::string name(60, 'n');
  EXPECT_EQ(L"\\\\?\\" + folder + L"\\" + Wide(name), Handed(vy::os::SystemName, name.c_str()));
  SetCurrentDirectoryW(L"C:\\");
}

// A refused block anywhere gives no name, or the converted name unchanged (which the system
// then refuses as too long), and leaves no block behind.
TEST_F(WinNames, AnExhaustedHeapLeavesNoBlock) {
  vytest::FaultHeap heap;
  const std::string name = "C:\\" + Deep('/');
  const long requests = vytest::ExhaustEveryRequest(heap, "SystemName", [&] {
    const std::wstring handed = Handed(vy::os::SystemName, name.c_str());
    if (heap.refused()) {
      EXPECT_TRUE(handed == L"(null)" || handed == Wide(name))
          << std::string(handed.begin(), handed.end());
    } else {
      EXPECT_EQ(L"\\\\?\\C:\\" + Wide(Deep('\\')), handed);
    }
  });
  EXPECT_EQ(2, requests);  // the converted name, then its full form
}

}  // namespace
