#include "editors/arrange/arrange_parameter_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "forms/field_values.h"
#include "forms/kept_field_address.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/quantize_field.h"
#include "forms/value_display.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/popup_choice.h"
#include "song/event_value_changes.h"
#include "song/parameter_block.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

constexpr uint16_t kSignedOffsetFormat = 223;
constexpr uint16_t kNoteValueFormat = 228;
constexpr uint8_t kTimeDisplayBit = 0x02;  // view byte 3
constexpr int kDelayPopupCells = 3;
constexpr int32_t kDelayNoteTicks[13] = {3840, 1920, 1280, 960, 640, 480, 320, 240, 160, 120, 80, 60, 40};

bool popupSetting = false;

int CharWidth() { return std::max<int>(Port().charWidth, 1); }

// Whether a change is the first press on the field within `cells`
// character widths of its left edge (not the repeat of a held button).
bool PopupPress(int mode, int cells) {
  if ((mode & 0xFF) != kSetFromPress || IsHeldLong()) return false;
  const int offset = Input().mouseX - Walk().x;
  return offset >= 0 && offset < cells * CharWidth();
}

// ---- the popups of the transpose and delay fields ----
//
// Each popup is the forms' popup value list of a string list item whose
// entries are the popup's names, over a byte of its own holding the entry
// that lies over the field.  The list is modeless: its choice comes to
// TakePopupEntry after it has closed, in the context of the press that
// opened it, and is turned into the field's value there.

constexpr int kOctaveEntries = 7;
constexpr int kNoteValueEntries = 24;
constexpr int kZeroDelayEntry = 13;

StringListItem octaveList{ValueHead{SpecItem{kKindStringList}, -3, 3, 3 << 8, 0, 7},
                          Text(" 36 24 12  0-12-24-36")};
StringListItem noteValueList{ValueHead{SpecItem{kKindStringList}, 0, kNoteValueEntries - 1, 5 << 8, 0, 7},
                             Text(" 1/1  1/2  1/3  1/4  1/6  1/8  1/12 1/16 1/24 1/32 1/48 1/64 1/96  0  -1/96-1/64"
                                  "-1/48-1/32-1/24-1/16-1/12-1/8 -1/6 -1/4 ")};

// The field a popup opened on: its item and data (kept across the main
// loop, which may move song memory) and how an entry becomes its value.
struct PopupField {
  SpecItem* field = nullptr;
  KeptFieldAddress data;
  int32_t (*value)(int index) = nullptr;
  int first = 0;  // the value of the list's first entry
};
PopupField openedOn;
uint8_t popupEntry = 0;  // the list's data (a signed byte): the entry over the field

// The entry whose value lies nearest the field's (the first on a tie).
int NearestEntry(int32_t current, int count, int32_t (*value)(int)) {
  int best = 0;
  int64_t distance = INT64_MAX;
  for (int i = 0; i < count; ++i) {
    const int64_t d = std::llabs(int64_t{value(i)} - current);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return best;
}

// The list's choice: the entry's value set into the field as an absolute
// change (a cancelled list changes nothing).
void TakePopupEntry(int32_t value, int32_t code, void*, int32_t, int32_t) {
  const PopupField field = openedOn;
  openedOn = PopupField{};
  DataPtr data = nullptr;
  if (code != 0 || !field.field || !field.value || !ResolveKeptFieldAddress(field.data, &data) || !data) return;
  WalkContext& w = Walk();
  w.currentItem = field.field;
  w.fieldData = data;
  PopupValueSetting() = true;
  SetFieldValueDirect(kSetAbsolute, field.value(value - field.first));
  PopupValueSetting() = false;
}

// Opens a popup list over the current field; answers 0 (the choice comes
// after the list has closed).
int OpenEntryPopup(StringListItem& list, int32_t (*value)(int)) {
  WalkContext& w = Walk();
  SpecItem* field = w.currentItem;
  DataPtr data = w.fieldData;
  if (!field || !data || IsPopupListOpen()) return 0;
  const int count = static_cast<int>(list.head.maximum - list.head.minimum + 1);
  const int first = static_cast<int>(list.head.minimum);
  popupEntry = static_cast<uint8_t>(static_cast<int8_t>(first + NearestEntry(GetFieldValue(field, data), count, value)));
  openedOn = PopupField{field, KeepFieldAddress(data), value, first};
  const SavedWalkState saved = SaveWalkState();
  const ListValueRoutine savedRoutine = CurrentListRoutine();
  SetListRoutine(nullptr);
  SetListChoiceHandlerAt(&TakePopupEntry, nullptr, 0, 0);
  OpenPopupList(list.spec(), w.x, w.y, &popupEntry);
  // A list that could not open takes no later choice.
  if (!IsPopupListOpen() && ListChoicePending()) FinishListChoice(0, 1);
  SetListRoutine(savedRoutine);
  RestoreWalkState(saved);
  return 0;
}

// The names of a string list's entries.
std::vector<std::string> EntryNames(StringListItem& list, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    int width = list.entryWidth();
    const char* name = GetListString(static_cast<int16_t>(i), &width, list.list, count);
    names.emplace_back(name ? std::string(name, static_cast<size_t>(std::max(width, 0))) : std::string());
  }
  return names;
}

