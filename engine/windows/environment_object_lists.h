// The shared helpers that show environment objects in lists and pick them:
// the display name of an object (cable aliases), the sorted object order
// (a linked list through each object's sort link), the stepping routine of
// the object popup, lookups, the job walker `ginstMulti` that applies one
// operation to the objects of the current group, the score-font memory
// block and the re-sending of an object's parameters.
//
// Object numbers are byte offsets in the current song's object list (a
// multiple of 4); every number taken from a record is checked against the
// list before it is used.  User-interface thread throughout.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "host/mem/address_space.h"
#include "platform/handle_memory.h"
#include "song/song_block.h"

namespace orvandel {

// Bits of the flag byte at +60.
inline constexpr uint8_t kListFlagResend = 0x02;
inline constexpr uint8_t kListFlagSelected = 0x04;
inline constexpr uint8_t kListFlagVisited = 0x08;
inline constexpr uint8_t kListFlagPending = 0x10;
inline constexpr uint8_t kListFlagRepairCleared = 0x20;

// The end mark of the sorted order and of `ObjectListStep`.
inline constexpr int32_t kObjectListEnd = -1;

// ---- Job codes of `ginstMulti` and their option bits ----
inline constexpr int kJobUserObjectsOnly = 0x100;  // only objects with flags2 > 0
inline constexpr int kJobRedraw = 0x200;           // redraw the window afterwards
inline constexpr int kJobAllGroups = 0x400;        // else the current group and group 1
enum ObjectJob : int {
  kJobDelete = 258,
  kJobDeleteFirst = 259,
  kJobRenameStart = 260,
  kJobRenameNext = 265,
  kJobSetGroup = 269,
  kJobFindFirst = 271,
  kJobSelect = 279,
  kJobSetColor = 284,
  kJobEndQuietly = 1034,
  kJobRepair = 1036,
  kJobRenumberIcons = 1038,
  kJobMarkResend = 1041,
  kJobResendMarked = 1044,
  kJobDeselect = 1048,
  kJobClearVisited = 1061,
  kJobTakeResend = 1076,
  kJobSelectOrdinary = 1084,
  kJobClearPending = 1086,
};

// The text to show for an object: for an alias (second name character '@'
// with an output cable) the name of the object its first cable leads to,
// in one of two alternating 32-byte buffers, with an instrument's channel
// in place of '*'; else the object's own name.  The pointer stays valid
// until the next call but one.  `named` receives the object that gave the
// name (0 for object address 0).
const char* ObjectDisplayName(host::Addr32 object, host::Addr32* named = nullptr);
// The object that gave the last display name.
host::Addr32 LastNamedObject();

// One list row of an object at (x, y): in rows taller than 14 pixels one
// cell is erased and the object's colour patch (when it has a colour and
// colours are shown) or its small icon drawn 8 pixels in, the name then 33
// pixels further; the display name (32 characters), and for an instrument
// whose name comes from a type-18 object that object's entry name 8 pixels
// behind the name.
void DrawObjectRow(int x, int y, int32_t number, int rowHeight);
// Whether list rows show an object's colour patch in place of its icon
// (on unless switched off).
bool ObjectColoursShown();
void SetObjectColoursShown(bool shown);
// The colour entry a row shows for the object (the low 7 bits of +61), or
// -1 when it shows the icon (no colour, colours off, or a short record).
int ObjectRowColour(int32_t number);
inline constexpr int kObjectPatchWidth = 16;
inline constexpr int kObjectPatchHeight = 10;
// The entry name `DrawObjectRow` shows behind an instrument's name (as many
// characters as the type-18 object's name length), else empty.
std::string ObjectRowEntryName(int32_t number);
// Erases 16 pixels at x and draws the small icon at x + 16.  (Named apart
// from the instrument box's DrawObjectIcon, which takes an object's
// address: with both in sight a call with a number would pick either.)
void DrawIconAfterBlank(int x, int y, int icon);

// Sort order of two objects (negative: a first).  With `altHeld` only the
// names are compared.
int CompareObjects(host::Addr32 a, host::Addr32 b, bool altHeld = false);
// The sorted order is rebuilt on the next `PrepareObjectList` after this.
void MarkObjectsUnsorted();
bool ObjectsNeedSorting();
// Sorts the current song's objects when needed (sort links, first, last,
// count) and installs `ObjectListStep` as the popup's stepping routine.
void PrepareObjectList(bool altHeld = false);
// The popup's stepping routine: `previous` < 0 gives the first object in
// name order, else the one after `previous`; `kObjectListEnd` at the end.
int32_t ObjectListStep(int32_t previous);
using ObjectStepRoutine = int32_t (*)(int32_t previous);
ObjectStepRoutine InstalledObjectStep();
// The number of sorted objects minus one (-1 for none).
int32_t CountObjects();
int32_t FirstSortedObject();
int32_t LastSortedObject();

// The instrument picker.  Where the object popup opens and how large it
// is: 32 characters wide, rows at least 16 pixels high, one row per sorted
// object.  It opens at (x, y), or higher so that it ends at the mouse when
// the mouse is below.
struct ObjectPopupPlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int rows = 0;
  int rowHeight = 0;
};
ObjectPopupPlacement PlaceObjectPopup(int x, int y, int mouseY, int charWidth, int lineHeight);
// A list that shows the sorted objects and answers the chosen object
// number at once, or kObjectListEnd when nothing was chosen (tests install
// one; without one the popup value list opens).
using ObjectPopupRoutine = int32_t (*)(const ObjectPopupPlacement& placement, int32_t current);
ObjectPopupRoutine SetObjectPopupRoutine(ObjectPopupRoutine routine);
// Opens the object popup for a field (its item and data) at (x, y) with the
// field's value: the field's popup value list (forms/popup_list_window.h)
// with the sorted objects as its entries, each drawn by the field, placed
// and sized as PlaceObjectPopup says.  A chosen object number is applied
// to the field and the record track's remembered Launch object is
// forgotten.  The list's choice arrives after it closed: the answer is
// false then; with an installed routine, whether one was chosen.
bool PickInstrument(SpecItem* field, DataPtr data, int x, int y, int32_t value);

// The next object in the sorted order after `number` (< 0: from the first)
// that is in use and in `group` (group <= 0 any; objects of group 1 match
// every group); `kObjectListEnd` when none.
int32_t NextObjectAfter(int32_t number, int group);

// The walker.  Answers the found object of the finding jobs (271, 265,
// 1076), else 0.
host::Addr32 ginstMulti(int job);
// The program-wide value that jobs 269 (group) and 284 (colour) give.
int ObjectJobValue();
void SetObjectJobValue(int value);
// Job 259's kept answer: negative asks, 0 replaces, positive keeps.
int KeptReplaceAnswer();
void SetKeptReplaceAnswer(int answer);
// The object fields job 258/259 remembered of the last deleted object.
uint32_t DeletedObjectWord4();
int16_t DeletedObjectWord8();
// The counters of the last walk: visited objects and their total size.
int32_t WalkedObjectCount();
int32_t WalkedObjectBytes();

// The 256-byte score-font memory block, created on first use; 0 after the
// alert when memory runs out.
Handle GetScoreFontMem();
void ReleaseScoreFontMem();

// Sends an object's program, volume and pan again.  Unforced resends come
// from windows that show the objects; forced ones always send for an
// instrument-like object (types 0, 5, 18, 21).
void ResendObject(int32_t number, bool force);

}  // namespace orvandel
