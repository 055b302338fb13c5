/**
 * \file
 * The whole public interface of the VY_Tool library.
 *
 * 42 plain C functions with unmangled names, the cdecl calling convention and one public
 * record (VYFileStream). The header compiles as C99 and as C++.
 *
 * Ownership
 * ---------
 * Every pointer that an export returns as a "new block" is allocated for that one call and
 * belongs to the caller, who releases it exactly once with VYCallStdFree(). Blocks never
 * come from, or go back to, any other allocator: on Windows they live on the heap of the
 * system C runtime (msvcrt.dll). Two returned pointers are not such blocks:
 *   - the VYFileStream record: only VYFileStreamClose() releases it;
 *   - the FILE pointer of VYfopen(): close it with fclose() of the same C runtime
 *     (msvcrt.dll on Windows).
 *
 * Texts are NUL-terminated 8-bit strings. "UTF-8 path" arguments reach Windows converted to
 * UTF-16 (long ones in their "\\?\" form) and Linux as they are. UTF-16 texts use 16-bit
 * units on every platform. Two exports take narrow paths instead, which Windows reads in the
 * process's active code page: VYFileStreamOpen and VYCreateFixSizeFile (see there).
 *
 * Errors
 * ------
 * The result is the whole answer: no export sets errno or the thread's last-error value
 * (GetLastError) as part of its contract. Either may have changed after any call, and
 * neither says why a call failed.
 *
 * Threads
 * -------
 * The library starts no thread, takes no lock and keeps no state between calls: any export
 * may run on any thread while any other runs. What the host serialises:
 *   - One stream record is used by one thread at a time: no two calls on the same record
 *     overlap (VYFileStreamTell and VYFileStreamEOF included), and the host reads its fields
 *     only between calls. Separate records share nothing and may be used on separate threads.
 *     The "Lock" in four stream names is a saved start offset, not a thread lock.
 *   - A text edited in place (VYToLower, VYToUpper, VYReplaceChar2, the line of
 *     VYSplitForArgv) and an array (the slots of VYSplitForArgv, the array of
 *     VYUniquePArray) are the caller's: no other call or thread may read or change them while
 *     such a call runs. Arguments that are only read may be shared by any number of calls.
 *   - The C runtime's locale (case mapping, time formatting) and time zone (local time) are
 *     process-wide settings that the host makes; the library never changes them. Set them
 *     before other threads call the exports that read them, not while such a call runs.
 *
 * Each family below repeats the rule that applies to it.
 *
 * Loading at run time
 * -------------------
 * Hosts that load the library at run time (dlopen / LoadLibrary) may include this header for
 * the types and macros only and define VY_TOOL_NO_PROTOTYPES to leave the function
 * declarations out.
 */
#ifndef VY_TOOL_H
#define VY_TOOL_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/// \name Version
/// The three numbers are the version's only source: the build reads them for the file names,
/// the DLL's version resource, the packages and the CMake and pkg-config files.
/// @{

/// The major version: changes when an export or the record changes incompatibly.
#define VY_TOOL_VERSION_MAJOR 1
/// The minor version: changes when something is added compatibly.
#define VY_TOOL_VERSION_MINOR 0
/// The patch version: changes with fixes only.
#define VY_TOOL_VERSION_PATCH 0
/// The version as one number for `#if`: major * 10000 + minor * 100 + patch.
///
///     #if VY_TOOL_VERSION_NUMBER >= 10000  // 1.0.0 or later
#define VY_TOOL_VERSION_NUMBER \
  (VY_TOOL_VERSION_MAJOR * 10000 + VY_TOOL_VERSION_MINOR * 100 + VY_TOOL_VERSION_PATCH)
/// The version as text: "1.0.0".
#define VY_TOOL_VERSION_STRING \
  VY_TOOL_STRINGIFY(VY_TOOL_VERSION_MAJOR.VY_TOOL_VERSION_MINOR.VY_TOOL_VERSION_PATCH)