// ---- quantize ----

void DrawQuantizeValue(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  DrawQuantizeField(GetFieldValue(item, data), x, y);
}

// A press held long opens the list; a step moves to the neighbouring entry.
int QuantizeFieldChange(int mode, int32_t amount) {
  SpecItem* item = Walk().currentItem;
  DataPtr data = Walk().fieldData;
  if (!item || !data) return 0;
  const int32_t current = GetFieldValue(item, data);
  const bool relative = (mode & 0xFF) == kSetRelative || (mode & 0xFF) == kSetFromPress;
  int32_t next = amount;
  if ((mode & 0xFF) == kSetFromPress && IsClickHeld()) {
    // The list opens over the field; its choice is set later.
    QuantizeFieldPopup(current, Walk().x, Walk().y, true, 0);
    return 0;
  }
  if (relative) {
    next = current;
    for (int32_t k = 0; k < std::abs(amount) && k < 64; ++k) next = QuantizeFieldPopup(next, 0, 0, false, amount);
  }
  return SetFieldValueDirect(kSetAbsolute, next);
}

int32_t QuantizeFieldText(int mode, char* buffer, int size) {
  if (!buffer || size < 2) return 0;
  SpecItem* item = Walk().currentItem;
  DataPtr data = Walk().fieldData;
  const int current = item && data ? GetFieldValue(item, data) : 0;
  if (mode == 0) {
    const std::string name = QuantizeNameOf(current);
    std::snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
    return kQuantizeNameWidth;
  }
  return ParseQuantizeField(buffer, current);
}

CustomValueType MakeQuantizeField() {
  CustomValueType t;
  t.draw = &DrawQuantizeValue;
  t.change = &QuantizeFieldChange;
  t.text = &QuantizeFieldText;
  // The i16 of the block (bit position 1: a 16-bit word, where position 0
  // would be its low byte alone).  Above the records the values name the
  // sequences the list offers.
  t.inner.head = ValueHead{SpecItem{kKindNumber}, -34, kMaxSequenceNumber / 4, 0, 1, 15};
  return t;
}

CustomValueType MakeTransposeField() {
  CustomValueType t;
  t.change = &TransposeFieldClick;
  t.inner.head = ValueHead{SpecItem{kKindNumber}, -96, 96, kSignedOffsetFormat, 0, 7};
  return t;
}

CustomValueType MakeDelayField() {
  CustomValueType t;
  t.draw = &DrawDelayValue;
  t.change = &DelayFieldClick;
  // The i16 of the block, as a 16-bit word.
  t.inner.head = ValueHead{SpecItem{kKindNumber}, -999, 9999, kNoteValueFormat, 1, 15};
  return t;
}

