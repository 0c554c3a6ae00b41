// The window manager's own records (not for the program): classes, windows
// and the program-wide window state, kept by the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/gdi/region.h"
#include "host/gdi/surface.h"
#include "host/handle_table.h"
#include "host/types.h"
#include "host/user/input.h"
#include "host/user/structs.h"

namespace host::wm {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  LONG procValue = 0;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HICON iconSm = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::string menuName;
  std::vector<uint8_t> extra;
  int windows = 0;  // live windows of the class
};

struct MdiClientState;
struct DialogState;   // dialog windows (dialogs)
struct ControlState;  // the built-in control classes (controls)

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<WindowClass> cls;
  LONG procValue = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;  // the desktop for top-level windows
  HWND owner = 0;
  std::vector<HWND> children;  // Z-order, topmost first
  std::string text;
  RECT window;  // relative to the parent's client origin (screen for top-level windows)
  RECT client;  // likewise
  HMENU menuOrId = 0;
  HINSTANCE instance = 0;
  LONG userData = 0;
  std::vector<uint8_t> extra;
  HICON iconBig = 0;
  HICON iconSmall = 0;
  bool destroyed = false;
  bool destroying = false;
  bool ncActive = false;
  bool redraw = true;
  // Placement: the rectangle to restore to, and the minimised and maximised positions.
  RECT normal;
  bool hasNormal = false;
  POINT minPos{-1, -1};
  POINT maxPos{-1, -1};
  // Painting.
  Region update;  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool internalPaint = false;
  Region paintRegion;  // while BeginPaint is in progress
  // Top-level windows only: the surface, of the window's size, is made
  // (white) when something first draws into the window or reads it
  // (EnsureSurface); until then only its size is kept.
  std::shared_ptr<Surface> surface;
  int surfaceWidth = 0, surfaceHeight = 0;
  bool surfaceSized = false;
  bool acceptFiles = false;
  std::shared_ptr<MdiClientState> mdi;  // MDI client windows only
  std::shared_ptr<DialogState> dialog;  // dialog windows only
  std::shared_ptr<ControlState> control;  // built-in controls only
  HMENU systemMenu = 0;  // a copy of the system menu made by GetSystemMenu(hwnd, FALSE)
  // A stand-in for a window of another process of the program (see dde.h).
  std::string remotePath;
  HWND remoteHwnd = 0;
};

struct State {
  HandleTable<Window> windows{HandleKind::Window};
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
  HWND desktop = 0;
  HWND active = 0;
  HWND lastActive = 0;  // the active window before the program went to the background
  HWND focus = 0;
  HWND savedFocus = 0;  // the focus while the program is in the background
  HWND capture = 0;
  bool appActive = true;
  std::thread::id uiThread;
  bool uiThreadSet = false;
  int sendDepth = 0;
  std::shared_ptr<Surface> desktopSurface;
  uint32_t desktopColor = 0x00008080;
};

State& S();
// Creates the desktop window on first use and answers the state.
void EnsureDesktop();

std::shared_ptr<Window> Get(HWND hwnd);  // null for unknown or destroyed windows
bool IsTopLevel(const Window& w);         // parent is the desktop
HWND RootOf(HWND hwnd);                   // the top-level ancestor (itself for top-level)
bool IsVisibleChain(HWND hwnd);           // visible with every ancestor visible

// Client origin and rectangles in screen coordinates.
POINT ClientOriginScreen(const Window& w);
RECT WindowRectScreen(const Window& w);
RECT ClientRectScreen(const Window& w);
// The parent's client origin in screen coordinates.
POINT ParentOriginScreen(const Window& w);

// Sibling lists.
std::vector<HWND>& SiblingsOf(const Window& w);
void RemoveFromParent(Window& w);
// Inserts into the parent's list: at the top, at the bottom or after a window.
void InsertInZOrder(Window& w, HWND insertAfter);
// Keeps every owned top-level window directly above its owner and topmost
// windows above the rest.
void EnforceTopLevelOrder();

// Sends a message straight to the window procedure.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Hooks between the parts of the window manager.
void OnWindowDestroyed(Window& w);       // focus, capture, activation, timers, MDI
// Top-level surfaces follow the window size: a new size drops the pixels
// and invalidates the window (a child window has no surface).
void ResizeSurface(Window& w);
// The same, then makes the pixels of a top-level window that has none.
void EnsureSurface(Window& w);
void InvalidateWhole(Window& w, bool erase, bool frame);
void InvalidateParentArea(const Window& w, const RECT& rectInParent);
// A restacking of child windows: what the siblings above covered of each
// visible child (`SiblingsCovering`, in the parent's client coordinates),
// taken for all the children of `w`'s parent before the Z-order changes;
// afterwards the parts no sibling covers any more are made invalid, client
// and frame (children share their top-level window's pixels, which still
// show the sibling that was above).
Region SiblingsCovering(const Window& w);
struct SiblingCover {
  HWND hwnd;
  Region covered;
};
std::vector<SiblingCover> SiblingCovers(const Window& w);
void InvalidateUncovered(const std::vector<SiblingCover>& before);
void MdiChildDestroyed(HWND client, HWND child);
void MdiChildTextChanged(HWND child);
void KillTimersOf(HWND hwnd);
void ActivateTopLevel(HWND hwnd, WORD how);  // WA_ACTIVE or WA_CLICKACTIVE
void ActivateOtherThan(HWND hwnd);           // after hiding or destroying the active window
bool IsMdiClient(HWND hwnd);
void SendActivateAppAll(bool active);
HWND MdiActiveChild(HWND client);

std::shared_ptr<WindowClass> FindClass(const char* name);
// Limits and client size.
void DefaultMinMax(const Window& w, MINMAXINFO* mmi);
MINMAXINFO QueryMinMax(HWND hwnd);          // sends WM_GETMINMAXINFO
void RecalcClient(HWND hwnd, bool sizeChanged);  // sends WM_NCCALCSIZE
// The first visible window (in `filter`'s tree, 0 any) whose client area
// waits for WM_PAINT.
HWND FindWindowToPaint(HWND filter);
// Draws (WM_NCPAINT) the frames of the visible windows whose frame is all
// that waits to be painted, clearing their frame flags.
void PaintPendingFrames();
LRESULT DefaultEraseBackground(HWND hwnd, HDC dc);
void InstallTargetProcOnce();
void EnterMenuMode(const MenuModeRequest& request);
// Thread messages (hwnd 0) that the host serves itself when they are dispatched.
using ThreadMessageHandler = void (*)(WPARAM, LPARAM);
void SetThreadMessageHandler(UINT msg, ThreadMessageHandler handler);
// Registers the built-in classes (MDICLIENT) once.
void EnsureSystemClasses();

}  // namespace host::wm
