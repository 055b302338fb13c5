// notice.h -- the library's authors and copyright notice, in the one place that both the
// export VYGetToolCopyright and the Windows version resource (msw/VY_Tool.rc) read them from.
// Only #define lines: the resource compiler reads nothing else of an included header.
#ifndef VY_FRAME_NOTICE_H
#define VY_FRAME_NOTICE_H

#define VY_TOOL_AUTHORS "The VY_Tool Project Authors"
#define VY_TOOL_NOTICE "Copyright (c) 2026, " VY_TOOL_AUTHORS "."

#endif  // VY_FRAME_NOTICE_H
