// The multiple-document interface: the MDICLIENT class, DefFrameProc,
// DefMDIChildProc, TranslateMDISysAccel and the Window-menu entries.
//
// The client is created with a CLIENTCREATESTRUCT (its Addr32 as the
// creation value); each child made with WM_MDICREATE gets the id
// idFirstChild + its position, and WM_CREATE's CREATESTRUCT.lpCreateParams
// holds the Addr32 of the MDICREATESTRUCT.  The Window-menu entries ("&1
// Title", ...; the active child checked; "&More Windows..." after nine) are
// kept here as data: the menu machinery reads them (MdiWindowMenuEntries)
// and is told when they change (SetMdiMenuListener).
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/structs.h"

namespace host {

inline constexpr WPARAM MDITILE_VERTICAL = 0x0000;
inline constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
inline constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

inline constexpr const char* kMdiClientClass = "MDICLIENT";

LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND client, const MSG* msg);
HWND CreateMDIWindowA(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                      HWND client, HINSTANCE instance, LPARAM lParam);

struct MdiMenuEntry {
  UINT id = 0;
  std::string text;
  bool checked = false;
  HWND child = 0;  // 0 for "&More Windows..."
};
std::vector<MdiMenuEntry> MdiWindowMenuEntries(HWND client);
HMENU MdiWindowMenu(HWND client);
UINT MdiFirstChildId(HWND client);
HMENU MdiFrameMenu(HWND client);
// Called with the client whenever its Window-menu entries or menus change.
using MdiMenuListener = void (*)(HWND client);
// Answers the listener it replaces.
MdiMenuListener SetMdiMenuListener(MdiMenuListener listener);

}  // namespace host
