// Hit testing, locating fields and the current field.
//
// Forms are not retained widget trees: which field lies under the mouse and
// where an item stands for a given data block are answered by walks of the
// form.  A hit walk leaves the whole walk context of the field it found
// (clip, data, box, font, colours, change and activation routines as they
// are at that place of the tree) in the `FieldHit` record; making that field
// current copies the record back.  Clicks, keys, popup lists, value entry
// and the editors all start from the current field made here.
//
// The no-hit markers 35536 (field) and 34536 (window object) lie outside
// the signed 16-bit range every coordinate of a form has: the record keeps
// the found x in its own 32-bit word, so a marker can never be taken for a
// position, and a coordinate never for a marker.
//
// User-interface thread only; the walks save and restore the walk context
// around themselves.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/input_state.h"

namespace orvandel {

inline constexpr int32_t kNoFieldHit = 35536;
inline constexpr int32_t kNoObjectHit = 34536;
// End items: highlighted while the mouse hovers over them.
inline constexpr uint16_t kItemHoverHighlight = 0x0400;
// The locate filters' "any position".
inline constexpr int32_t kAnyPosition = 0x8300;
// Disabled bit of a button's flags word and of a menu entry's value word.
inline constexpr uint16_t kButtonDisabled = 0x8000;

// The context of a field met by a hit, hover or locate walk.
struct FieldHitRecord {
  WalkContext context;       // as it was at the field, with the field's box, item, data, font and text mode
  int32_t x = kNoFieldHit;   // the field's x, or the no-hit marker
  int32_t value = 0;         // the value of a value item
  // The innermost window object under the mouse (kNoObjectHit: none).
  int32_t objectX = kNoObjectHit;
  int16_t objectY = 0, objectW = 0, objectH = 0;
  EditorWindowPtr object = 0;
  bool Found() const { return x != kNoFieldHit; }
};
FieldHitRecord& FieldHit();

// When set (1 at start), making a field current by a hit runs the field's
// activation routine and the hover highlight.
uint8_t& FieldActivation();
// The stale flag of the hit test (FieldHitStale) is plain state of
// platform/input_state.h.

// The innermost list container (0x81, 0x85) under the mouse in the last hit
// walk, with its own data address and origin.
struct ListUnderMouseRecord {
  SpecItem* list = nullptr;
  DataPtr data = nullptr;
  int32_t x = 0, y = 0;
};
ListUnderMouseRecord& ListUnderMouse();
// The current item when a new form was made current.
SpecItem*& LastField();
// The switchable panel (parent item) of the last field made current.
SpecItem*& LastPanel();

// What a locate walk looks for: the item and its data (null: any data), an
// x and a y filter (kAnyPosition: any), a tag filter (-1: any) and a hook
// called with message 131 when the item is found (its answer kept).
struct LocateFilters {
  SpecItem* item = nullptr;
  DataPtr data = nullptr;
  int32_t x = kAnyPosition, y = kAnyPosition;
  int32_t tag = -1;
  MessageRoutine foundHook = nullptr;
  int32_t hookAnswer = 0;
};
LocateFilters& Locate();

// Set for the current field by PrepareCurrentField: the press lies on a
// slider's or bar's body; the field is a one-character text cell.
bool& BodyFlag();
bool& TextCellFlag();

// The hit test at the mouse position; answers the current item when a field
// is now current, null otherwise.  While the mouse stays inside the current
// value field (right and bottom edges excluded) and FieldHitStale is clear,
// the field is made current again without a walk.
SpecItem* FieldUnderMouse();
// Whether a field lies at the point: a hit walk with the mouse there and
// activation off; the walk context is restored, the field found stays in
// FieldHit.
bool FieldAtPoint(int x, int y);
// The window object (kind 0x84) under the mouse, or 0; the walk context is
// restored.
EditorWindowPtr ObjectUnderMouse();

// Locates the item for the data (and, unless kAnyPosition, at that x or y)
// and makes it the current field with its box; answers whether the item
// found is the current item.
bool SelectFieldAt(SpecItem* item, DataPtr data, int32_t xFilter, int32_t yFilter);
bool SelectField(SpecItem* item, DataPtr data);
// The locate walk: fills the record with the context of the first
// appearance found; the filters are reset and the walk context restored
// afterwards.  Answers whether it was found.
bool WalkToField(FieldHitRecord* record, SpecItem* item, DataPtr data);

// Makes a recorded field current (null: the current field again): font,
// text mode, colours and clip; the body and text-cell flags; the hover
// highlight of an item with 0x400; with a record, the activation routine.
void ActivateFieldContext(const FieldHitRecord* record);
void PrepareCurrentField(SpecItem* item);
// True only during a hit walk with a mouse button down and no click being
// handled, when the mouse lies in the box at (x, y) of the current size.
bool MouseInFieldWhileTracking(int x, int y);

// Makes a tree the current form root: the current item becomes the last
// field, the current window the editor window of the current port; the
// current item and the first pane value are cleared and the pending undo
// name emptied.
void SetCurrentForm(SpecItem* root);
// SetCurrentForm with the form of the current window.
void BindFormOfWindow();
// When the last hit walk met a list under the mouse, the current parent
// item becomes the last panel.
void RememberLastField();
bool CurrentFieldIsValue();

// A disabled button (kind 9) or menu entry (kind 10).
bool IsDisabledButtonOrEntry(const SpecItem* item);

// Tests: a routine that answers FieldUnderMouse instead of the hit walk
// (null: the walk).
using FieldUnderMouseRoutine = SpecItem* (*)();
void SetFieldUnderMouseRoutine(FieldUnderMouseRoutine routine);
// Tests: every value above back to its start.
void ResetHitTestingForTesting();

}  // namespace orvandel
