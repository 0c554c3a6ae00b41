// The walk context: the one global record that holds the state of the
// running form walk, and the walk modes.
//
// Every nested walk saves the whole context (with the two callbacks and the
// port's font and text mode) and restores it afterwards; `WalkItems`,
// `WalkNested` and `SaveWalkState` / `RestoreWalkState` do so.  A walk never
// allocates.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

struct ColorRecord;

// A click filter: called with the item clicked; 0 refuses the click.
using ClickFilterRoutine = int (*)(SpecItem* item);

// Walk modes.  Bit 0 and bit 1 decide whether overlay and switchable-panel
// children are walked when not drawing.
enum : int16_t {
  WALK_NAVIGATE = 0,
  WALK_MENU = 1,
  WALK_LOCATE = 3,
  WALK_DRAW = 4,
  WALK_DRAW_ONE = 7,
  WALK_HOVER = 256,
  WALK_HIT = 770,
  WALK_DATA = 1027,
};

struct WalkContext {
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // client pixels
  DataPtr fieldData = nullptr;      // the data block of the current field
  DataPtr containerData = nullptr;  // where the innermost list or horizontal array began
  SpecItem* currentItem = nullptr;  // the current field (or the item being drawn)
  // The form root at the start of a walk; then the list, horizontal array,
  // overlay subtree or window object being walked.
  SpecItem* currentContainer = nullptr;
  void* contextObject = nullptr;   // the record window code shows; absolute-data containers set themselves
  SpecItem* parentItem = nullptr;  // the switchable panel being walked
  EditorWindowPtr currentWindow = 0;  // the window object being walked
  // Called after a field's value changed.  With the click-filter mark set
  // the change routine is not called: `clickFilter` stands in its place, a
  // routine the click handling asks first (0 refuses the click).
  FieldChangeRoutine changeRoutine = nullptr;
  bool changeIsClickFilter = false;
  ClickFilterRoutine clickFilter = nullptr;
  ActivationRoutine activationRoutine = nullptr;
  int16_t x = 0, y = 0, w = 0, h = 0;  // the box of the current item
  int16_t objectX = 0, objectY = 0;    // origin of the window object (the editor frame writes it)
  int16_t containerX = 0, containerY = 0;  // origin of the innermost list or horizontal array
  int16_t mode = WALK_NAVIGATE;
  int32_t tag = 0;   // set by window code before a walk or draw
  int32_t tag2 = 0;  // 0 at the start of a walk
  SpecItem* formRoot = nullptr;
  uint8_t drawing = 0;
  uint8_t fontIndex = 0;
  uint8_t textMode = 0;
  int16_t pane[2] = {0, 0};
  const ColorRecord* fore = nullptr;
  const ColorRecord* back = nullptr;
  const ColorRecord* text = nullptr;
};

WalkContext& Walk();

// The running walk's callbacks and the data handed to the root.
ContainerCallback& WalkContainerCallback();
EndItemCallback& WalkEndItemCallback();
DataPtr& FormData();

// The program-wide gate switch (the hidden-items switch): items with flag
// 0x8000 are walked only while it is on.
bool& FormGateSwitch();
// While non-zero, the walker does not test visibility.
int& WalkAllCount();
// The font size index every walk starts with (2 unless changed).
int& FormDefaultFontIndex();
// The standard text colour (the colour scheme sets it; black at start).
const ColorRecord*& StandardTextColor();

// The routines a walk starts with: they do nothing.
int NoFieldChange(int32_t newValue, int32_t oldValue, int32_t zero);
void NoActivation(WalkContext* context);
// Prepares the context for a field made current outside any form walk (a
// window's own value fields): nothing of an earlier walk stays, the walked
// window is `window`, and the routines and tags are those a walk starts
// with.
void ClearWalkForLoneField(EditorWindowPtr window);

// A form tree's memory from `begin`, `bytes` long, goes away: the context
// keeps no pointer into it (the form root, the container, the item and the
// switchable panel being walked, the record shown), so a later walk or redraw
// of another window does not read the freed tree.
void ForgetWalkInto(const void* begin, size_t bytes);

// Copies of the whole context; restoring also reapplies the clip and, with a
// drawing port current, reselects the fore and back colours.
void SaveWalkContext(WalkContext* buffer);
void RestoreWalkContext(const WalkContext& buffer);

// Everything a nested walk saves: the context, the callbacks and the port's
// font size index and text mode.
struct SavedWalkState {
  WalkContext context;
  ContainerCallback containerCallback = nullptr;
  EndItemCallback endItemCallback = nullptr;
  int fontSizeIndex = 0;
  int textMode = 0;
};
SavedWalkState SaveWalkState();
void RestoreWalkState(const SavedWalkState& state);

// Tests: the context, callbacks, switches and counters back to the start.
void ResetWalkContextForTesting();

}  // namespace orvandel
