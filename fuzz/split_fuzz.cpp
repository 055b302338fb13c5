// VYSplit on arbitrary texts and delimiters. The input is "text\0delimiter".
//
// Properties: the count is written and is 0 exactly when the result is null; every piece is
// non-empty, holds no 0 byte and no occurrence of the delimiter; the pieces stand in the text
// in order, without overlapping; for a one-byte delimiter they are exactly the non-empty
// fields of the text cut at that byte; an empty delimiter gives no piece; text and delimiter
// read as before. A delimiter of several bytes is matched as a whole and occurrences do not
// overlap: after one, the search resumes behind its last byte ('a::b' cut at '::' gives 'a'
// and 'b'), so the pieces are the non-empty fields of the usual left-to-right split.
#include <string.h>

#include <string>
#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/split_fields.h"

using vytest::Fields;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<std::string> in = vytest::Texts(data, size, 2);
  const std::string &text = in[0];
  const std::string &delimiter = in[1];
  std::vector<char> text_buffer(text.c_str(), text.c_str() + text.size() + 1);
  std::vector<char> delimiter_buffer(delimiter.c_str(), delimiter.c_str() + delimiter.size() + 1);

  int32_t count = -5;
  char **pieces = VYSplit(text_buffer.data(), delimiter_buffer.data(), &count);
  FUZZ_CHECK(text == text_buffer.data() && delimiter == delimiter_buffer.data(),
             "the arguments changed");
  FUZZ_CHECK(count >= 0, "count %d", count);
  FUZZ_CHECK((pieces == nullptr) == (count == 0), "result %p with count %d",
             static_cast<void *>(pieces), count);

  std::vector<std::string> got;
  for (int32_t i = 0; i < count; ++i) {
    FUZZ_CHECK(pieces[i] != nullptr, "piece %d is null", i);
    got.emplace_back(pieces[i]);
    VYCallStdFree(pieces[i]);
  }
  VYCallStdFree(pieces);

  size_t at = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string &piece = got[i];
    FUZZ_CHECK(!piece.empty(), "piece %zu is empty", i);
    if (!delimiter.empty()) {
      FUZZ_CHECK(piece.find(delimiter) == std::string::npos, "piece %zu holds the delimiter", i);
    }
    const size_t found = text.find(piece, at);
    FUZZ_CHECK(found != std::string::npos, "piece %zu does not follow the one before it", i);
    at = found + piece.size();
  }
  if (delimiter.empty() && !text.empty()) {
    FUZZ_CHECK(count == 0, "an empty delimiter gave %d pieces", count);
  }
  if (delimiter.size() == 1) {
    FUZZ_CHECK(got == Fields(text, delimiter[0]), "pieces are not the non-empty fields");
  }
  if (!delimiter.empty()) {
    FUZZ_CHECK(got == Fields(text, delimiter), "pieces are not the fields between occurrences");
  }
  return 0;
}
