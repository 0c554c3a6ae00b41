/*
 * Creates, finds, activates, paints, resizes and closes the program's windows, pairing each host
 * window with a `WindowRecord`. The host object table owns the record under a numeric handle, and
 * the window's extra word holds that handle, so messages reach the record through it. `NewWindow`
 * registers the record before it creates the host window, `BindWindowRecord` joins the two during
 * creation, and `DisposeWindow` cuts them apart again. A window's own behaviour sits in the
 * record's slots, which run through `InWindowContext`: it points the drawing port, document,
 * editor window and mouse position at that window and puts them back afterwards. A slot may close
 * its own window, so code that goes on using a record after a call first tests that it is still
 * live.
 */
#include "platform/window_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/mouse_input.h"
#include "forms/screen_port.h"
#include "forms/walk_context.h"
#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/palette.h"
#include "host/gdi/region.h"
#include "host/kernel/resources.h"
#include "host/object_table.h"
#include "host/user/activation.h"
#include "host/user/mdi.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_objects.h"
#include "platform/alerts.h"
#include "platform/app_hooks.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/local_menus.h"
#include "platform/port_switching.h"
#include "platform/program_identity.h"
#include "platform/window_helpers.h"
#include "platform/window_placement.h"
#include "song/documents.h"

namespace orvandel {
namespace {

// The wParam of `WM_SETICON` that picks the large icon; 0 would be the small one.
constexpr host::WPARAM kIconBig = 1;
// Index of the window word that holds the record's object handle. Writing 0 there cuts the window
// off from its record.
constexpr int kRecordWindowWord = 0;

struct ManagerState {
  // Style bits for one window only: `WindowStyleFor` adds them to the next style it builds and
  // sets this back to 0.
  uint32_t nextExtraStyle = 0;
  host::HPALETTE palette = 0;
  // Null until `AllocWindowClasses` runs; until then `WindowClassRow` answers null for every
  // index.
  std::unique_ptr<WindowClassEntry[]> classes;
  // Result of the last `CountMdiWindows`; it does not follow windows opened or closed since.
  int mdiCount = 0;
  // The paint in progress (PaintWindow), for the port rectangle.
  host::HDC paintDC = 0;
  host::RECT paintRect{};
  // The selection stack of ForEachWindow.
  struct Selection {
    Document* document;
    int mode;
  };
  // A stack because a visitor may itself call `ForEachWindow`; the innermost selection is at the
  // back.
  std::vector<Selection> selections;
};

// Built on first use, so it does not depend on the order in which source files initialise their
// statics.
ManagerState& M() {
  static ManagerState state;
  return state;
}

// The program-wide record state (platform/window_records.h), which only the
// manager changes.
WindowRecordState& RecordRegistry() { return WindowRecordRegistry(); }

// Only windows running one of these two procedures are taken to keep a record handle in their
// window word, so this test comes before the word is read.
bool IsProgramWindowProc(host::HWND hwnd) {
  host::LONG proc = host::GetWindowLongA(hwnd, host::GWL_WNDPROC);
  return proc == host::WndProcValue(MdiChildWindowProc) || proc == host::WndProcValue(FloatingWindowProc);
}

// The record behind a program window, without the handle check.
WindowRecord* RecordOfWindow(host::HWND hwnd) {
  if (!hwnd || !IsProgramWindowProc(hwnd)) return nullptr;
  auto record = host::WindowObject<WindowRecord>(hwnd, kRecordWindowWord);
  // The shared pointer ends with this function. The raw pointer stays good only while the object
  // table holds the record, so it must not be kept across a call that can close the window.
  return record.get();
}

// The program windows in enumeration order, split into groups: each
// top-level program window is a group of its own, and the MDI children
// (standing where the frame stands) are one group.
std::vector<std::vector<WindowRecord*>> WindowGroups() {
  // Both walks go down the z-order, so the first record is the frontmost. With a floating window
  // F, then the frame holding children A and B, then a floating window G, the result is {F}, {A,
  // B}, {G}.
  std::vector<std::vector<WindowRecord*>> groups;
  host::HWND frame = FrameWindow();
  for (host::HWND top = host::GetTopWindow(0); top; top = host::GetWindow(top, host::GW_HWNDNEXT)) {
    if (top == frame) {
      std::vector<WindowRecord*> children;
      if (host::HWND client = MdiClientWindow()) {
        for (host::HWND child = host::GetTopWindow(client); child; child = host::GetWindow(child, host::GW_HWNDNEXT)) {
          if (WindowRecord* r = WindowRecordFromHwnd(child)) children.push_back(r);
        }
      }
      // A frame without program children adds no group, so no group is ever empty.
      if (!children.empty()) groups.push_back(std::move(children));
      continue;
    }
    if (WindowRecord* r = WindowRecordFromHwnd(top)) groups.push_back({r});
  }
  return groups;
}

// A snapshot: windows opened or closed later do not change it, and its pointers do not keep their
// records alive.
std::vector<WindowRecord*> WindowList() {
  std::vector<WindowRecord*> out;
  for (auto& group : WindowGroups()) out.insert(out.end(), group.begin(), group.end());
  return out;
}

// With a document, modes 0 and 2 take that document's windows and mode 1 takes windows of other
// documents, leaving out those that have none. Without a document, modes 0 and 1 take every window
// and mode 2 takes those that belong to some document. Any other mode takes nothing.
bool Selected(const WindowRecord* r, Document* document, int mode) {
  switch (mode) {
    case 0:
      return document ? r->document == document : true;
    case 1:
      return document ? (r->document && r->document != document) : true;
    case 2:
      return document ? r->document == document : r->document != nullptr;
    default:
      return false;
  }
}

// The liveness test must come first, because the record's memory may already be freed when
// `objectHandle` would be read. The handle then tells the same record from a newer one at the same
// address.
bool LiveRecordWithHandle(const WindowRecord* record, uint32_t handle) {
  return record && IsLiveWindowRecord(record) && record->objectHandle == handle;
}

// Runs `call` with the record made the current window of the drawing port.
template <class F>
int32_t InWindowContext(WindowRecord* record, F&& call) {
  DrawingPort& port = Port();
  WindowRecord* savedCurrent = RecordRegistry().current;
  // Kept beside the pointer because the call may also close the window that was current before;
  // the last lines compare it before making that record current again.
  const uint32_t savedCurrentHandle = savedCurrent ? savedCurrent->objectHandle : 0;
  const uint32_t handle = record->objectHandle;
  int16_t savedDepth = port.colorDepth;
  Document* savedDocument = ActiveDocument();
  EditorWindowPtr savedEditor = CurrentEditorWindow();
  // Worked out now, since the record and its flags may be gone when the document is switched back.
  const bool withDocument = !(record->flags & kWindowNoDocument);

  RecordRegistry().current = record;
  // A depth of 0 means none has been recorded yet, and the port keeps its own. `PaintWindow` fills
  // in the record's depth.
  if (record->colorDepth) port.colorDepth = record->colorDepth;
  SetCurrentEditorWindow(FindEditorWindow(record));
  if (withDocument && record->document) {
    ActivateDocument(record->document, true);
    SetActiveDocument(record->document);
  }
  host::HDC savedDC = port.dc;
  host::HWND savedPortWindow = port.window;
  host::HDC gotDC = 0;
  // A device context already set up for this window is kept. That is how the draw slot gets the
  // context from `BeginPaint` in `PaintWindow`; otherwise one is borrowed here and given back
  // below.
  if (!(port.dc && port.window == record->window && record->window)) {
    gotDC = record->window ? host::GetDC(record->window) : 0;
    port.dc = gotDC;
    port.window = record->window;
  }
  host::HPALETTE savedPalette = 0;
  if (port.dc && ProgramPalette()) savedPalette = host::SelectPalette(port.dc, ProgramPalette(), host::FALSE);
  ++record->drawNesting;
  InputState& input = Input();
  int16_t savedX = input.mouseX, savedY = input.mouseY;
  if (record->window) {
    // The slot sees the mouse in its own client coordinates: a pointer at screen (300, 200) over a
    // client area starting at (100, 150) becomes (200, 50).
    host::POINT p = LastMousePosition();
    host::ScreenToClient(record->window, &p);
    input.mouseX = static_cast<int16_t>(p.x);
    input.mouseY = static_cast<int16_t>(p.y);
  }
  // The hook runs last, when the port, the document and the mouse position already belong to this
  // window.
  if (Hooks().portRectHook) Hooks().portRectHook(record);

  int32_t result = call();

  input.mouseX = savedX;
  input.mouseY = savedY;
  // The call may have closed the window: its record is then gone (and its
  // address may already hold another one).
  const bool stillThere = LiveRecordWithHandle(record, handle);
  if (stillThere) --record->drawNesting;
  if (port.dc) {
    // Takes out whatever pen the call left selected, since a pen cannot be deleted properly while
    // a device context still holds it.
    host::SelectObject(port.dc, host::GetStockObject(host::BLACK_PEN));
    if (savedPalette) host::SelectPalette(port.dc, savedPalette, host::FALSE);
  }
  if (gotDC) {
    // The window may be gone: its device context went with it.
    if (host::IsWindow(port.window)) host::ReleaseDC(port.window, gotDC);
    port.dc = savedDC;
    port.window = savedPortWindow;
  }
  if (withDocument && savedDocument) {
    ActivateDocument(savedDocument, true);
    SetActiveDocument(savedDocument);
  }
  port.colorDepth = savedDepth;
  SetCurrentEditorWindow(savedEditor);
  // The earlier window may have been closed during the call; then no window is current.
  RecordRegistry().current = LiveRecordWithHandle(savedCurrent, savedCurrentHandle) ? savedCurrent : nullptr;
  return result;
}

// Touches only the live list. The object table still holds the record until the caller removes it
// there as well. A record that is not listed changes nothing.
void RemoveLive(WindowRecord* record) {
  auto& live = RecordRegistry().live;
  live.erase(std::remove(live.begin(), live.end(), record), live.end());
}

}  // namespace

// ---- state ----------------------------------------------------------------------

void SetNextWindowExtraStyle(uint32_t style) { M().nextExtraStyle = style; }
host::HPALETTE ProgramPalette() { return M().palette; }
// Stores the handle only; the palette it replaces is not deleted here.
void SetProgramPalette(host::HPALETTE palette) { M().palette = palette; }

// ---- the class table ------------------------------------------------------------

void AllocWindowClasses() {
  ManagerState& m = M();
  RecordRegistry().front = nullptr;
  RecordRegistry().frontFloating = nullptr;
  // The trailing `()` value-initialises the rows. A second call drops the old table together with
  // its open counts and menu texts.
  m.classes.reset(new WindowClassEntry[kWindowClassRows]());
}

void AllocateWindowClassTable() { AllocWindowClasses(); }

WindowClassEntry* WindowClassRow(int index) {
  // Callers read null as "no row": such a window is neither limited nor counted.
  if (index < 0 || index >= kWindowClassRows || !M().classes) return nullptr;
  return &M().classes[static_cast<size_t>(index)];
}

void SetWindowClassFromMenuItem(int itemValue, uint16_t commandId, const char* text) {
  // The low seven bits carry two things: the row is the value modulo 100, and 100 or more allows
  // one open window only. So 105 gives row 5 with the limit and 27 gives row 27 without it; 233
  // loses its top bit, becomes 105 and gives row 5 again.
  int value = itemValue & 0x7F;
  WindowClassEntry* row = WindowClassRow(value % 100);
  if (!row) return;
  row->commandId = commandId;
  row->oneWindow = value >= 100 ? 1 : 0;
  std::memset(row->menuText, 0, sizeof row->menuText);
  // Copies at most one byte less than the field, so the zero from `memset` stays as the terminator
  // of a long text.
  if (text) std::strncpy(row->menuText, text, sizeof row->menuText - 1);
}

// ---- creation --------------------------------------------------------------------

uint32_t WindowStyleFor(host::RECT* rect, uint32_t flags, uint32_t* outExStyle) {
  ManagerState& m = M();
  uint32_t style = m.nextExtraStyle | host::WS_VISIBLE | host::WS_CLIPCHILDREN;
  // Cleared at once, so the extra bits reach this window and no later one.
  m.nextExtraStyle = 0;
  if ((flags & kWindowFrameKindMask) == kWindowFrameThin) {
    style |= host::WS_BORDER;
  } else {
    style |= host::WS_CAPTION | host::WS_SYSMENU;
  }
  uint32_t ex = 0;
  const bool popup = (flags & kWindowPlainPopup) != 0;
  // The plain popup flag wins when both flags are set.
  const bool floating = !popup && (flags & kWindowFloating) != 0;
  if (popup) {
    ex = 0;
  } else if (floating) {
    style |= host::WS_POPUP;
    ex = host::WS_EX_TOOLWINDOW;
  } else {
    style |= host::WS_CHILD | host::WS_CLIPSIBLINGS;
    if (host::HWND client = MdiClientWindow()) {
      auto active = static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDIGETACTIVE, 0, 0));
      // When the active MDI child is maximised, the new one starts maximised too.
      if (active && host::IsZoomed(active)) style |= host::WS_MAXIMIZE;
    }
  }
  if (!(flags & kWindowFixedSize)) style |= host::WS_THICKFRAME | host::WS_MINIMIZEBOX | host::WS_MAXIMIZEBOX;
  // `rect` comes in as the client area and leaves as the outer rectangle. With 4-pixel borders and
  // a 19-pixel caption, {10, 50, 210, 150} grows to {6, 27, 214, 154}. The style bits that shape
  // the frame must therefore be set before this call.
  host::AdjustWindowRectEx(rect, style, host::FALSE, ex);
  if (popup || floating) {
    KeepRectOnScreen(rect);
    // A plain popup gets its popup style only here; a floating window has it already.
    style |= host::WS_POPUP;
  } else {
    // Adding the frame can push the corner below zero: a client area at (0, 0) would put the
    // caption above the MDI client. The rectangle is moved, not cut, so its size stays.
    if (rect->left < 0) host::OffsetRect(rect, -rect->left, 0);
    if (rect->top < 0) host::OffsetRect(rect, 0, -rect->top);
  }
  if (outExStyle) *outExStyle = ex;
  return style;
}

