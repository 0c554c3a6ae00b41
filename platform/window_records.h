// The program's window records: what the window manager
// (platform/window_manager.h) keeps about every program window except the
// frame and the native dialogs, and which records are live, in front and
// current.
//
// A record is a C++ object of the program's object table
// (host/object_table.h); the window keeps its handle in its first
// extra-byte slot.  The window manager makes, activates and frees records
// and alone changes the state below (WindowRecordRegistry); the form
// engine, the drawing and the windows read it.  User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/form_tree.h"
#include "host/types.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_native_state.h"

namespace orvandel {

struct Document;

// A handler slot: every slot takes up to three integer arguments (unused
// ones are 0) and answers an integer.
using WindowSlot = int32_t (*)(int32_t a, int32_t b, int32_t c);
// The routine of a slot -1 call: (b, c), its answer taken as signed 16 bits.
using WindowFunction = int32_t (*)(int32_t b, int32_t c);

// The handler slots, in their order in the record.
enum WindowSlotIndex : int {
  kSlotCloseQuery = 0,    // nonzero allows the window to close
  kSlotDispose = 1,       // while the native window is destroyed
  kSlotActivate = 2,      // the window became the front window
  kSlotDeactivate = 3,    // it stopped being it (and after an accepted close query)
  kSlotResized = 4,       // (how): 0 created, 1 program resize, 2 native resize
  kSlotMouseDown = 5,     // a press or double click in the client area
  kSlotKey = 6,           // nonzero: the key was not used
  kSlotDraw = 7,          // draws the client area
  kSlotUpdate = 8,        // the update pass for a window without form
  kSlotMenu = 9,          // before a menu of the bar opens (called directly)
  kSlotDocumentSaved = 10,
  kSlotWheel = 11,        // (delta, wheel lines)
  kSlotZoom = 12,         // (steps, 3)
  kWindowSlotCount = 13,
};
inline constexpr int kSlotCallFunction = -1;

// Record and creation flags.
inline constexpr uint32_t kWindowFrameKindMask = 0x0000000F;  // 3: thin border, no caption
inline constexpr uint32_t kWindowFrameThin = 3;
inline constexpr uint32_t kWindowZoomable = 0x00000008;
inline constexpr uint32_t kWindowFixedSize = 0x00040000;
inline constexpr uint32_t kWindowFloating = 0x00100000;
inline constexpr uint32_t kWindowKeepsDocument = 0x00200000;
inline constexpr uint32_t kWindowNoDocument = 0x00400000;
inline constexpr uint32_t kWindowLimitWidth = 0x00800000;
inline constexpr uint32_t kWindowLimitHeight = 0x01000000;
inline constexpr uint32_t kWindowPlainPopup = 0x02000000;

inline constexpr int32_t kNoSizeLimit = 9999;

// The form tree of an editor window: a switchable panel that holds the
// window object of the `EditorWindow` in the editor block (its second
// subtree unused).
struct EditorFormTree {
  SwitchablePanelItem container{SpecItem{kKindSwitchablePanel}};
  WindowObjectItem object;
};

struct WindowRecord {
  host::HWND window = 0;                    // +0, cleared when destroyed
  Document* document = nullptr;             // +4
  WindowSlot slots[kWindowSlotCount] = {};  // +8 .. +56
  SpecItem* form = nullptr;                 // +60: the form tree shown
  void* reserved = nullptr;                 // +64
  Handle editorBlock = 0;                   // +68: the 600-byte editor block
  uint32_t flags = 0;                       // +72
  int16_t classIndex = 0;                   // +76
  int16_t drawNesting = 0;                  // +78
  int32_t maxHeight = kNoSizeLimit;         // +80: client height limit
  int32_t maxWidth = kNoSizeLimit;          // +84: client width limit
  int32_t shown = 0;                        // +88: set after the first paint
  SpecItem* localMenuBar = nullptr;         // +92
  int16_t colorDepth = 0;                   // +96: bits per pixel under the window
  // Not in the platform's record: the storage of an editor window's form
  // tree, and the object-table handle kept in the window's extra bytes.
  std::unique_ptr<EditorFormTree> editorTree;
  uint32_t objectHandle = 0;
  // Functions posted to the window that have not run yet (object handles).
  std::vector<uint32_t> postedFunctions;
  // What the window's parts keep about it that is not byte-exact; freed
  // with the record.
  WindowNativeState native;
};

// ---- program-wide record state ----------------------------------------------
// The front (active document) window, the front floating window and the
// current window (the one whose handlers run; the drawing port's window).
WindowRecord* FrontWindow();
WindowRecord* FrontFloatingWindow();
WindowRecord* CurrentWindowRecord();
void SetCurrentWindowRecord(WindowRecord* record);
// The names the main loop and the alerts use for the first two.
WindowRecord* ActiveWindowRecord();
WindowRecord* ActiveFloatingWindowRecord();
// Set once the first program window record was made.
bool WindowRecordExists();
// Whether `record` is a record that lives now (pointers kept across calls,
// such as queued closes, are checked with it).
bool IsLiveWindowRecord(const WindowRecord* record);
// The live records, oldest first.
std::vector<WindowRecord*> LiveWindowRecords();
// The live record whose editor block holds `window` (null for a template,
// a window no record owns, or one whose record went).
WindowRecord* OwnerOfEditorWindow(EditorWindowPtr window);
// The editor window a record shows: its form tree followed through
// containers of kinds 150 and 151 to the first window object; 0 otherwise.
EditorWindowPtr FindEditorWindow(const WindowRecord* record);
// The editor windows of the current and of the front record.
EditorWindowPtr CurEditorWindow();
EditorWindowPtr TopEditorWindow();
bool HasCurEditorWindow();
bool IsTopWindowCurrent();

// The state itself, for the window manager that keeps it.
struct WindowRecordState {
  WindowRecord* current = nullptr;
  WindowRecord* front = nullptr;
  WindowRecord* frontFloating = nullptr;
  bool recordMade = false;
  std::vector<WindowRecord*> live;
};
WindowRecordState& WindowRecordRegistry();

}  // namespace orvandel
