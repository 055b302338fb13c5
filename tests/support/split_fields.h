// The reference of VYSplit, for its tests and its fuzz target: the non-empty fields of a text,
// found by a plain walk over it.
#ifndef VY_TESTS_SUPPORT_SPLIT_FIELDS_H
#define VY_TESTS_SUPPORT_SPLIT_FIELDS_H

#include <stddef.h>

#include <string>
#include <vector>

namespace vytest {

// The non-empty runs between occurrences of one separator byte, found byte by byte.
inline std::vector<std::string> Fields(const std::string &text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (c != separator) {
      field += c;
    } else if (!field.empty()) {
      fields.push_back(field);
      field.clear();
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// The non-empty runs between the leftmost, non-overlapping occurrences of a delimiter (not
// empty) of any length: after an occurrence the search resumes behind its last byte.
inline std::vector<std::string> Fields(const std::string &text, const std::string &delimiter) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t found = text.find(delimiter, start);
    if (found == std::string::npos) found = text.size();
    if (found > start) fields.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  return fields;
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_SPLIT_FIELDS_H