host::HWND CreateWindowForRecord(host::RECT rect, const char* title, WindowRecord* record, uint32_t flags) {
  uint32_t ex = 0;
  // Must come before width and height are taken, as it turns this copy of `rect` from the client
  // area into the outer rectangle.
  uint32_t style = WindowStyleFor(&rect, flags, &ex);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const char* text = title ? title : "";
  if (flags & (kWindowFloating | kWindowPlainPopup)) {
    // The frame is the owner, which keeps these windows above it. The object handle goes along as
    // the creation parameter, so the window can be bound to its record while it is still being
    // created.
    return host::CreateWindowExA(ex, "Dialog", text, style, rect.left, rect.top, width, height, FrameWindow(), 0,
                                 ProgramInstance(), static_cast<host::LPARAM>(record->objectHandle));
  }
  host::HWND client = MdiClientWindow();
  if (!client) return 0;
  // Keys that no window takes go from the client to the key commands.
  SubclassMdiClient(client);
  if (host::HWND frame = FrameWindow()) host::SetActiveWindow(frame);
  // The create structure holds only the addresses of these strings. They and the block are locals
  // that last until the synchronous `WM_MDICREATE` has returned.
  host::SpaceString className("MdiChild");
  host::SpaceString titleText(text);
  host::MDICREATESTRUCTA create{};
  create.szClass = className.addr();
  create.szTitle = titleText.addr();
  create.hOwner = ProgramInstance();
  create.x = rect.left;
  create.y = rect.top;
  create.cx = width;
  create.cy = height;
  create.style = style;
  create.lParam = static_cast<host::LPARAM>(record->objectHandle);
  host::MessageBlock<host::MDICREATESTRUCTA> block(create);
  if (!block) return 0;
  return static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDICREATE, 0, block.lparam()));
}

