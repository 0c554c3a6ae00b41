/*
 * Walks a value item once for each listed value, with that value stored in the field's own data,
 * and keeps track of the entry a press has inverted. The container narrows the walk context to one
 * entry's box and installs the click filter there. Before each callback it leaves the candidate in
 * shared state, because the filter is handed only an item and has to look the value up. After the
 * loop the real value, the edit lock and the saved context are put back, even when a callback
 * stopped the walk.
 */
#include "forms/popup_lists.h"

#include <cstdint>

#include "forms/field_values.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

struct ValueListHighlightState {
  bool highlighted = false;
  int32_t value = 0;
  int x = 0, y = 0, w = 0, h = 0;  // the inverted box
  // The value of the entry a container handed down last: the entry a
  // stopped walk found.
  int32_t entryValue = 0;
};
ValueListHighlightState& ValueListState() {
  static ValueListHighlightState state;
  return state;
}

}  // namespace

bool CandidateDataInSong(DataPtr data) {
  const SongPtr song = CurrentSong();
  const host::Addr32 at = host::ToAddr32(data);
  return song && at && InSongBlock(song, at, 4);
}

int ValueListContainer(SpecItem* item, int x, int y, DataPtr data) {
  PopupListItem* list = As<PopupListItem>(item);
  SpecItem* value = list->child;
  ContainerCallback walk = WalkContainerCallback();
  // Nothing has been changed yet, so this exit needs no restore.
  if (!value || !walk || IsContainer(value->flags)) return 0;
  WalkContext& w = Walk();
  const FieldChangeRoutine change = w.changeRoutine;
  const bool filter = w.changeIsClickFilter;
  const ClickFilterRoutine clickFilter = w.clickFilter;
  const int16_t boxW = w.w, boxH = w.h;
  const uint8_t font = w.fontIndex;
  w.changeIsClickFilter = true;
  w.clickFilter = &ValueListClickFilter;
  w.w = list->entryWidth;
  w.h = list->entryHeight;
  w.fontIndex = static_cast<uint8_t>(NormalizeFontSize(list->fontIndex));
  SetFontSize(w.fontIndex);

  // The candidates are written into the field's data: when that is song
  // data, the engine is kept out of the song meanwhile.
  const bool locked = CandidateDataInSong(data);
  if (locked) dirty();
  const int32_t real = GetFieldValue(value, data);
  SpecItem* listed = ListEnumeratedItem(value);
  const ListValueRoutine next = CurrentListRoutine();
  const int32_t count = ListEntryCount(value);
  const int step = list->entryHeight + ((value->flags & kItemFramedBackground) ? 1 : 0);
  // 64 bits, so that adding up many entry heights cannot overflow.
  int64_t at = y;
  int32_t v = LIST_END;
  int r = 0;
  for (int32_t i = 0; i < count && !r; ++i) {
    // Each value is derived from the one before, LIST_END asking for the first, so entries above
    // the clip must be stepped through too.
    v = next(v, listed);
    if (v == LIST_END || at > Walk().clipBottom) break;
    if (at >= Walk().clipTop) {
      PutFieldValue(value, data, v);
      // Set before the callback, since the click filter may run inside it and reads this value.
      ValueListState().entryValue = v;
      r = walk(value, x + 2, static_cast<int>(at), data);
    }
    at += step;
  }
  PutFieldValue(value, data, real);
  if (locked) EndSongEditQuiet();

  WalkContext& after = Walk();
  after.changeRoutine = change;
  after.changeIsClickFilter = filter;
  after.clickFilter = clickFilter;
  after.w = boxW;
  after.h = boxH;
  after.fontIndex = font;
  SetFontSize(font);
  return r;
}

int ValueListClickFilter(SpecItem*) {
  ValueListHighlightState& s = ValueListState();
  WalkContext& w = Walk();
  if (!w.currentItem) {
    if (s.highlighted) InvertBox(s.x, s.y, s.w, s.h);
    s.highlighted = false;
    return 0;
  }
  const int32_t value = s.entryValue;
  // A second press on the same value must not invert again: that would take the highlight off.
  if (!s.highlighted || s.value != value) {
    if (s.highlighted) InvertBox(s.x, s.y, s.w, s.h);
    // Entries are walked at x + 2, so this reaches back to the list's left edge, and the 2 added
    // to the width keeps the right edge in place.
    s.x = w.x - 2;
    s.y = w.y;
    s.w = w.w + 2;
    s.h = w.h;
    InvertBox(s.x, s.y, s.w, s.h);
  }
  s.highlighted = true;
  s.value = value;
  w.currentItem = nullptr;
  return 0;
}

bool ValueListEntryHighlighted() { return ValueListState().highlighted; }
int32_t HighlightedListValue() { return ValueListState().value; }
void ClearValueListHighlightMark() { ValueListState().highlighted = false; }
void ResetPopupListsForTesting() { ValueListState() = ValueListHighlightState{}; }

}  // namespace orvandel
