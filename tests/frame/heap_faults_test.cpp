// Heap exhaustion at every allocation site of the frame's exports: each is called with its
// 1st, 2nd, 3rd ... heap request refused, until it gets all it asks for. Every run must give
// the export's failure value (or its normal result once nothing was refused), crash nowhere
// and leave no block behind.
#include <stdint.h>
#include <string.h>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/heap_exhaust.h"
#include "support/test_support.h"

namespace {

using vytest::ExhaustEveryRequest;
using vytest::FaultHeap;
using vytest::FromU16;
using vytest::U16;

class HeapExhaustion : public ::testing::Test {
 protected:
  FaultHeap heap_;
};

TEST_F(HeapExhaustion, Copyright) {
  const long requests = ExhaustEveryRequest(heap_, "VYGetToolCopyright", [&] {
    char *notice = VYGetToolCopyright();
    if (heap_.refused()) {
      EXPECT_EQ(nullptr, notice);
    } else {
      ASSERT_NE(nullptr, notice);
      EXPECT_EQ(48u, strlen(notice));
    }
    VYCallStdFree(notice);
  });
  EXPECT_EQ(1, requests);
}

TEST_F(HeapExhaustion, Utf8ToUtf16) {
  ExhaustEveryRequest(heap_, "VYUtf82Unicode", [&] {
    int32_t length = 99;
    VYWChar *units = VYUtf82Unicode("caf\xC3\xA9 \xF0\x9F\x98\x80", &length);
    if (heap_.refused()) {
      EXPECT_EQ(nullptr, units);
      EXPECT_EQ(0, length);
    } else {
      ASSERT_NE(nullptr, units);
      EXPECT_EQ(7, length);
      EXPECT_EQ(u"caf\u00E9 \U0001F600", FromU16(units));
    }
    VYCallStdFree(units);
  });
}

TEST_F(HeapExhaustion, Utf16ToUtf8) {
  const auto text = U16(u"caf\u00E9 \U0001F600");
  ExhaustEveryRequest(heap_, "VYUnicode2Utf8", [&] {
    char *utf8 = VYUnicode2Utf8(text.data());
    if (heap_.refused()) {
      EXPECT_EQ(nullptr, utf8);
    } else {
      ASSERT_NE(nullptr, utf8);
      EXPECT_STREQ("caf\xC3\xA9 \xF0\x9F\x98\x80", utf8);
    }
    VYCallStdFree(utf8);
  });
}

}  // namespace
