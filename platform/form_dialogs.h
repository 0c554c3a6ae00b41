// Native dialogs and property sheets made from forms.
//
// A form (a Spec tree) is walked once and one builder control is made per
// end item; a table per dialog (or sheet page) leads from each control id
// back to its item, data and position.  The builder's callback reads and
// writes the items through the form engine, owner-drawn controls are drawn
// by the form engine's own drawing, and after every change the form is
// walked again so that visibility, enabled state and values of all
// controls follow the data.  A form whose first string list is a page
// list becomes a property sheet with one page per entry.
//
// Bounds: 256 controls (ids 100-355) per dialog or page: a control past them
// is not made (a debug trace says so); choice texts of combo boxes stop at
// 1,004 bytes (whole entries only).
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/form_tree.h"
#include "host/types.h"
#include "platform/dialog_builder.h"
#include "platform/text.h"

namespace orvandel {

struct Document;
class PropertySheet;

// OpenFormDialog and OpenFormSheet flags.
inline constexpr uint32_t kFormForward = 0x001;   // the header leads to the form through a forwarding item
inline constexpr uint32_t kFormRelative = 0x004;  // x, y relative to the current window's origin
inline constexpr uint32_t kFormCentre = 0x008;    // centred in the work area of the monitor at x, y
inline constexpr uint32_t kFormFront = 0x400;     // an open dialog of the same form comes to the front

inline constexpr int kFormControlsMax = 256;
inline constexpr size_t kChoiceTextBytes = 1004;
// The form header's kind: a placement with absolute box and data.
inline constexpr uint16_t kFormHeaderFlags = kDialogWrapperFlags;

// ---- Value routines the bridge recognises -----------------------------------

// The value routine of plain text fields (a TextFieldItem): the field's
// data is its text (zero-ended, at most maxLength characters; 255 when the
// item gives none).  While a walk draws, the text is drawn at x, y into
// the current field's width (DrawPlainFieldText); otherwise it does
// nothing.  Answers 0.
int TextFieldRoutine(SpecItem* item, int x, int y, DataPtr data);
// Draws a text at x, y (the top left of its cell) into the current field's
// width: trailing blanks dropped, the rest of the width filled.
void DrawPlainFieldText(int x, int y, const char* text);

// The value routine of radio-button lists (platform/radio_list.cpp), the
// item a RadioListItem: the data byte is the index of the chosen line.
// While a walk draws, one line per choice (max(line height, 14) pixels
// apart): a 12 x 12 button, filled for the chosen line, and the choice's
// text 16 pixels to its right.  Otherwise it takes a press: the choice
// under the mouse is tracked (its button inverted while the mouse is
// inside it) until the release; the choice the button is released on
// becomes the index, a release outside every choice changes nothing.
// Answers 1 when the index changed.
int RadioListRoutine(SpecItem* item, int x, int y, DataPtr data);
// The list-step routine of custom value items, StepOrPopupValue, is the
// click handling's (forms/field_clicks.h); the bridge recognises it.

// A routine item (kind 11) whose value routine is TextFieldRoutine.
struct TextFieldItem {
  RoutineItem routine;
  uint8_t maxLength = 0;  // +10
  constexpr SpecItem* spec() { return &routine.item; }
};
// A routine item whose value routine is RadioListRoutine.
struct RadioListItem {
  RoutineItem routine;
  const Text* choices = nullptr;  // +10
  int16_t count = 0;              // +14
  int16_t extraWidth = 0;         // +16
  constexpr SpecItem* spec() { return &routine.item; }
};

// ---- The dialog form record -------------------------------------------------

struct DialogFormRecord {
  SpecItem* items[kFormControlsMax] = {};  // +0: item of each control id 100-355
  DataPtr data[kFormControlsMax] = {};     // +1024
  int16_t x[kFormControlsMax] = {};        // +2048
  int16_t y[kFormControlsMax] = {};        // +2560
  PlacementItem header;                    // +3072: the form header
  int16_t pageIndex = -1;                  // +3090: -1 for a plain dialog
  host::HWND dialogWindow = 0;             // +3092: stored at code 7
  DialogBuilder* builder = nullptr;        // +3096
  Document* document = nullptr;            // +3100: active when the dialog was made
  // Not in the platform's record: the forwarding item of flag 1 belongs to
  // each record, so a second form never retargets an open dialog; and, on
  // a sheet page, the page list with its data.
  RoutineContainerItem forward;
  SpecItem* pageList = nullptr;
  DataPtr pageData = nullptr;
};

// The form a header leads to, directly or through forwarding items.
SpecItem* FormOfHeader(SpecItem* header);

int OpenFormDialog(const Text& title, SpecItem* form, void* data, int x, int y, int w, int h, uint32_t flags);
int OpenFormSheet(const Text& title, SpecItem* form, void* data, int x, int y, int w, int h, uint32_t flags);
intptr_t DialogFormCallback(int code, void* record, int controlId, intptr_t extra);
// Re-walks the current dialog form and brings every control up to date;
// not re-entered while it runs.
void RefreshDialogControls();

// The record being built or called back (null between calls).
DialogFormRecord* CurrentDialogForm();
// The open dialog or sheet window of a form (through its records), or 0.
host::HWND OpenFormWindow(SpecItem* form);
// Every open form record (dialogs and sheet pages), oldest first.
std::vector<DialogFormRecord*> OpenFormRecords();
// Refreshes the controls of every open dialog and page of the form.
void RefreshFormWindows(SpecItem* form);
// Posts WM_CLOSE to the dialog (or sheet) of the record being called back:
// a button routine's way to close its dialog.
void CloseCurrentFormDialog();

// Tests.
void ResetFormDialogsForTesting();

}  // namespace orvandel
