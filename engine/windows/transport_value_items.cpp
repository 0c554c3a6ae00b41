#include "engine/windows/transport_value_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "forms/field_click_handling.h"
#include "forms/field_clicks.h"
#include "forms/field_keys.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/text_edit_box.h"
#include "forms/value_entry.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/song_pointers.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/change_notices.h"
#include "song/song_header.h"
#include "song/tempo_map.h"

namespace orvandel {
namespace {

using F = TransportField;

// Which window and field the keys step, and the typed entry open over a
// field.
struct ValueItemState {
  WindowRecord* keyRecord = nullptr;
  F keyField = F::kCount;
  // The entry: its field and song from the moment its text was written,
  // its edit field once the box opened.
  F entryField = F::kCount;
  SongPtr entrySong = 0;
  host::HWND entryEdit = 0;
  // The window the press runs in (the draw routine asks it to redraw).
  WindowRecord* pressRecord = nullptr;
};
ValueItemState valueItems;

F TransportFieldOfCurrent() { return TransportFieldOfItem(Walk().currentItem); }

SongHeaderRef ShownHeaderOf(SongPtr song) { return SongBlockRef(song).Display(); }

// The shown position brought in step with where the song stands, as the
// idle poll does at its next pass: steps and relative entries count from
// the song's position, never from a copy a step before left behind.
void ShowSongPosition(SongPtr song) {
  const SongBlockRef block(song);
  const SongHeaderRef display = block.Display();
  const int32_t position = block.Header().Position();
  if (display.Position() == position) return;
  CurrentSongScope scope(song);
  display.SetPosition(position);
  display.SetShownTime(static_cast<int32_t>(PositionToTime(position)));
  PostSongNotice(CN_POSITION);
}

// The field's value as shown (the bar position where the song stands).
int32_t ShownValueOf(SongPtr song, F field) {
  const TransportPlacement& p = PlacementOf(field);
  if (!IsSong(song) || !p.shown) return 0;
  if (field == F::kBarPosition) ShowSongPosition(song);
  return p.shown->read(ShownHeaderOf(song));
}

// The field's box drawn again by the window, with its own drawing.
void InvalidateFieldBox(int x, int y, int w, int h) {
  WindowRecord* record = valueItems.pressRecord ? valueItems.pressRecord : valueItems.keyRecord;
  InvalidateBoxOf(record, TransportBox{x, y, w, h, true});
}

void DrawValueItem(SpecItem*, int x, int y, DataPtr) { InvalidateFieldBox(x, y, Walk().w, Walk().h); }

int32_t GetValueItem(SpecItem* item, DataPtr) {
  const F field = TransportFieldOfItem(item);
  return field == F::kCount ? 0 : ShownValueOf(CurrentSong(), field);
}

void SetValueItem(SpecItem* item, DataPtr, int32_t value) {
  const F field = TransportFieldOfItem(item);
  if (field != F::kCount) EditTransportField(field, value);
}

// Absolute: the value as given; relative and mouse steps: that many of
// the field's first shown part.
int ChangeValueItem(int mode, int32_t amount) {
  const F field = TransportFieldOfCurrent();
  SongPtr song = CurrentSong();
  if (field == F::kCount || !IsSong(song)) return 0;
  const int32_t old = ShownValueOf(song, field);
  const int32_t target = (mode & 0xFF) == kSetAbsolute ? amount : TransportStepValue(song, field, amount);
  if (target == old && ForceFieldChange() == 0) return 0;
  if (ForceFieldChange() == 255) ForceFieldChange() = 0;
  if (!EditTransportField(field, target)) return 0;
  RedrawCurrentField();
  return 1;
}

// Mode 0: the text the field shows; mode 1: the typed text parsed by the
// field's parser and applied (a relative entry with the sign the entry
// buffer begins with).
int32_t ValueItemText(int mode, char* buffer, int size) {
  const F field = TransportFieldOfCurrent();
  if (field == F::kCount || !buffer || size < 2) return 0;
  if (mode == 0) {
    SongPtr song = CurrentSong();
    const std::string text = TransportEntryText(song, field);
    if (text.empty()) return 0;
    const size_t n = std::min<size_t>({text.size(), static_cast<size_t>(size - 1), static_cast<size_t>(kTransportEntryChars)});
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    valueItems.entryField = field;
    valueItems.entrySong = song;
    valueItems.entryEdit = 0;
    return static_cast<int32_t>(std::max<size_t>(n, 1));
  }
  char typed[kEntryBufferBytes + 1] = {};
  size_t at = 0;
  if (RelativeParse()) typed[at++] = EntryBuffer()[0] == '-' ? '-' : '+';
  const size_t limit = std::min<size_t>(static_cast<size_t>(size - 1), kEntryBufferBytes - at);
  std::memcpy(typed + at, buffer, strnlen(buffer, limit));
  SongPtr song = IsSong(valueItems.entrySong) ? valueItems.entrySong : CurrentSong();
  valueItems.entryField = F::kCount;
  valueItems.entrySong = 0;
  valueItems.entryEdit = 0;
  // The value lands through the field's own change: nothing more to store.
  EntryValueApplied() = true;
  if (!IsSong(song)) return NO_VALUE;
  CurrentSongScope scope(song);
  if (field == F::kBarPosition) ShowSongPosition(song);
  const std::optional<int32_t> value = ParseTransportEntry(song, field, typed);
  if (!value || ParseOnly()) return value ? *value : NO_VALUE;
  EditTransportField(field, *value);
  RedrawCurrentField();
  return *value;
}

// The items, one per value field, made at the first use.
std::array<CustomValueType, kTransportFieldCount>& TransportValueItems() {
  static std::array<CustomValueType, kTransportFieldCount> items = [] {
    std::array<CustomValueType, kTransportFieldCount> made{};
    for (CustomValueType& t : made) {
      t.draw = &DrawValueItem;
      t.change = &ChangeValueItem;
      t.set = &SetValueItem;
      t.get = &GetValueItem;
      t.text = &ValueItemText;
      // A wide range of values that are never negative: the field is
      // dragged, and a typed '-' is a relative entry as '+' is.
      t.inner.head.minimum = 0;
      t.inner.head.maximum = INT32_MAX;
      t.inner.head.widthCode = 31;
    }
    return made;
  }();
  return items;
}

DataPtr ValueItemDataOf(SongPtr song, F field) {
  const int32_t offset = PlacementOf(field).Offset();
  if (!IsSong(song) || offset < 0) return nullptr;
  return host::HostPtr(song + static_cast<uint32_t>(offset));
}

// Makes the field's item current over its box (the walk state saved
// before, restored by the caller).
void EnterValueField(WindowRecord* record, F field, const TransportBox& box, int fontIndex) {
  SpecItem* item = TransportValueItem(field);
  // No form is walked: nothing of an earlier walk stays in the context.
  ClearWalkForLoneField(IsLiveWindowRecord(record) ? FindEditorWindow(record) : 0);
  EnterFieldContext(item, ValueItemDataOf(CurrentSong(), field), box.x, box.y, box.w, box.h, nullptr);
  if (fontIndex >= 0) {
    Walk().fontIndex = static_cast<uint8_t>(fontIndex);
    SetFontSize(fontIndex);
  }
  PrepareCurrentField(item);
}

}  // namespace

SpecItem* TransportValueItem(TransportField field) {
  if (field == F::kCount || !TransportFieldTakesEntry(field)) return nullptr;
  return TransportValueItems()[static_cast<size_t>(field)].spec();
}

TransportField TransportFieldOfItem(const SpecItem* item) {
  if (!item) return F::kCount;
  const auto& items = TransportValueItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (item == &items[i].item) return TransportFieldTakesEntry(static_cast<F>(i)) ? static_cast<F>(i) : F::kCount;
  return F::kCount;
}

bool PressTransportValueField(WindowRecord* record, const TransportLayout& layout, TransportField field,
                              int fontIndex) {
  SpecItem* item = TransportValueItem(field);
  const TransportBox& box = layout.Of(field);
  if (!item || !box.shown || !IsSong(CurrentSong())) return false;
  valueItems.keyRecord = record;
  valueItems.keyField = field;
  valueItems.pressRecord = record;
  const SavedWalkState saved = SaveWalkState();
  EnterValueField(record, field, box, fontIndex);
  HandleFieldClick();
  RestoreWalkState(saved);
  valueItems.pressRecord = nullptr;
  // The press opened the typed entry: its edit field is the box's.
  if (valueItems.entryField != F::kCount && !valueItems.entryEdit && TextEditField())
    valueItems.entryEdit = TextEditField();
  return true;
}

int TransportValueFieldKey(WindowRecord* record, const TransportLayout& layout, int fontIndex) {
  // An open entry takes the key, '+' and '-' too.
  if (TextEditOpen()) return -2;
  const F field = valueItems.keyField;
  if (field == F::kCount || record != valueItems.keyRecord || !IsSong(CurrentSong())) return -2;
  const TransportBox& box = layout.Of(field);
  if (!box.shown) return -2;
  const SavedWalkState saved = SaveWalkState();
  EnterValueField(record, field, box, fontIndex);
  const int answer = FieldKeyDown();
  RestoreWalkState(saved);
  return answer;
}

TransportField TransportKeyField() { return valueItems.keyField; }

void ForgetTransportKeyField() {
  valueItems.keyRecord = nullptr;
  valueItems.keyField = F::kCount;
}

TransportField TransportValueEntryField() {
  if (valueItems.entryField == F::kCount || !valueItems.entryEdit) return F::kCount;
  return TextEditField() == valueItems.entryEdit ? valueItems.entryField : F::kCount;
}

int32_t TransportStepValue(SongPtr song, TransportField field, int32_t steps) {
  const int32_t current = ShownValueOf(song, field);
  if (!IsSong(song) || steps == 0) return current;
  // The step typed as a relative entry of the field's first part (the
  // time's seconds).
  const int64_t count = std::min<int64_t>(std::llabs(int64_t{steps}), 99999);
  char text[32];
  if (field == F::kSmpteTime)
    std::snprintf(text, sizeof text, "%c0:0:%lld", steps < 0 ? '-' : '+', static_cast<long long>(count));
  else
    std::snprintf(text, sizeof text, "%c%lld", steps < 0 ? '-' : '+', static_cast<long long>(count));
  CurrentSongScope scope(song);
  return ParseTransportEntry(song, field, text).value_or(current);
}

}  // namespace orvandel
