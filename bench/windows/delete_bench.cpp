// The Windows build's VYDeleteDir beside a host that deletes the same folder itself with a plain
// FindFirstFileW / DeleteFileW / RemoveDirectoryW loop, in the same process (run under Wine by
// scripts/bench_windows.sh): a flat folder of 12,500 files, and a tree of 50,000 files (50
// folders of 1,000) for the time per file at four times the size, the library's and the loop's.
//
// Each round makes the folders again (not timed) and deletes them, the cases in turn (forward
// in even rounds, backward in odd ones); the report gives each case's median time, the
// library's time over the loop's, taken round by round (median), and the library's time per
// file in the large tree over that in the flat folder.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VY_Tool.h"

namespace {

double Now() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Widen(const std::string &text) {
  std::wstring wide(text.size(), L'\0');
  for (size_t at = 0; at < text.size(); ++at) wide[at] = static_cast<unsigned char>(text[at]);
  return wide;
}

bool MakeFiles(const std::string &folder, int count) {
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return false;
  for (int file = 0; file < count; ++file) {
    char name[32];
    snprintf(name, sizeof name, "\\file%05d.txt", file);
    HANDLE handle = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(handle, "x", 1, &written, nullptr);
    CloseHandle(handle);
  }
  return true;
}

// The host's own delete of a folder of files and folders.
void PlainDelete(const std::wstring &folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0) continue;
      const std::wstring path = folder + L"\\" + entry.cFileName;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        PlainDelete(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = 5;
  int flat_files = 12500;
  for (int at = 1; at < argc; ++at) {
    if (strncmp(argv[at], "--rounds=", 9) == 0) rounds = atoi(argv[at] + 9);
    if (strncmp(argv[at], "--files=", 8) == 0) flat_files = atoi(argv[at] + 8);
  }
  const int tree_folders = 50;
  const int tree_files = flat_files * 4 / tree_folders;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string base =
      std::string(temp) + "vy-delete-bench-" + std::to_string(GetCurrentProcessId());
  const std::string flat = base + "-flat";
  const std::string tree = base + "-tree";
  enum Case { kLibrary, kPlain, kLibraryTree, kPlainTree, kCases };
  const char *names[kCases] = {"VYDeleteDir, flat folder", "FindFirstFileW/DeleteFileW loop, flat",
                               "VYDeleteDir, tree of 4x the files",
                               "the loop, tree of 4x the files"};
  std::vector<double> times[kCases];
  std::vector<double> ratios;
  std::vector<double> tree_ratios;
  for (int round = 0; round < rounds; ++round) {
    double took[kCases] = {};
    for (int step = 0; step < kCases; ++step) {
      const int which = round % 2 == 0 ? step : kCases - 1 - step;
      bool made = true;
      const bool in_tree = which == kLibraryTree || which == kPlainTree;
      if (in_tree) {
        made = CreateDirectoryA(tree.c_str(), nullptr);
        for (int folder = 0; made && folder < tree_folders; ++folder) {
          made = MakeFiles(tree + "\\dir" + std::to_string(folder), tree_files);
        }
      } else {
        made = MakeFiles(flat, flat_files);
      }
      if (!made) {
        fprintf(stderr, "could not make the files\n");
        return 1;
      }
      const double start = Now();
      if (which == kLibrary) VYDeleteDir(flat.c_str());
      if (which == kPlain) PlainDelete(Widen(flat));
      if (which == kLibraryTree) VYDeleteDir(tree.c_str());
      if (which == kPlainTree) PlainDelete(Widen(tree));
      took[which] = Now() - start;
      if (GetFileAttributesA((in_tree ? tree : flat).c_str()) != INVALID_FILE_ATTRIBUTES) {
        fprintf(stderr, "%s left the folder\n", names[which]);
        return 1;
      }
    }
    for (int which = 0; which < kCases; ++which) times[which].push_back(took[which]);
    ratios.push_back(took[kLibrary] / took[kPlain]);
    tree_ratios.push_back(took[kLibraryTree] / took[kPlainTree]);
  }
  printf("%d rounds, interleaved; flat folder of %d files, tree of %d folders of %d files\n",
         rounds, flat_files, tree_folders, tree_files);
  for (int which = 0; which < kCases; ++which) {
    printf("  %-40s median %8.1f ms\n", names[which], Median(times[which]) * 1e3);
  }
  printf("library / plain loop (median of the rounds' ratios): flat %.2fx, tree %.2fx\n",
         Median(ratios), Median(tree_ratios));
  const int tree_total = tree_folders * tree_files;
  printf("time per file, tree of %d / flat folder of %d: library %.2fx, loop %.2fx\n", tree_total,
         flat_files,
         (Median(times[kLibraryTree]) / tree_total) / (Median(times[kLibrary]) / flat_files),
         (Median(times[kPlainTree]) / tree_total) / (Median(times[kPlain]) / flat_files));
  return 0;
}