WindowRecord* NewWindow(uint32_t flags, host::RECT rect, const char* title, int classIndex, int32_t maxWidth,
                        int32_t maxHeight) {
  auto owned = std::make_shared<WindowRecord>();
  WindowRecord* record = owned.get();
  record->flags = flags;
  if (!(flags & kWindowNoDocument)) record->document = ActiveDocument();
  record->maxWidth = maxWidth;
  record->maxHeight = maxHeight;
  // The size is cut before creation, keeping the top left corner: a width of 800 with a maximum of
  // 600 ends at `left + 600`.
  if (rect.right - rect.left > maxWidth) rect.right = rect.left + maxWidth;
  if (rect.bottom - rect.top > maxHeight) rect.bottom = rect.top + maxHeight;
  // A class index outside the table has no row: it is never limited and
  // never counted.
  WindowClassEntry* row = WindowClassRow(classIndex);
  // Tested before anything is registered, so refusing needs no undoing; the new record is freed on
  // return.
  if (row && row->oneWindow && row->openCount != 0) {
    Alert(1, kOneWindowAlert);
    return nullptr;
  }
  record->classIndex = static_cast<int16_t>(classIndex);
  record->objectHandle = host::Objects().Add(owned);
  if (!record->objectHandle) return nullptr;
  // The record must be live before the window exists, because messages sent during creation
  // already look for it.
  RecordRegistry().live.push_back(record);
  RecordRegistry().recordMade = true;
  host::HWND hwnd = CreateWindowForRecord(rect, title, record, flags);
  // Creation fails in three ways: no window came back, its messages disposed the record, or
  // `BindWindowRecord` never tied the two together. `owned` keeps the record's memory readable
  // here even if it was disposed meanwhile.
  if (!hwnd || !IsLiveWindowRecord(record) || record->window != hwnd) {
    if (hwnd && host::IsWindow(hwnd)) {
      // The word is cleared first, so the messages of the window being destroyed do not find this
      // record.
      host::SetWindowObject(hwnd, kRecordWindowWord, 0);
      host::DestroyWindow(hwnd);
    }
    RemoveLive(record);
    host::Objects().Remove<WindowRecord>(record->objectHandle);
    return nullptr;
  }
  if (!(flags & kWindowFloating)) {
    host::HICON icon = host::LoadIcon(host::kProgramModule, host::MAKEINTRESOURCE(kFirstClassIcon + classIndex));
    if (icon) host::SendMessageA(hwnd, host::WM_SETICON, kIconBig, static_cast<host::LPARAM>(icon));
  } else {
    host::HICON icon = host::LoadIcon(host::kProgramModule, host::MAKEINTRESOURCE(kFloatingWindowIcon));
    if (icon) host::SendMessageA(hwnd, host::WM_SETICON, kIconBig, static_cast<host::LPARAM>(icon));
  }
  // Counted only once the window stands, so a failed creation does not use up the single place of
  // a one-window class.
  if (row) ++row->openCount;
  // The first size call carries 0 and `ResizeWindow` passes 1, so a handler can tell the two
  // apart.
  CallWindowHandler(record, kSlotResized, 0);
  return record;
}

