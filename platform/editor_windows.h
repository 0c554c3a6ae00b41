// Editor windows: program windows whose form tree holds an `EditorWindow`
// (platform/editor_window_record.h), opened by window type from the
// templates of platform/window_types.h, found again by type, and copied back
// into their template when they close, so the next window of a type opens
// as the last one closed.
//
// An editor window owns a 600-byte locked editor block: bytes 0-27 the
// container head (kind 151, the address of byte 28, child count 1), bytes
// 28-599 the window's `EditorWindow`.  The record's form tree is a typed
// switchable panel (kind 151) holding the window object that names that
// record (WindowRecord::editorTree).
//
// The current editor window follows the drawing port: a handler call makes
// its window's record current for the call (SetCurrentEditorWindow is the
// form engine's own setting of it).  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "platform/current_editor_window.h"
#include "platform/editor_window_record.h"
#include "platform/window_manager.h"

namespace orvandel {

// The current editor window and the sequence a window shows are in
// platform/current_editor_window.h.

// ---- lookups ---------------------------------------------------------------------
// FindEditorWindow, CurEditorWindow, TopEditorWindow, HasCurEditorWindow
// and IsTopWindowCurrent are in platform/window_records.h.
EditorWindowPtr SavedPortEditorWindow();
// The form shown: for the dialog window the dialog's form (a one-item
// wrapper unwrapped), a kind-151 container replaced by its child.
SpecItem* WindowSpecOf(WindowRecord* record);
SpecItem* FrontWindowSpec();
// The record whose window shows this editor window; null for none.
WindowRecord* RecordOfEditorWindow(EditorWindowPtr window);

// ---- opening and finding ------------------------------------------------------------
inline constexpr char kWindowNotAvailableAlert[] = "[1][Sorry|Window not available][OK]";
inline constexpr char kNoEventListSequenceAlert[] =
    "[3][Nothing selected to open|an Event Editor Window!|Please select or create|a sequence.][CANCEL]";
inline constexpr char kNoMatrixSequenceAlert[] =
    "[3][Nothing selected to open|a MATRIX-Window!|Please select or create|a sequence.][CANCEL]";

// Opens a window of the type showing the sequence (negative: the song's
// root folder).  Answers the window's record (the one brought forward for
// an arrange or transport already open, the mixer's for the mixer codes),
// or null when nothing opened.
WindowRecord* OpenWindowOfType(uint16_t type, int32_t sequence);
// The same with the current window and the walk context kept; answers the
// new window's `EditorWindow`.
EditorWindowPtr OpenWindowOfTypeKeepPort(uint16_t type, int32_t sequence);

// FindWindowOfType flags.
inline constexpr uint32_t kFindToFront = 0x01;
inline constexpr uint32_t kFindLinked = 0x02;
inline constexpr uint32_t kFindOpen = 0x04;
inline constexpr uint32_t kFindAnimate = 0x08;
inline constexpr uint32_t kFindToggle = 0x10;
inline constexpr uint32_t kFindFloatingList = 0x40;
inline constexpr uint32_t kFindSameSequence = 0x80;
inline constexpr uint32_t kFindAnyDocument = 0x100;
inline constexpr uint32_t kFindCatch = 0x200;
inline constexpr uint32_t kFindObjectNumber = 0x400;
WindowRecord* FindWindowOfType(uint16_t type, int32_t sequence, uint32_t flags);
// Where a window of the type would open: its template's box in the drawing
// port's client coordinates (the zoom of flag 0x08 runs to it).
host::RECT TemplateBoxInPort(uint16_t type);

// One-shot requests for the next window: opened for a clicked object (view
// bit 0x01), and the floating request of "Video Player as Float...".
void RequestClickedObjectWindow();
void RequestFloatingWindow();
bool FloatingWindowRequested();

// Position mode: 0 cascade, 1 the template's place, -1 the given place.
void SetWindowPositionMode(int mode);
int WindowPositionMode();

// ---- creation ------------------------------------------------------------------------
// `templateWindow` is an `EditorWindow` template, or 0 with `dialogForm` a
// dialog wrapper.  Answers the record or null.
WindowRecord* CreateEditorWindow(EditorWindowPtr templateWindow, const char* title, int classIndex, int x, int y,
                                 uint32_t flags, int32_t sequence, SpecItem* dialogForm = nullptr,
                                 int width = 0, int height = 0);
// Trailing blanks cut; while the Windows menu shows the text, ":1", ":2"
// ... is written behind it.  At most 64 characters.
std::string MakeUniqueTitle(const char* text);
// 0 when the current window's title already equals the text.
int SetUniqueWindowTitle(const char* text);
void ResizeCurrentWindow(int width, int height);

// ---- the editor slots ---------------------------------------------------------------------
int32_t EditorResized(int32_t how, int32_t, int32_t);
int32_t EditorKeyHandler(int32_t, int32_t, int32_t);
int32_t EditorCloseQuery(int32_t, int32_t, int32_t);
int32_t EditorDispose(int32_t, int32_t, int32_t);
int32_t EditorDocumentSaved(int32_t, int32_t, int32_t);
int32_t EditorActivate(int32_t, int32_t, int32_t);
int32_t EditorWheel(int32_t delta, int32_t lines, int32_t);
int32_t EditorZoom(int32_t steps, int32_t how, int32_t);
// The paint of an editor window: the client erased, then its whole frame
// and content drawn with the full redraw mask.
int32_t EditorDraw(int32_t, int32_t, int32_t);
int32_t EditorMouseDown(int32_t, int32_t, int32_t);
// The wheel's scroll in pixels for a delta and line count on a visible
// extent (0 for a zero extent).
int32_t WheelScrollPixels(int32_t delta, int32_t lines, int32_t visible);

// Whether the window is marked for a scroll restore (EditorResized), and
// clearing the marks (the update pass).
bool ScrollRestorePending(const WindowRecord* record);
void ClearScrollRestoreMarks();

void ForgetEditorWindow(EditorWindowPtr window);
void SaveWindowToTemplate(EditorWindowPtr window);
void CopyWindowState(EditorWindowPtr templateWindow, EditorWindowPtr window);

// Tests.
void ResetEditorWindowsForTesting();

}  // namespace orvandel