CustomValueType quantizeField = MakeQuantizeField();
// Two entries of three characters: blank for off, " ON" for on.
StringListItem loopField{ValueHead{SpecItem{kKindStringList}, 0, 1, 3 << 8, 2, 0}, Text("    ON")};
CustomValueType transposeField = MakeTransposeField();
ValueItem velocityField{ValueHead{SpecItem{kKindNumber}, -99, 99, kSignedOffsetFormat, 0, 7}};
CustomValueType delayField = MakeDelayField();

ParameterBoxRow rows[kArrangeParameterRowCount] = {
    {quantizeField.spec(), 0, Text("Qua"), 0, kValueQuantize | kRowAbsolute},
    {loopField.spec(), 7, Text("Loop"), -3, kValueLoop | kRowAbsolute | kRowRightAligned},
    {transposeField.spec(), 1, Text("Transpose"), -3, kValueTranspose | kRowSecondData},
    {velocityField.spec(), 0, Text("Velocity"), -3, kValueVelocityOffset | kRowSecondData},
    {delayField.spec(), 10, Text("Delay"), -6, kValueDelay},
};

}  // namespace

std::span<ParameterBoxRow> ArrangeBoxRows() { return rows; }
bool& PopupValueSetting() { return popupSetting; }

uint16_t DiffersFlagOfRow(int row) {
  switch (row) {
    case kRowQuantize: return kDiffersQuantize;
    case kRowLoop: return kDiffersLoop;
    case kRowTranspose: return kDiffersTranspose;
    case kRowVelocity: return kDiffersVelocity;
    case kRowDelay: return kDiffersDelay;
    default: return 0;
  }
}

const std::vector<std::string>& OctavePopupEntries() {
  static const std::vector<std::string> entries = EntryNames(octaveList, kOctaveEntries);
  return entries;
}

const std::vector<std::string>& DelayPopupEntries() {
  static const std::vector<std::string> entries = EntryNames(noteValueList, kNoteValueEntries);
  return entries;
}

int32_t OctaveEntryValue(int index) {
  if (index < 0 || index >= kOctaveEntries) return 0;
  return -12 * (index - 3);
}

int32_t DelayEntryValue(int index) {
  if (index < 0 || index >= kNoteValueEntries) return 0;
  if (index < kZeroDelayEntry) return kDelayNoteTicks[index];
  if (index == kZeroDelayEntry) return 0;
  return -kDelayNoteTicks[26 - index];
}

int TransposeFieldClick(int mode, int32_t amount) {
  if (PopupPress(mode, 1)) return OpenEntryPopup(octaveList, &OctaveEntryValue);
  return EmbeddedValueChange(mode, amount);
}

int DelayFieldClick(int mode, int32_t amount) {
  if (PopupPress(mode, kDelayPopupCells)) return OpenEntryPopup(noteValueList, &DelayEntryValue);
  return EmbeddedValueChange(mode, amount);
}

std::string DelayMillisecondsText(int32_t ticks, int32_t tempo) {
  if (tempo <= 0) tempo = kDefaultTempo;
  // A quarter (960 ticks) lasts 60000 / BPM ms; the tempo is in 1/10000 BPM.
  const int64_t tenths = int64_t{ticks} * 6250000 / tempo;
  const int64_t whole = tenths / 10;
  const int64_t digit = std::llabs(tenths % 10);
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 && whole == 0 ? "-" : "", static_cast<long long>(whole),
                static_cast<long long>(digit));
  std::string padded(text);
  if (padded.size() < 6) padded.insert(0, 6 - padded.size(), ' ');
  return padded;
}

void DrawDelayValue(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const int32_t ticks = GetFieldValue(item, data);
  EditorWindowPtr window = CurrentEditorWindow();
  if (window && (EditorWindowRef(window).ViewByte(3) & kTimeDisplayBit)) {
    SongPtr song = CurrentSong();
    const int32_t tempo = IsSong(song) ? SongHeaderRef(song).Tempo() : kDefaultTempo;
    DrawTextAt(x, y, DelayMillisecondsText(ticks, tempo).c_str());
    return;
  }
  DrawValue(ticks, kNoteValueFormat, x + CharWidth(), y);
}

}  // namespace orvandel