// Makes the link in both directions, window word to record and record to window. It has to run
// while the window is being created, since `NewWindow` checks the result right after. An unknown
// handle leaves the window unbound.
void BindWindowRecord(host::HWND hwnd, uint32_t objectHandle) {
  auto record = host::Objects().Get<WindowRecord>(objectHandle);
  if (!record) return;
  host::SetWindowObject(hwnd, kRecordWindowWord, objectHandle);
  record->window = hwnd;
}

int QueryCloseWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record) || !host::IsWindow(record->window)) return 0;
  // A window without a close-query slot agrees to close, because a missing slot answers 1.
  if (!CallWindowHandler(record, kSlotCloseQuery)) return 0;
  CallWindowHandler(record, kSlotDeactivate);
  return 1;
}

void DisposeWindow(WindowRecord* record) {
  // Ends the record, not the host window: that one is only cut off here and is not destroyed. A
  // second call for the same record stops at this test.
  if (!IsLiveWindowRecord(record)) return;
  // Remembered before the dispose slot, which may clear or replace `record->form`.
  SpecItem* form = record->form;
  CallWindowHandler(record, kSlotDispose);
  // The dispose slot may free the form tree: the walk must not keep it as
  // its current form.
  if (form && Walk().formRoot == form) Walk().formRoot = nullptr;
  if (record->form && Walk().formRoot == record->form) Walk().formRoot = nullptr;
  DrawingPort& port = Port();
  // The port must not keep a device context of a window that is going away, and releasing it needs
  // the window handle, which is cleared further down.
  if (port.window == record->window && port.dc) {
    host::ReleaseDC(port.window, port.dc);
    port.dc = 0;
    port.window = 0;
  }
  ForgetPortWindow(record);
  // Removes the objects of functions posted for this window, so their handles no longer lead to
  // anything.
  for (uint32_t posted : record->postedFunctions) host::Objects().Remove<PostedWindowFunction>(posted);
  record->postedFunctions.clear();
  // The window word goes before the record, so no later message of the
  // dying window finds a freed record.
  if (record->window) host::SetWindowObject(record->window, kRecordWindowWord, 0);
  record->window = 0;
  WindowClassEntry* row = WindowClassRow(record->classIndex);
  if (row && row->oneWindow && row->openCount) --row->openCount;
  // The registry holds plain pointers, so each one that names this record is cleared before the
  // record can be freed.
  if (RecordRegistry().frontFloating == record) RecordRegistry().frontFloating = nullptr;
  if (RecordRegistry().front == record) RecordRegistry().front = nullptr;
  if (RecordRegistry().current == record) RecordRegistry().current = nullptr;
  // The window's menus leave the bar with it: its deactivation no longer
  // finds the record (the window word went above).
  if (MergedMenuWindow() == record) RestoreBaseMenuBar();
  RemoveLive(record);
  // Gives up the table's share, which may free the record. Nothing after this line may read it.
  host::Objects().Remove<WindowRecord>(record->objectHandle);
}

int CloseWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return 0;
  // An entry open in another window is ended with its text; the closing
  // window's own entry goes with it unapplied.
  if (TextEditWindow() == record)
    DropTextEdit(record);
  else
    CommitTextEdit();
  // Ending a text entry can run other code that closes this window, hence the second test.
  if (!IsLiveWindowRecord(record) || !host::IsWindow(record->window)) return 0;
  // Sent, not posted: the window has closed or refused when this returns, and callers learn which
  // by testing whether the record is still live.
  return static_cast<int>(host::SendMessageA(record->window, host::WM_CLOSE, 0, 0));
}