/// The binary interface's version in the DLL's name: that of the first release of this major
/// version, so "1.0.0" for every 1.x release. A release that keeps the interface keeps the
/// name, as the soname libVY_Tool.so.1 stays on Linux; a new major version renames both.
#define VY_TOOL_INTERFACE_STRING VY_TOOL_STRINGIFY(VY_TOOL_VERSION_MAJOR.0.0)
/// The DLL's file name, for LoadLibrary: "VY_Tool.1.0.0.dll" for every 1.x release.
#define VY_TOOL_DLL_NAME "VY_Tool." VY_TOOL_INTERFACE_STRING ".dll"
/// The text of a macro's expansion; a helper of VY_TOOL_VERSION_STRING.
#define VY_TOOL_STRINGIFY(x) VY_TOOL_STRINGIFY_(x)
/// The text of its argument, unexpanded; a helper of VY_TOOL_STRINGIFY.
#define VY_TOOL_STRINGIFY_(x) #x
/// @}

/// \def VY_CALL
/// The calling convention of every export: `__cdecl` on Windows, the platform's default
/// elsewhere; on 64-bit Windows, which has one calling convention, it changes nothing.
/// Function pointer types for run-time loading need it too:
///
///     typedef int32_t(VY_CALL *IsLittleEndianFn)(void);

/// \def VY_API
/// Marks the exports: `__declspec(dllimport)` for a Windows host of the DLL, nothing for other
/// hosts. A Windows host that links the static library defines VY_TOOL_STATIC before it
/// includes this header (the CMake target VY_Tool::VY_Tool_static and the pkg-config module
/// VY_Tool_static define it), so that the calls are plain ones. The library's own build (which defines
/// VY_TOOL_BUILD) exports with it instead.
#if defined(_WIN32)
#define VY_CALL __cdecl
#if defined(VY_TOOL_BUILD)
#define VY_API __declspec(dllexport)
#elif defined(VY_TOOL_STATIC)
#define VY_API
#else
#define VY_API __declspec(dllimport)
#endif
#else
#define VY_CALL
#if defined(VY_TOOL_BUILD) && defined(__GNUC__)
#define VY_API __attribute__((visibility("default")))
#else
#define VY_API
#endif
#endif

/// \name Seek origins
/// For VYFileStreamSeek and VYFileStreamLockSeek. Only 0 and 2 are told apart: every other
/// value seeks forward from the current position, as VY_SEEK_CUR does.
/// @{

/// From the start: the offset is the new position (for VYFileStreamLockSeek, counted from the
/// locked start offset).
#define VY_SEEK_SET 0
/// Forward from the current position by the low 32 bits of the offset; any origin other than
/// VY_SEEK_SET and VY_SEEK_END means the same.
#define VY_SEEK_CUR 1
/// From the end: the offset is a positive distance back from the end of the stream.
#define VY_SEEK_END 2
/// @}

