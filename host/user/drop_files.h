// Files dropped on a window (the shell's drag and drop).
//
// A drop handle (HDROP) is a global memory block laid out as the platform's
// DROPFILES record: a 20-byte header (offset of the names, drop point,
// non-client flag, wide flag) followed by the zero-terminated paths and a
// final zero.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"

namespace host {

using HDROP = HGLOBAL;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF answers the number of files; with a null buffer the
// length of path `index`; else copies it (cut to size - 1) and answers the
// length copied.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);

// Drops files on a window at a client point: the nearest window from there
// up that accepts files gets WM_DROPFILES with a new drop handle.  Answers
// false when no window accepts them.
bool InjectFileDrop(HWND hwnd, POINT client, const std::vector<std::string>& paths);

}  // namespace host