void CloseWindowRecord(WindowRecord* record) {
  if (IsLiveWindowRecord(record)) CloseWindow(record);
}

bool PostCloseOfWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return false;
  // The handle is posted instead of the pointer, because the record may be gone by the time the
  // call runs.
  return PostCall(CloseWindowByHandle, record->objectHandle);
}

void CloseWindowByHandle(uintptr_t objectHandle) {
  // Holding the shared pointer keeps the record's memory valid until the close has returned. A
  // handle that no longer names a record does nothing.
  auto record = host::Objects().Get<WindowRecord>(static_cast<uint32_t>(objectHandle));
  if (record && IsLiveWindowRecord(record.get())) CloseWindow(record.get());
}

void SendCloseToDocumentWindows(Document* document) {
  // The list is built again on each round, since closing one window may close or reorder others.
  for (;;) {
    WindowRecord* found = nullptr;
    for (WindowRecord* r : WindowList()) {
      if (r->document == document) {
        found = r;
        break;
      }
    }
    if (!found) return;
    CloseWindow(found);
    // A window that refused to close would be found again: stop there.
    if (IsLiveWindowRecord(found)) return;
  }
}

// ---- handler calls --------------------------------------------------------------

int32_t CallWindowHandler(WindowRecord* record, int slot, int32_t a, int32_t b, int32_t c) {
  // A missing record, slot or function answers 1, which a close query reads as consent.
  if (!record) return 1;
  if (slot < 0 || slot >= kWindowSlotCount) return 1;
  WindowSlot function = record->slots[slot];
  if (!function) return 1;
  return InWindowContext(record, [&] { return function(a, b, c); });
}

int32_t CallWindowFunction(WindowRecord* record, WindowFunction function, int32_t b, int32_t c) {
  if (!record || !function) return 1;
  // Only the low 16 bits of the result count, read as signed: 0xFFFF comes out as -1.
  return InWindowContext(record, [&] { return static_cast<int32_t>(static_cast<int16_t>(function(b, c))); });
}

// For routines without parameters, such as `HideFloatingWindow`, which find their window through
// the registry's `current` record.
void CallWindowHandler(WindowRecord* record, void (*routine)()) {
  if (!record || !routine) return;
  InWindowContext(record, [&] {
    routine();
    return 0;
  });
}

void SetPortRectForWindow(WindowRecord* record) {
  DrawingPort& port = Port();
  if (!record || !port.dc || !record->window) return;
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  SetPortRect(client.left, client.top, client.right, client.bottom);
  host::RECT paint{};
  // The port rectangle stays the whole client area and only the clipping shrinks to the part being
  // painted. A client area of {0, 0, 400, 300} with a paint rectangle of {100, 50, 500, 120} clips
  // to {100, 50, 400, 120}.
  if (PaintInProgress(port.dc, &paint)) host::IntersectRect(&client, &client, &paint);
  host::HRGN region = host::CreateRectRgnIndirect(&client);
  host::SelectClipRgn(port.dc, region);
  // `SelectClipRgn` works on a copy of the region, so it can be deleted at once.
  host::DeleteObject(region);
}

int32_t ForEachWindow(WindowVisitor function, Document* document, int mode) {
  ManagerState& m = M();
  m.selections.push_back({document, mode});
  int32_t result = 0;
  for (auto& group : WindowGroups()) {
    for (WindowRecord* r : group) {
      // An earlier visitor may have closed a window that is still in these groups.
      if (!IsLiveWindowRecord(r)) continue;
      // Fetched again for each record, because a nested `ForEachWindow` pushes onto the vector and
      // may move its storage.
      const auto& sel = m.selections.back();
      if (!Selected(r, sel.document, sel.mode)) continue;
      result = CallWindowFunction(r, function, 0, 0);
      if (result) break;  // ends this group only: later top-level windows are still visited
    }
  }
  m.selections.pop_back();
  // The answer of the last visitor that ran. With groups {A, B} and {C}, a 5 from A skips B, but C
  // still runs, and a 0 from C makes the whole answer 0.
  return result;
}

void WindowMouseDown(WindowRecord* record) {
  CallWindowHandler(record, kSlotMouseDown);
  ReleaseTemporaryDCs();
}

// ---- enumeration -----------------------------------------------------------------

WindowRecord* FirstWindow() {
  auto list = WindowList();
  return list.empty() ? nullptr : list.front();
}