#ifdef __cplusplus
extern "C" {
#endif

/// One UTF-16 code unit, 16 bits on every platform. The typedef differs (this reference shows
/// the Linux one):
///
///     typedef wchar_t VYWChar;   // Windows, where wchar_t is a UTF-16 unit
///     typedef uint16_t VYWChar;  // Linux and every other platform
#if defined(_WIN32)
typedef wchar_t VYWChar;
#else
typedef uint16_t VYWChar;
#endif

/// An ordered list of files read as one continuous, read-only byte stream.
///
/// Each file is a segment. A host may read every field between calls; only the stream
/// functions write them. A host may also read or move the segment files: a stream function
/// puts a file where it needs it before it reads from it.
/// After open and a rewind every file stands at 0; in binary mode the current segment's file
/// stands at segmentOffset. Positions and sizes are 64-bit. Each size is measured at open and
/// lowered to what the file delivered once a read finds its end early or a read error
/// (totalSize follows). Always:
///
///     position == sum(segmentSizes[0 .. segmentIndex-1]) + segmentOffset
///     0 <= segmentOffset <= segmentSizes[segmentIndex]
///
/// Threads: one thread at a time per record; separate records are independent.
///
/// Layout: the same under MSVC and mingw-w64 (64-bit fields on 8-byte boundaries), 80 bytes on
/// 32-bit Windows (x86) and 88 on 64-bit Windows (x64), as on 64-bit Linux. Each field's offset
/// is given as x86 | x64.
typedef struct VYFileStream {
  FILE **segmentFiles;          ///< 0 | 0: the open file of each segment, in list order
  int64_t *segmentSizes;        ///< 4 | 8: each segment's size (see above)
  int32_t segmentCount;         ///< 8 | 16: number of segments
  int64_t totalSize;            ///< 16 | 24: sum of all segment sizes
  int64_t position;             ///< 24 | 32: absolute position from the start of the first segment
  int32_t segmentIndex;         ///< 32 | 40: current segment, from 0
  int64_t segmentOffset;        ///< 40 | 48: offset inside the current segment
  int64_t lockedPosition;       ///< 48 | 56: locked start offset; 0 means none
  int32_t lockedSegmentIndex;   ///< 56 | 64: segmentIndex when the offset was locked
  int64_t lockedSegmentOffset;  ///< 64 | 72: segmentOffset when the offset was locked
  uint32_t readSlack;           ///< 72 | 80: reserved; always 0
} VYFileStream;

#if !defined(VY_TOOL_NO_PROTOTYPES)

/// \name Frame
/// Threads: any number of calls at once.
/// @{

/// Releases a block that an export returned. A null pointer is accepted and does nothing.
///
///     char *s = VYConcatStr("ab", "cd");
///     VYCallStdFree(s);
VY_API void VY_CALL VYCallStdFree(void *block);

/// Always 1: the library is built for little-endian processors only.
VY_API int32_t VY_CALL VYIsLittleEndian(void);

/// A new block holding the library's copyright notice: 48 printable ASCII characters on one
/// line. Null when the heap is exhausted.
VY_API char *VY_CALL VYGetToolCopyright(void);
/// @}

/// \name UTF-8 and UTF-16
/// Threads: any number of calls at once; calls that run at once do not share `length`.
/// @{

/// Converts UTF-8 to a new UTF-16 block of exactly length + 1 units (the last is 0) and writes
/// the number of units before the terminator to `*length` (always written). Null, and 0 in
/// `*length`, for a null or empty text, for one that the 32-bit counts cannot hold (more than
/// 2^31 - 2 units; on Windows, 2^31 - 1 bytes or more) and when the heap is exhausted.
/// Malformed input never fails: each ill-formed sequence becomes U+FFFD. A null `length` is
/// accepted: nothing is written to it.
///
///     int32_t n;
///     VYWChar *w = VYUtf82Unicode("\xE2\x82\xAC", &n);  // w = {0x20AC, 0}, n = 1
VY_API VYWChar *VY_CALL VYUtf82Unicode(const char *text, int32_t *length);

/// Converts UTF-16 to a new UTF-8 block, which ends with one spare 0 byte behind the
/// terminator. A null text gives a one-byte block holding the empty text, and so does one
/// whose UTF-8 form would be longer than 2^31 - 2 bytes. Null only when the heap is exhausted.
/// An unpaired surrogate becomes U+FFFD.
///
///     const VYWChar e[] = {0xE9, 0};
///     char *s = VYUnicode2Utf8(e);  // "\xC3\xA9"
VY_API char *VY_CALL VYUnicode2Utf8(const VYWChar *text);
/// @}

/// \name Concatenated file stream
/// Threads: one thread at a time per record, the calls that only read it included; separate
/// records share nothing and may be used on separate threads at once.
/// @{

/// Opens `count` files with fopen(path, mode) and presents them as one stream at position 0.
/// Paths go to the runtime's narrow fopen unconverted: Linux takes their bytes as they are,
/// Windows reads them in the process's active code page, which is the system's ANSI code page
/// unless the host's manifest sets it to UTF-8 (`<activeCodePage>UTF-8</activeCodePage>`,
/// Windows 10 1903 and later); only then does a UTF-8 name such as "\xC3\x9Cbung.001" open
/// there. Null when count is negative, a path is
/// null or cannot be opened (a directory included), or the heap is exhausted; nothing is
/// leaked then. A count of 0 gives a stream with no segments. Null also for a null `paths` with
/// a positive count, or a null mode. On Windows a stream holds at most about 509 segments: the
/// system C runtime (msvcrt.dll) keeps at most 512 files open in a process, three of them the
/// standard streams, and fewer when the host holds others; beyond that the result is null.
///
///     const char *parts[] = {"a.bin", "b.bin"};
///     VYFileStream *s = VYFileStreamOpen(parts, 2, "rb");
VY_API VYFileStream *VY_CALL VYFileStreamOpen(const char *const *paths, int32_t count,
                                              const char *mode);

/// Closes every segment file and releases the record. A null stream is accepted.
VY_API void VY_CALL VYFileStreamClose(VYFileStream *stream);

/// The absolute position, also while a start offset is locked. 0 for a null stream.
VY_API int64_t VY_CALL VYFileStreamTell(const VYFileStream *stream);

/// 1 when the stream stands at the end of its last segment (or has no segments), else 0. At
/// the end of an earlier segment followed only by empty ones it is still 0, until a read or a
/// forward seek has moved the stream onto the last segment. 1 for a null stream.
VY_API int32_t VY_CALL VYFileStreamEOF(const VYFileStream *stream);

/// Back to position 0; every file is rewound. A locked start offset stays. A null stream is
/// accepted and nothing is done.
VY_API void VY_CALL VYFileStreamRewind(VYFileStream *stream);

/// Copies up to size * count bytes (a 32-bit product, wrapping) into dest and returns the
/// number of bytes copied (not elements), crossing segment boundaries; fewer only when the
/// stream ends first, 0 at its end. A file that ends before its recorded size (it shrank since
/// open, or a Windows text-mode read turned CR LF into LF or stopped at 0x1A) gets the size it
/// delivered, and the read goes on with the next file; a read error ends the stream there
/// (every later size 0). A null `dest` or stream gives 0 and moves nothing.
///
///     uint8_t buf[100];
///     uint32_t got = VYFileStreamRead(buf, 1, sizeof buf, s);
VY_API uint32_t VY_CALL VYFileStreamRead(void *dest, uint32_t size, uint32_t count,
                                         VYFileStream *stream);

/// Moves the position; 0 on success, -1 for an offset out of range, and then nothing changes.
///   - VY_SEEK_SET (0): to `offset` from the start, 0 .. totalSize; on a boundary the stream
///     stands at the end of the earlier file.
///   - VY_SEEK_END (2): `offset` bytes back from the end, 1 .. totalSize (a positive
///     distance); on a boundary, at the start of the later file.
///   - any other origin, VY_SEEK_CUR (1) by convention: forward by the low 32 bits of
///     `offset` as an unsigned distance, stopping at the end; always 0.
///
/// For example:
///
///     VYFileStreamSeek(s, 6, VY_SEEK_SET);   // position 6
///     VYFileStreamSeek(s, 3, VY_SEEK_END);   // totalSize - 3
///     VYFileStreamSeek(s, 10, VY_SEEK_CUR);  // 10 further on, or the end
///
/// A null stream gives -1 for every origin.
VY_API int32_t VY_CALL VYFileStreamSeek(VYFileStream *stream, int64_t offset, int32_t origin);

/// Saves the current position as the base for VYFileStreamLockSeek from the start. A null
/// stream is accepted and nothing is done.
VY_API void VY_CALL VYFileStreamLockStartOffset(VYFileStream *stream);

/// Clears the saved base. A null stream is accepted and nothing is done.
VY_API void VY_CALL VYFileStreamUnlockStartOffset(VYFileStream *stream);

/// Exactly VYFileStreamRead (a null `dest` or stream gives 0).
VY_API uint32_t VY_CALL VYFileStreamLockRead(void *dest, uint32_t size, uint32_t count,
                                             VYFileStream *stream);

/// VYFileStreamSeek, except that VY_SEEK_SET counts from the locked start offset: the target
/// is offset + lockedPosition (from 0 to totalSize), so a negative offset reaches before the base.
///
///     VYFileStreamSeek(s, 3, VY_SEEK_SET);
///     VYFileStreamLockStartOffset(s);
///     VYFileStreamLockSeek(s, 2, VY_SEEK_SET);  // position 5
///
/// A null stream gives -1 for every origin.
VY_API int32_t VY_CALL VYFileStreamLockSeek(VYFileStream *stream, int64_t offset, int32_t origin);
/// @}

/// \name File system (UTF-8 paths)
/// A path or mode that is not well-formed UTF-8 is refused: nothing is opened, made or
/// deleted, and the queries give 0. A FIFO is no file: only VYfopen waits for its other end.
///
/// Threads: any number of calls at once; the converted paths are private to each call. What
/// two calls at once do to the same file or directory is the file system's affair.
/// @{

/// The length of a file in bytes; 0 when it cannot be opened for reading (or is empty), and for
/// a null path.
VY_API int64_t VY_CALL VYGetFileSize(const char *path);

/// The same as VYGetFileSize.
VY_API int64_t VY_CALL VYGetFileSize2(const char *path);

/// Creates one directory; a missing parent is not made. Reports nothing. A null path makes
/// nothing.
VY_API void VY_CALL VYMkdir(const char *path);

/// Deletes a file, or a directory with everything below it, without asking; nothing outside
/// the named tree changes. Symbolic links and junctions are removed as links, never followed.
/// A file-system root (`/`, `C:\`) and a name ending in "." or ".." are refused. Always
/// returns 0: ask VYIsFileOrDirExists after. A null path deletes nothing.
///
///     VYDeleteDir("out/cache");
VY_API int32_t VY_CALL VYDeleteDir(const char *path);

/// 1 when a file or directory of that name exists, else 0 (also for a null path).
VY_API int32_t VY_CALL VYIsFileOrDirExists(const char *path);

/// 1 when the name opens for reading as a file (not a directory), else 0 (also for a null
/// path).
VY_API int32_t VY_CALL VYIsFileExists(const char *path);

/// Opens a file of the C runtime, or returns null (also for a null path or mode). Close it with
/// that runtime's fclose.
///
///     FILE *f = VYfopen("caf\xC3\xA9.txt", "w");
VY_API FILE *VY_CALL VYfopen(const char *path, const char *mode);

/// Creates (or truncates) the file at the narrow, unconverted `path` and fills it with `count`
/// bytes of value 0x01. Stops at the first failed write. Always returns 0; a null path creates
/// nothing. As for VYFileStreamOpen, Windows reads the path in the process's active code page
/// (the ANSI code page, or UTF-8 when the host's manifest sets `activeCodePage`); every other
/// export of this family takes UTF-8.
VY_API int32_t VY_CALL VYCreateFixSizeFile(const char *path, uint64_t count);
/// @}

/// \name Paths
/// Threads: any number of calls at once, also on the same texts, which are only read.
/// @{

/// A new block with the directory part of a path, backslashes turned into slashes, ending in a
/// slash; "." when there is no separator. Null for a null path.
///
///     VYGetRunDirectory("C:\\dir\\app.exe")  // "C:/dir/"
///     VYGetRunDirectory("app")               // "."
VY_API char *VY_CALL VYGetRunDirectory(const char *path);

/// A new block with the text from its last "." on; null when there is none or `name` is null.
///
///     VYGetFilePostfix("x.tar.gz")  // ".gz"
VY_API char *VY_CALL VYGetFilePostfix(const char *name);

/// A new block joining two path pieces; a "/" is put between them only when `first` holds a
/// slash that is not its last byte. Null for a null argument.
///
///     VYConcatFilePath("a/b", "c")  // "a/b/c"
///     VYConcatFilePath("a/", "c")   // "a/c"
///     VYConcatFilePath("ab", "c")   // "abc"
VY_API char *VY_CALL VYConcatFilePath(const char *first, const char *second);
/// @}

/// \name Strings
/// Threads: calls on different texts run at once; a call that changes a text in place
/// (VYToLower, VYToUpper, VYReplaceChar2) must not overlap any other use of that text. The
/// case changes read the C runtime's locale, which the host sets.
/// @{

/// A new block holding `first` followed by `second`; null for a null argument or when the heap
/// is exhausted.
///
///     VYConcatStr("ab", "cd")  // "abcd"
VY_API char *VY_CALL VYConcatStr(const char *first, const char *second);

/// 1 when `part` occurs in `text` (exact bytes), else 0 (also for a null argument).
///
///     VYIsAExistInB("hello", "ll")  // 1
VY_API int32_t VY_CALL VYIsAExistInB(const char *text, const char *part);

/// Lower-cases a text in place under the C runtime's current locale. Null is accepted.
VY_API void VY_CALL VYToLower(char *text);

/// Upper-cases a text in place under the C runtime's current locale. Null is accepted.
VY_API void VY_CALL VYToUpper(char *text);

/// A new copy of `text` with every `searched` byte replaced by `replacement` (low 8 bits
/// count). A null text gives a new empty text; null only when the heap is exhausted.
///
///     VYReplaceChar("1-2-3", '+', '-')  // "1+2+3"
VY_API char *VY_CALL VYReplaceChar(const char *text, int32_t replacement, int32_t searched);

/// The same replacement in place. A replacement of 0 cuts the text at the first occurrence; a
/// searched byte of 0, or one equal to the replacement, changes nothing. Null is accepted.
///
///     char s[] = "1-2-3";
///     VYReplaceChar2(s, '+', '-');  // s is "1+2+3"
VY_API void VY_CALL VYReplaceChar2(char *text, int32_t replacement, int32_t searched);

/// 1 when the text is null or empty, else 0.
VY_API int32_t VY_CALL VYIsStrNullOrEmpty(const char *text);
/// @}

/// \name Tokenisers
/// Threads: VYSplit runs any number of calls at once, which do not share `count`.
/// VYSplitForArgv runs at once on different lines and slot arrays; each of its trace lines
/// is one printf call, so the lines of calls at once interleave whole.
/// @{

/// Cuts `text` at every occurrence of `delimiter` into a new array of `*count` new texts;
/// empty pieces are dropped, and a delimiter of several bytes is matched whole ("a::b" at "::"
/// gives "a", "b"). Null, with `*count` 0, when there is no piece (an empty delimiter gives
/// none), for a null argument or when the heap is exhausted. Release every piece, then the
/// array, with VYCallStdFree.
///
///     int32_t n;
///     char **p = VYSplit(",a,,b,", ",", &n);  // n = 2: "a", "b"
VY_API char **VY_CALL VYSplit(const char *text, const char *delimiter, int32_t *count);

/// Splits a command line in place: the separators (space and double quote) that end
/// arguments become 0 bytes, and pointers into `line` go to the slots from slots[first] on.
/// An argument is stored only when a separator ends it: the text after the last separator is
/// not stored, and a line without one stores nothing and stays as it was. A double quote at
/// the start or right after a separator opens an argument that keeps its spaces up to the next
/// double quote; a line that starts with a separator stores an empty first argument. Prints
/// trace lines ("size N", then "111..." and "222..." with each stored argument) to the C
/// runtime's standard output. Returns the number of slots written; `slots` needs room for one
/// per separator from `first` on. A null line or slots gives 0 and prints nothing.
///
///     char line[] = "copy a b";
///     char *v[8];
///     VYSplitForArgv(line, v, 0);  // 2: "copy", "a"; the "b" is not stored
///     char ended[] = "copy a b ";
///     VYSplitForArgv(ended, v, 0);  // 3: "copy", "a", "b"
VY_API int32_t VY_CALL VYSplitForArgv(char *line, char **slots, int32_t first);
/// @}

/// \name Numbers and arrays
/// Threads: any number of calls at once; a call of VYUniquePArray must not overlap any other
/// use of the same array.
/// @{

/// Adds the bytes, the last one least significant, each shifted by 8 * (k mod 4) bits for the
/// k-th byte from the end, modulo 2^32. 0 for a count below 1 or null bytes.
///
///     const unsigned char b[] = {0x12, 0x34};
///     VYCharArrayToInt(b, 2)  // 0x1234
VY_API int32_t VY_CALL VYCharArrayToInt(const unsigned char *bytes, int32_t count);

/// Reads `count` bytes as decimal digits, the last one the units; 0 for a count below 1 or
/// null digits.
/// There is no sign and no check: each byte has the digit value (byte - '0') mod 256. Up to
/// 19 bytes the result is their value modulo 2^64. From the 20th byte from the end on it is
/// not: every such byte adds 2^63 when its digit value is odd and nothing when it is even, so
/// the result is the value of the last 19 bytes, plus 2^63 when the digit values before them
/// add up to an odd number, modulo 2^64 and read as signed.
///
///     VYStringToInt("123", 3)                    // 123
///     VYStringToInt("123", 2)                    // 12
///     VYStringToInt("10000000000000000000", 20)  // INT64_MIN (2^63), not 10^19
///     VYStringToInt("20000000000000000000", 20)  // 0
///     VYStringToInt("99999999999999999999", 20)  // 776627963145224191
VY_API int64_t VY_CALL VYStringToInt(const char *digits, int32_t count);

/// Sets every entry that repeats an earlier non-null entry to null, in place; nothing moves. A
/// null array is accepted and nothing is done.
///
///     void *a[] = {p, q, p, q};
///     VYUniquePArray(a, 4);  // {p, q, NULL, NULL}
VY_API void VY_CALL VYUniquePArray(void **array, int32_t count);
/// @}

/// \name Time
/// Threads: any number of calls at once; the broken-down time is private to each call. The
/// formatting reads the process's time zone and locale, which the host sets.
/// @{

/// A new zero-filled block of `size` bytes holding the 32-bit time value `time` formatted as
/// local time with strftime's `format`. The empty text when the time cannot be converted, the
/// text does not fit in size - 1 characters, or the format holds a directive other than these,
/// each with an optional '#' flag:
///
///     %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%
///
/// Null for a size below 1, a null format or an exhausted heap.
///
///     VYGetLocalFormatTime(0, "%Y-%m-%d", 16)  // "1970-01-01" (in UTC)
VY_API char *VY_CALL VYGetLocalFormatTime(int32_t time, const char *format, int32_t size);

/// The present moment, formatted as VYGetLocalFormatTime does; null when the clock cannot be
/// read (and for a size below 1 or a null format).
VY_API char *VY_CALL VYGetLocalCurrentTime(const char *format, int32_t size);

/// Day of the week of a Gregorian date, 0 for Sunday to 6 for Saturday, for every date from
/// the year 1 on; -1 for a month outside 1 to 12. Day 0 and days past the month's end run into
/// the neighbouring months; a day so far below 1 that the count turns negative gives the
/// weekday minus 7 (-6 to -1), or 0 for a Sunday. The years 0 and below count with divisions
/// that truncate toward zero, so their result is no weekday but a number from -6 to 6: do not
/// rely on it.
///
///     VYDayOfWeek(1970, 1, 1)  // 4, a Thursday
///     VYDayOfWeek(1, 1, -5)    // -5: 26 December of the year 0, a Tuesday (-5 + 7)
///     VYDayOfWeek(-5, 3, 1)    // -3, no weekday
VY_API int32_t VY_CALL VYDayOfWeek(int32_t year, int32_t month, int32_t day);
/// @}

#endif /* !VY_TOOL_NO_PROTOTYPES */

#ifdef __cplusplus
}
#endif

#endif /* VY_TOOL_H */
