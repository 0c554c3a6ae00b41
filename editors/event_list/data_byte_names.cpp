/*
 * Decides whether an event's first data byte is shown with a name, and builds that text. Drawing
 * and changing a field both find the event from the walk's field data and the instrument from the
 * current window, then ask DataByteNamesOf, so that both treat a field alike.
 */
#include "editors/event_list/data_byte_names.h"

#include <cstdio>

#include "editors/common/env_object_helpers.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/row_clicks.h"
#include "forms/display_lists.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/editor_windows.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// The byte offset of the first data byte in its event's cell.
constexpr uint32_t kData1Offset = 5;
constexpr char kDashText[] = "-";

// The mapped instrument the current window's sequence plays (0: none).
uint32_t WindowMappedObject() {
  // The lookup goes from window to shown sequence to its instrument, and any missing link gives 0.
  EditorWindowPtr window = CurrentEditorWindow();
  if (!WindowShowsDrums(window)) return 0;
  Ptr32 header = GetSeqPtr(WindowShownSequence(window));
  const Ptr32 object = header ? GetEnvObject(SequenceRef(header).Instrument()) : 0;
  // An object too short to hold the key rows counts as no instrument, because NamedDataByteEntry
  // reads a row from it.
  if (!object || EnvObjectRef(object).Size() < MappedPartRef::kBytesThroughKeyRows) return 0;
  return object;
}

// The event of a field whose data is its first data byte (0 when the
// data is not inside an event of a list).
Ptr32 EventOfData1(DataPtr data) {
  if (!data) return 0;
  const Ptr32 at = host::ToAddr32(data);
  // Without this check the unsigned subtraction would wrap: address 3 would give 0xFFFFFFFE.
  if (at < kData1Offset) return 0;
  const Ptr32 event = at - kData1Offset;
  return IsEventFirstCell(event) ? event : 0;
}

// Cuts or pads to exactly the width and reads no further than that, so a full field without a
// terminator is harmless: "Kick" at width 10 gets six blanks.
std::string Fixed(const char* text, size_t width) {
  std::string s;
  for (size_t i = 0; i < width && text[i]; ++i) s += text[i];
  s.resize(width, ' ');
  return s;
}

}  // namespace

// The low nibble of the status is masked off, so 0xB3 counts as 0xB0, a control change.
DataByteNames DataByteNamesOf(Ptr32 event, uint32_t mappedObject) {
  if (!IsEventFirstCell(event)) return DataByteNames::kNone;
  const uint8_t nibble = CellStatus(event) & 0xF0;
  if (nibble == 0xB0) return DataByteNames::kController;
  if ((nibble == 0x90 || nibble == 0x80) && mappedObject) return DataByteNames::kDrumKey;
  return DataByteNames::kNone;
}

std::string NamedDataByteEntry(const std::string& entry, int value, DataByteNames names, uint32_t mappedObject) {
  if (names == DataByteNames::kNone) return entry;
  std::string out = " " + entry;
  // This check also keeps the row index below within 0 .. 127.
  if (value < 0 || value > 127) return out + " = " + kDashText;
  if (names == DataByteNames::kController) return out + " =" + Fixed(ControllerNameEntry(value), kControllerNameWidth);
  if (!mappedObject) return out;
  const uint8_t* name = MappedPartRef(mappedObject).Row(static_cast<uint32_t>(value)).NameField();
  // The name field holds 10 characters and its terminator.
  return out + " = " + Fixed(reinterpret_cast<const char*>(name), 10).append(kDrumEntryNameWidth - 10, ' ');
}

void DrawEventData1Named(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const int32_t value = GetFieldValue(item, data);
  const uint32_t object = WindowMappedObject();
  // The value comes from the passed data but the event from the walk, since a popup entry's data
  // need not lie inside the event.
  const DataByteNames names = DataByteNamesOf(EventOfData1(Walk().fieldData), object);
  char number[8];
  std::snprintf(number, sizeof number, "%3d", static_cast<int>(value));
  DrawTextAt(x, y, NamedDataByteEntry(number, value, names, object).c_str());
}

int EventData1Changed(int mode, int32_t amount) {
  const DataByteNames names = DataByteNamesOf(EventOfData1(Walk().fieldData), WindowMappedObject());
  if (names != DataByteNames::kNone) return StepOrPopupValue(mode, amount);
  return SetFieldValueDirect(static_cast<uint16_t>(mode), amount);
}

}  // namespace orvandel