WindowRecord* NextWindow(WindowRecord* record) {
  // The order is read afresh on each call, so raising a window in the middle of a walk can repeat
  // or skip others. A record that is no longer listed ends the walk.
  auto list = WindowList();
  auto it = std::find(list.begin(), list.end(), record);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

WindowRecord* FirstWindowOfKind(bool floating) {
  for (WindowRecord* r : WindowList()) {
    if (IsFloatingWindow(r) == floating) return r;
  }
  return nullptr;
}

namespace {
struct CountState {
  int count = 0;
  WindowRecord* last = nullptr;
};
host::BOOL CountChild(host::HWND hwnd, host::LPARAM data) {
  // An `LPARAM` carries a 32-bit host address, not a native pointer, so it has to be converted.
  auto* state = reinterpret_cast<CountState*>(host::HostPtr(static_cast<host::Addr32>(data)));
  // Every enumerated window counts, with a record or without; `last` remembers only windows that
  // have one.
  ++state->count;
  if (WindowRecord* r = WindowRecordFromHwnd(hwnd)) state->last = r;
  return host::TRUE;
}
}  // namespace

WindowRecord* CountMdiWindows() {
  // Lies in host memory so that its address fits the message parameter. If the block cannot be
  // made, the count becomes 0 and the answer null.
  host::MessageBlock<CountState> state;
  host::HWND client = MdiClientWindow();
  if (client && state) host::EnumChildWindows(client, CountChild, state.lparam());
  M().mdiCount = state ? state->count : 0;
  return state ? state->last : nullptr;
}

int MdiWindowCount() { return M().mdiCount; }

WindowRecord* WindowRecordFromHwnd(host::HWND hwnd) {
  WindowRecord* r = RecordOfWindow(hwnd);
  // Accepts the record only when it also points back to this window, the two-way link that
  // `BindWindowRecord` makes and `DisposeWindow` cuts.
  return (r && r->window == hwnd) ? r : nullptr;
}

bool IsFloatingWindow(const WindowRecord* record) { return record && (record->flags & kWindowFloating); }
bool KeepsDocumentOnActivate(const WindowRecord* record) { return record && (record->flags & kWindowKeepsDocument); }
bool IsMdiChildWindow(const WindowRecord* record) {
  // The style tells the kinds apart: `WindowStyleFor` gives `WS_CHILD` to MDI children only, while
  // floating windows and plain popups get `WS_POPUP`.
  return record && record->window && (host::GetWindowLongA(record->window, host::GWL_STYLE) & host::WS_CHILD);
}

// ---- activation ----------------------------------------------------------------------

int ActivateWindow(WindowRecord* record, int active) {
  if (!IsLiveWindowRecord(record)) return 0;
  if (!active) {
    RestoreBaseMenuBar();
    CallWindowHandler(record, kSlotDeactivate);
    // Cleared only if it still names this record, as the deactivate slot may have led to another
    // window being activated.
    if (RecordRegistry().front == record) RecordRegistry().front = nullptr;
    if (RecordRegistry().frontFloating == record) RecordRegistry().frontFloating = nullptr;
    return 1;
  }
  if (IsFloatingWindow(record)) {
    RecordRegistry().frontFloating = record;
    if (host::HWND client = MdiClientWindow()) {
      // A floating window does not become `front` itself. That stays with the MDI child active
      // behind it, and no activate slot runs here.
      auto activeChild = static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDIGETACTIVE, 0, 0));
      if (WindowRecord* child = WindowRecordFromHwnd(activeChild)) RecordRegistry().front = child;
    }
    return 1;
  }
  // Repeated activation of the front window ends here, so its menus and its activate slot are not
  // run twice.
  if (RecordRegistry().front == record) return 0;
  if (!(record->flags & kWindowPlainPopup)) MergeLocalMenus(record);
  // Set before the slot runs, so an activation of the same window from inside the slot stops at
  // the test above.
  RecordRegistry().front = record;
  CallWindowHandler(record, kSlotActivate);
  // The activate slot may have closed the window. Windows flagged as having no document, or as
  // keeping the current one, do not switch the active document.
  if (IsLiveWindowRecord(record) && !(record->flags & (kWindowNoDocument | kWindowKeepsDocument)) &&
      record->document) {
    ActivateDocument(record->document, true);
    SetActiveDocument(record->document);
    ShowActiveDocumentFloatingWindows();
  }
  return 1;
}

int BringWindowToFront(WindowRecord* record) {
  if (!IsLiveWindowRecord(record) || !record->window) return 0;
  if (IsMdiChildWindow(record)) {
    // The frame is activated before its child, so the child comes up in the active top-level
    // window.
    if (host::HWND frame = FrameWindow()) host::SetActiveWindow(frame);
    if (host::HWND client = MdiClientWindow()) {
      host::SendMessageA(client, host::WM_MDIACTIVATE, static_cast<host::WPARAM>(record->window), 0);
    }
  }
  host::BringWindowToTop(record->window);
  return 1;
}

void HideFloatingWindow() {
  // Works on the current record, so it has to run inside `CallWindowHandler` for the window it
  // should hide.
  WindowRecord* r = RecordRegistry().current;
  if (!IsFloatingWindow(r) || !r->window) return;
  r->shown = 0;
  host::ShowWindow(r->window, host::SW_HIDE);
}

void ShowFloatingWindow() {
  WindowRecord* r = RecordRegistry().current;
  if (!IsFloatingWindow(r) || !r->window) return;
  // `SW_SHOWNA` shows the window without taking the activation from the one in use. `shown` is not
  // set here; `PaintWindow` sets it once the window has been drawn.
  host::ShowWindow(r->window, host::SW_SHOWNA);
}

void ShowActiveDocumentFloatingWindows() {
  Document* active = ActiveDocument();
  // In the background the program shows nothing new: the active
  // document's floating windows come when it is in front again.
  const bool background = FrameInBackground();
  for (WindowRecord* r : WindowList()) {
    // Floating windows that belong to no document are left as they are.
    if (!IsFloatingWindow(r) || !r->document) continue;
    if (r->document != active) {
      CallWindowHandler(r, HideFloatingWindow);
    } else if (!background) {
      CallWindowHandler(r, ShowFloatingWindow);
    }
  }
}

void BringDocumentToFront(Document* document) {
  if (!document) return;
  if (document != ActiveDocument()) {
    TopDocument(document);
    host::HWND previous = 0;
    bool any = false;
    // The first window goes to the front and each later one is placed directly behind the one
    // before. For A, B and C this gives A on top, then B, then C, so their order among themselves
    // is kept.
    for (WindowRecord* r : WindowList()) {
      if (r->document != document || !r->window) continue;
      any = true;
      if (!previous) {
        BringWindowToFront(r);
      } else {
        host::SetWindowPos(r->window, previous, 0, 0, 0, 0,
                           host::SWP_NOMOVE | host::SWP_NOSIZE | host::SWP_NOACTIVATE);
      }
      previous = r->window;
    }
    // A document without a window gets one opened, since there is nothing to raise.
    if (!any) OpenFirstWindowOfDocument(document);
  }
  ShowActiveDocumentFloatingWindows();
}

// ---- painting, sizing, zooming --------------------------------------------------------------

namespace {
struct MonitorDepth {
  int count = 0;
  // 0 means that no depth has been measured yet.
  int lowest = 0;
};
host::BOOL CountMonitor(host::HMONITOR, host::HDC dc, host::RECT*, host::LPARAM data) {
  auto* state = reinterpret_cast<MonitorDepth*>(host::HostPtr(static_cast<host::Addr32>(data)));
  ++state->count;
  // The enumeration passes no device context when it was started without one; then the monitors
  // are only counted.
  if (!dc) return host::TRUE;
  int bits = host::GetDeviceCaps(dc, host::BITSPIXEL);
  if (bits > 0 && (state->lowest == 0 || bits < state->lowest)) state->lowest = bits;
  return host::TRUE;
}
}  // namespace

void PaintWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record) || !record->window) return;
  ManagerState& m = M();
  DrawingPort& port = Port();
  const bool sameFormat = host::GetSystemMetrics(host::SM_SAMEDISPLAYFORMAT) != 0;
  if (!sameFormat) {
    // A window across monitors of different formats is painted whole.
    host::RECT windowRect{};
    host::GetWindowRect(record->window, &windowRect);
    host::MessageBlock<MonitorDepth> across;
    if (across) {
      host::EnumDisplayMonitors(0, &windowRect, CountMonitor, across.lparam());
      // Has to come before `BeginPaint`, so that the paint rectangle it returns covers the whole
      // window.
      if (across->count > 1) host::InvalidateRect(record->window, nullptr, host::FALSE);
    }
  }
  host::PAINTSTRUCT ps{};
  host::HDC dc = host::BeginPaint(record->window, &ps);
  // Saved because the draw slot may cause another window to be painted before this one is done.
  host::HDC savedDC = port.dc;
  host::HWND savedWindow = port.window;
  host::HDC savedPaintDC = m.paintDC;
  host::RECT savedPaintRect = m.paintRect;
  // With both the context and the window set, `InWindowContext` keeps this paint context for the
  // draw slot and does not fetch another.
  port.dc = dc;
  port.window = record->window;
  m.paintDC = dc;
  m.paintRect = ps.rcPaint;
  int depth = host::GetDeviceCaps(dc, host::BITSPIXEL);
  if (!sameFormat) {
    host::MessageBlock<MonitorDepth> monitors;
    if (monitors) {
      host::EnumDisplayMonitors(dc, nullptr, CountMonitor, monitors.lparam());
      // The lowest depth wins, so the drawing suits each monitor it touches: 32 and 16 bits give
      // 16.
      if (monitors->lowest) depth = monitors->lowest;
      if (monitors->count > 1) host::GetClientRect(record->window, &m.paintRect);
    }
  }
  record->colorDepth = static_cast<int16_t>(depth);
  host::HPALETTE savedPalette = 0;
  // A palette matters only on displays of 8 bits or fewer per pixel.
  if (depth <= 8 && ProgramPalette()) {
    savedPalette = host::SelectPalette(dc, ProgramPalette(), host::FALSE);
    host::RealizePalette(dc);
  }
  CallWindowHandler(record, kSlotDraw);
  if (IsLiveWindowRecord(record)) record->shown = 1;
  if (savedPalette) host::SelectPalette(dc, savedPalette, host::FALSE);
  // If the draw slot closed the window, there is nothing left to end the paint on.
  if (IsLiveWindowRecord(record) && host::IsWindow(record->window)) host::EndPaint(record->window, &ps);
  m.paintDC = savedPaintDC;
  m.paintRect = savedPaintRect;
  port.dc = savedDC;
  port.window = savedWindow;
}

bool PaintInProgress(host::HDC dc, host::RECT* paintRect) {
  if (!dc || dc != M().paintDC) return false;
  if (paintRect) *paintRect = M().paintRect;
  return true;
}

void LimitWindowPosChange(WindowRecord* record, int* width, int* height, bool clientSize) {
  // A maximised window takes the size of its surroundings and is not limited.
  if (!IsLiveWindowRecord(record) || !record->window || host::IsZoomed(record->window)) return;
  host::RECT insets{};
  if (!clientSize) {
    host::RECT r{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves just the frame: {-4, -23, 4, 4} means 8 pixels of width
    // and 27 of height. With `clientSize` the insets stay 0, as the sizes then have no frame in
    // them.
    host::AdjustWindowRectEx(&r, static_cast<uint32_t>(host::GetWindowLongA(record->window, host::GWL_STYLE)), host::FALSE,
                             static_cast<uint32_t>(host::GetWindowLongA(record->window, host::GWL_EXSTYLE)));
    insets = r;
  }
  const int frameW = insets.right - insets.left, frameH = insets.bottom - insets.top;
  if (record->flags & kWindowLimitWidth) {
    // The client area may be one pixel larger than the maximum. With a maximum of 600 and an
    // 8-pixel frame, an outer width of 700 has 692 inside, is over 601 and becomes 609. Clamping
    // first also keeps the `+ 1` from overflowing.
    int limit = std::clamp(record->maxWidth, -30000, 30000) + 1;
    if (*width - frameW > limit) *width = limit + frameW;
  }
  if (record->flags & kWindowLimitHeight) {
    int limit = std::clamp(record->maxHeight, -30000, 30000) + 1;
    if (*height - frameH > limit) *height = limit + frameH;
  }
}

void ResizeWindow(WindowRecord* record, int width, int height, bool keepBits) {
  if (!IsLiveWindowRecord(record) || !record->window || width <= 0 || height <= 0) return;
  // Width and height are client sizes here, so they are limited before the frame is added below.
  LimitWindowPosChange(record, &width, &height, true);
  host::RECT r{0, 0, width, height};
  host::AdjustWindowRectEx(&r, static_cast<uint32_t>(host::GetWindowLongA(record->window, host::GWL_STYLE)), host::FALSE,
                           static_cast<uint32_t>(host::GetWindowLongA(record->window, host::GWL_EXSTYLE)));
  host::UINT flags = host::SWP_NOMOVE | host::SWP_NOZORDER | host::SWP_NOACTIVATE;
  if (!keepBits) flags |= host::SWP_NOCOPYBITS;
  host::SetWindowPos(record->window, 0, 0, 0, r.right - r.left, r.bottom - r.top, flags);
  CallWindowHandler(record, kSlotResized, 1);
}

void ZoomWindow(WindowRecord* record, int mode) {
  if (!IsLiveWindowRecord(record) || !record->window) return;
  host::InvalidateRect(record->window, nullptr, host::FALSE);
  host::HWND client = MdiClientWindow();
  const bool child = IsMdiChildWindow(record);
  const bool zoomed = host::IsZoomed(record->window);
  // An MDI child is maximised and restored through the MDI client, which keeps track of that state
  // for its children; other windows are shown directly.
  auto maximize = [&](bool on) {
    if (child && client) {
      host::SendMessageA(client, on ? host::WM_MDIMAXIMIZE : host::WM_MDIRESTORE,
                         static_cast<host::WPARAM>(record->window), 0);
    } else {
      host::ShowWindow(record->window, on ? host::SW_MAXIMIZE : host::SW_RESTORE);
    }
  };
  // Mode 1 brings the window to its record's maximum size without maximising it and leaves a
  // maximised window alone. A negative mode toggles, 0 restores and anything above 1 maximises.
  if (mode == 1) {
    if (zoomed) return;
    // The window is not maximised here, so this brings back a minimised one before it is resized.
    maximize(false);
    ResizeWindow(record, record->maxWidth, record->maxHeight, true);
  } else if (mode < 0) {
    maximize(!zoomed);
  } else {
    maximize(mode != 0);
  }
}

// ---- titles ----------------------------------------------------------------------------------

void SetWindowTitle(WindowRecord* record, const char* text) {
  if (!IsLiveWindowRecord(record) || !record->window) return;
  std::string title(text ? text : "");
  // A longer title is cut at `kWindowTitleMax` bytes, the same length that `GetWindowTitle` can
  // read back.
  if (title.size() > kWindowTitleMax) title.resize(kWindowTitleMax);
  host::SetWindowTextA(record->window, title.c_str());
}

std::string GetWindowTitle(WindowRecord* record) {
  if (!IsLiveWindowRecord(record) || !record->window) return {};
  // One byte more than the longest title, for the terminator. It starts zeroed, so a failed read
  // gives an empty title.
  char buffer[kWindowTitleMax + 1] = {};
  host::GetWindowTextA(record->window, buffer, sizeof buffer);
  return buffer;
}

void ResetWindowManagerForTesting() {
  ManagerState& m = M();
  // A copy, because destroying windows takes records out of the live list while this loop runs.
  std::vector<WindowRecord*> live = RecordRegistry().live;
  // The documents of a test may be gone already: the windows close without them.
  for (WindowRecord* r : live) r->document = nullptr;
  SetActiveDocument(nullptr);
  for (WindowRecord* r : live) {
    if (IsLiveWindowRecord(r) && r->window && host::IsWindow(r->window)) host::DestroyWindow(r->window);
  }
  // Records still listed had no window, or were not disposed along with it; they are removed
  // directly, without running their slots.
  for (WindowRecord* r : std::vector<WindowRecord*>(RecordRegistry().live)) {
    RemoveLive(r);
    host::Objects().Remove<WindowRecord>(r->objectHandle);
  }
  RecordRegistry().current = RecordRegistry().front = RecordRegistry().frontFloating = nullptr;
  RecordRegistry().recordMade = false;
  m.nextExtraStyle = 0;
  m.classes.reset();
  m.selections.clear();
  m.paintDC = 0;
  m.mdiCount = 0;
}

uint32_t AdoptEditorWindowForTesting(EditorWindowPtr window) {
  auto owned = std::make_shared<WindowRecord>();
  WindowRecord* record = owned.get();
  // The record stands for an `EditorWindow` without a host window behind it, so `window` is never
  // bound, and the flag keeps handler calls from switching documents.
  record->flags = kWindowNoDocument;
  record->editorTree = std::make_unique<EditorFormTree>();
  record->editorTree->object.window = window;
  // The container points into the same tree object, so the tree must stay at its heap address.
  record->editorTree->container.child = &record->editorTree->object.item;
  record->editorTree->container.options = 1;
  record->objectHandle = host::Objects().Add(owned);
  if (!record->objectHandle) return 0;
  RecordRegistry().live.push_back(record);
  return record->objectHandle;
}

void ReleaseAdoptedEditorWindowForTesting(uint32_t objectHandle) {
  auto record = host::Objects().Get<WindowRecord>(objectHandle);
  // Takes only records without a host window; a record bound to one has to go through
  // `DisposeWindow`.
  if (!record || record->window || !IsLiveWindowRecord(record.get())) return;
  if (RecordRegistry().current == record.get()) RecordRegistry().current = nullptr;
  RemoveLive(record.get());
  host::Objects().Remove<WindowRecord>(objectHandle);
}

}  // namespace orvandel
