/*
 * Shows an object's parameters as rows in a box and reacts when a row is edited. Static tables tie
 * field items to byte places in the object record; DrawInstrumentBox and ClickWindowContent check
 * the record through UsedObject, keep its number in boxObject and pass the fitting table to the
 * drawParameterBox hook, with InstrumentBoxChanged as the callback. The callback finds the object
 * again from boxObject, sends the edited value as a channel message and posts change notices. For
 * that reason boxObject has to be set before the rows are drawn or edited.
 */
#include "engine/windows/instrument_box.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_commands.h"
#include "engine/midi_ports.h"
#include "engine/patch_names.h"
#include "engine/windows/midi_mixer.h"
#include "forms/byte_value_field.h"
#include "forms/small_icons.h"
#include "forms/value_display.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/alerts.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_hooks.h"
#include "platform/frame_window.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int kBoxTypeInstrument = 0;
constexpr int kBoxTypeMapped = 5;
constexpr int kBoxTypeClick = 9;
constexpr int kBoxTypeSamplePlayer = 21;
constexpr int kBoxDisplayDecimal = 10;
constexpr int kBoxNumberCode = 11;  // a signed number in three cells
constexpr int kPortQuestionOk = 2;
// The bytes a record needs for the rows shown for it.
constexpr uint32_t kInstrumentRowBytes = InstrumentPartRef::kBytesThroughProgram;
constexpr uint32_t kClickBytes = ClickPartRef::kBytesThroughClicks;
// The places the rows bind.
constexpr int16_t kIconAt = static_cast<int16_t>(EnvObjectRef::IconOffset());
// InstrumentBoxChanged compares a row's dataOffset with these places to tell which field was
// edited, so the row tables and the callback must both take their offsets from here.
constexpr int16_t InstrumentAt(InstrumentPartRef::Field f) { return static_cast<int16_t>(InstrumentPartRef::OffsetOf(f)); }
using InstrumentField = InstrumentPartRef::Field;
using ClickField = ClickPartRef::Field;
constexpr uint16_t kPatchStyle = 15;  // filled in the colour, framed by the drawing layer

// ---- the fields of the rows ----

// A byte whose bit 7 means "not sent": the value -1 then, else 0..127,
// drawn as a three-cell number.
int32_t UnsentByteProc(int message, int32_t value1, int32_t value2, SpecItem*, DataPtr data) {
  switch (message) {
    case kMsgDraw:
      DrawValue(!data ? 0 : (data[0] & 0x80) ? -1 : data[0], kBoxNumberCode, value1, value2);
      return 0;
    case kMsgGetValue: return !data ? 0 : (data[0] & 0x80) ? -1 : data[0];
    case kMsgPutValue:
      // A negative value only sets bit 7 and keeps the old low bits: 100 (0x64) becomes 0xE4,
      // which reads back as -1. A value from 0 to 127 clears bit 7 again.
      if (data) data[0] = value1 < 0 ? static_cast<uint8_t>(data[0] | 0x80) : static_cast<uint8_t>(value1 & 0x7F);
      return 0;
    case kMsgMinimum: return -1;
    case kMsgMaximum: return 127;
    default: return 0;
  }
}

// Number of the object whose rows were drawn last, -1 when DrawInstrumentBox found none. It is
// kept here because a field procedure and the change callback are not told which object they
// serve. DrawInstrumentBox and ClickWindowContent both set it.
int32_t boxObject = -1;

// The program word: bit 15 no program (-1), the program in bits 0-6, the
// bank (as bank + 1, 0 none) in bits 8-14, which an edit keeps.  Drawn as
// the program's name for the box's object (its bank, method and port), or
// the number -1 without a program.
int32_t ProgramWordProc(int message, int32_t value1, int32_t value2, SpecItem*, DataPtr data) {
  // Without data every message answers 0, the two limits included.
  if (!data) return 0;
  // The word lies low byte first and is put together bytewise, so the record's alignment does not
  // matter; the store below splits it the same way.
  uint16_t word = static_cast<uint16_t>(data[0] | data[1] << 8);
  switch (message) {
    case kMsgDraw:
      if (word & 0x8000) {
        DrawValue(-1, kBoxNumberCode, value1, value2);
      } else {
        const ProgramName name = GetProgramNameOf(boxObject, word & 0x7F);
        DrawTextAt(value1, value2, name.text);
      }
      return 0;
    case kMsgGetValue: return (word & 0x8000) ? -1 : word & 0x7F;
    case kMsgPutValue:
      // Example: 0x0305 holds program 5 and bank field 3. Putting 10 gives 0x030A; putting -1
      // gives 0x830A, which still remembers both; putting 12 after that gives 0x030C, because the
      // mask 0x7F80 drops bit 15 along with the old program.
      word = value1 < 0 ? static_cast<uint16_t>(word | 0x8000) : static_cast<uint16_t>((word & 0x7F80) | (value1 & 0x7F));
      data[0] = static_cast<uint8_t>(word);
      data[1] = static_cast<uint8_t>(word >> 8);
      return 0;
    case kMsgMinimum: return -1;
    case kMsgMaximum: return 127;
    default: return 0;
  }
}

ValueItem iconField{ValueHead{SpecItem{kKindNumber}, 0, 324, kBoxDisplayDecimal, 1, 15}};
ValueItem channelField{ValueHead{SpecItem{kKindNumber}, -1, 15, kBoxDisplayDecimal, 0, 7}, 1};
MessageItem portField{SpecItem{kKindMessage}, PortFieldProc};
MessageItem programField{SpecItem{kKindMessage}, ProgramWordProc};
MessageItem volumeField{SpecItem{kKindMessage}, UnsentByteProc};
MessageItem panField{SpecItem{kKindMessage}, UnsentByteProc};
// Click events: the switch is bit 31 of the event word (set = off), the
// channel the low nibble of its status byte.
SwitchItem clickSwitch{SpecItem{kKindSwitch}, 0x20, 0x80};
ValueItem clickChannelField{ValueHead{SpecItem{kKindNumber}, 0, 15, kBoxDisplayDecimal, 1, 3}, 1};
ValueItem clickNoteField{ValueHead{SpecItem{kKindNumber}, 0, 127, kBoxDisplayDecimal, 0, 7}};
ValueItem clickVelocityField{ValueHead{SpecItem{kKindNumber}, 1, 127, kBoxDisplayDecimal, 0, 7}};

constexpr int16_t kRowWidth = 60;

// The field items hold limits and drawing style, not an object's values, so one item can serve
// several tables and rows; the offset in the row picks the byte that is edited.
const ParameterBoxRow kInstrumentRows[] = {
    {iconField.spec(), kIconAt, "Icon", kRowWidth, 0},
    {channelField.spec(), InstrumentAt(InstrumentField::kChannel), "Channel", kRowWidth, 0},
    {portField.spec(), InstrumentAt(InstrumentField::kPort), "", kRowWidth, 0},
    {programField.spec(), InstrumentAt(InstrumentField::kProgram), "Prg", kRowWidth, 0},
    {volumeField.spec(), InstrumentAt(InstrumentField::kVolume), "Vol", kRowWidth, 0},
    {panField.spec(), InstrumentAt(InstrumentField::kPan), "Pan", kRowWidth, 0},
};
const ParameterBoxRow kSamplePlayerRows[] = {
    {iconField.spec(), kIconAt, "Icon", kRowWidth, 0},
    {volumeField.spec(), InstrumentAt(InstrumentField::kVolume), "Vol", kRowWidth, 0},
    {panField.spec(), InstrumentAt(InstrumentField::kPan), "Pan", kRowWidth, 0},
};
const ParameterBoxRow kIconRows[] = {
    {iconField.spec(), kIconAt, "Icon", kRowWidth, 0},
};

// The same field of click 0, 1 or 2 differs only in its offset, which lets the three groups of
// rows below share their items. ClickEventAt turns such an offset back into the click.
constexpr int16_t ClickAt(uint32_t click, ClickField field) {
  return static_cast<int16_t>(ClickPartRef::OffsetOf(click, field));
}
const ParameterBoxRow kClickRows[] = {
    {iconField.spec(), kIconAt, "Icon", kRowWidth, 0},
    {clickSwitch.spec(), ClickAt(0, ClickField::kSwitch), "Bar", kRowWidth, 0},
    {clickChannelField.spec(), ClickAt(0, ClickField::kChannel), "Cha", kRowWidth, 0},
    {clickNoteField.spec(), ClickAt(0, ClickField::kKey), "Note", kRowWidth, 0},
    {clickVelocityField.spec(), ClickAt(0, ClickField::kVelocity), "Vel", kRowWidth, 0},
    {clickSwitch.spec(), ClickAt(1, ClickField::kSwitch), "Beat", kRowWidth, 0},
    {clickChannelField.spec(), ClickAt(1, ClickField::kChannel), "Cha", kRowWidth, 0},
    {clickNoteField.spec(), ClickAt(1, ClickField::kKey), "Note", kRowWidth, 0},
    {clickVelocityField.spec(), ClickAt(1, ClickField::kVelocity), "Vel", kRowWidth, 0},
    {clickSwitch.spec(), ClickAt(2, ClickField::kSwitch), "Division", kRowWidth, 0},
    {clickChannelField.spec(), ClickAt(2, ClickField::kChannel), "Cha", kRowWidth, 0},
    {clickNoteField.spec(), ClickAt(2, ClickField::kKey), "Note", kRowWidth, 0},
};

// While this is false a port edit stays with the edited object; when true, InstrumentBoxChanged
// offers to move the other instruments too.
bool boxInEnvironment = false;
// The handle can outlive its window, so each use tests it with IsWindow first.
host::HWND clickWindow = 0;

// The object of a number in the current song when it is used and holds
// `bytes` bytes, else 0.
host::Addr32 UsedObject(int32_t number, uint32_t bytes) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || number < 0 || GetObjectSlotState(number) != 0) return 0;
  host::Addr32 object = GetEnvObject(number);
  // Only the fixed first part is proven to lie in the song block here. That has to come first,
  // because the size read next is itself stored in the record.
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, kObjectTypePart)) return 0;
  uint32_t size = EnvObjectRef(object).Size();
  // Two separate conditions: the record must claim enough bytes for the caller, and the whole
  // claimed size must fit in the song block, so a damaged size is refused.
  if (size < bytes || !InSongBlock(song, object, size)) return 0;
  return object;
}

// The number of an object of the current song, -1 when it is none of its
// objects.
int32_t NumberOfObject(host::Addr32 object) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || !object || object == NullObjectOf(song)) return -1;
  uint32_t size = ListSize(kEnvObjectList);
  // Numbers are byte offsets in steps of 4, so the third entry has number 8. Unused slots are
  // skipped before their address is compared.
  for (uint32_t n = 0; n < size; n += 4) {
    if (GetObjectSlotState(static_cast<int32_t>(n)) == 0 && GetEnvObject(static_cast<int32_t>(n)) == object) {
      return static_cast<int32_t>(n);
    }
  }
  return -1;
}

// The bytes the rows of a type need.
uint32_t RowBytes(int type) {
  if (type == kBoxTypeInstrument || type == kBoxTypeSamplePlayer) return kInstrumentRowBytes;
  if (type == kBoxTypeClick) return kClickBytes;
  // The remaining types show the icon row alone, so their record need only reach that far.
  return EnvObjectRef::kBytesThroughIcon;
}

// A click object gets just the icon row here; its full table is passed by ClickWindowContent
// alone.
std::span<const ParameterBoxRow> RowsOf(int type) {
  if (type == kBoxTypeInstrument) return InstrumentBoxRows();
  if (type == kBoxTypeSamplePlayer) return SamplePlayerBoxRows();
  return IconBoxRows();
}

bool IsInstrumentLike(int type) { return type == kBoxTypeInstrument || type == kBoxTypeMapped || type == kBoxTypeSamplePlayer; }

// A channel message through the object, as the box's preview.
void SendThrough(int32_t number, int32_t status, int32_t data1, int32_t data2) {
  SendEventNow(number, 0, 0, 0, status, data1, data2, 0);
}

void SendProgram(int32_t number, host::Addr32 object) {
  // Bit 15 means no program, and nothing is sent. Otherwise the bank field travels as the first
  // data value of the program change and the program as the second: 0x0305 sends 3 and 5.
  uint16_t word = InstrumentPartRef(object).Program();
  if (word & 0x8000) return;
  SendThrough(number, 0xC0, (word >> 8) & 0x7F, word & 0x7F);
}

void SendUnsentByte(int32_t number, int controller, uint8_t value) {
  // Bit 7 marks a value that is not to be sent, so it must be tested before the byte goes out as
  // controller data.
  if (value & 0x80) return;
  SendThrough(number, 0xB0, controller, value);
}

// The click event the offset lies in (0 bar, 1 beat, 2 division), -1 none.
int ClickEventAt(int32_t offset) {
  return ClickPartRef::ClickAt(offset);
}

void PlayClickEvent(int32_t number, host::Addr32 object, int click) {
  ClickEventRef event = ClickPartRef(object).Click(static_cast<uint32_t>(click));
  if (event.SwitchedOff()) return;
  // The low byte of the event word is the complete status byte, channel included, so the click
  // sounds on its own channel. A click that is switched off stays silent.
  SendThrough(number, static_cast<int32_t>(event.Word() & 0xFF), event.Key(), event.Velocity());
}

// Every instrument on port `from` goes to port `to`.
void MovePortOfAllInstruments(int from, int to) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // The song test stands before this call and the loop has no return, so dirty() is always
  // followed by EndSongEditQuiet(). Keep it that way when adding checks.
  dirty();
  uint32_t size = ListSize(kEnvObjectList);
  for (uint32_t n = 0; n < size; n += 4) {
    // Asks only for the bytes through the port, so a record too short for all the instrument rows
    // is still moved.
    host::Addr32 object = UsedObject(static_cast<int32_t>(n), InstrumentPartRef::kBytesThroughPort);
    if (!object) continue;
    int type = EnvObjectRef(object).Type();
    // Narrower than IsInstrumentLike: sample players keep their port.
    if (type != kBoxTypeInstrument && type != kBoxTypeMapped) continue;
    InstrumentPartRef part(object);
    if (part.Port() == from) part.SetPort(static_cast<uint8_t>(to));
  }
  EndSongEditQuiet();
}

// Raises the box-sending flag for the length of a block. The destructor puts back the former value
// instead of false, so a scope inside another one leaves the outer flag standing; copying is
// forbidden because a copy would restore a second time.
class BoxSendingScope {
 public:
  BoxSendingScope() : old_(ObjectBoxSending()) { SetObjectBoxSending(true); }
  ~BoxSendingScope() { SetObjectBoxSending(old_); }
  BoxSendingScope(const BoxSendingScope&) = delete;
  BoxSendingScope& operator=(const BoxSendingScope&) = delete;

 private:
  bool old_;
};

}  // namespace

void DrawObjectIcon(int x, int y, host::Addr32 object) {
  if (!object) return;
  EnvObjectRef o(object);
  // A record too short to hold a colour counts as colour 0, which leads to the icon.
  uint8_t colour = o.HoldsColorIndex() ? (o.ColorIndex() & 0x7F) : 0;
  if (colour) {
    // Only the low four bits of the colour reach the style word, above the fill style: colour 5
    // gives 0x050F.
    DrawBox(x, y, kSmallIconWidth, kSmallIconHeight, static_cast<uint16_t>(kPatchStyle | (colour & 0x0F) << 8));
    return;
  }
  DrawSmallIcon(x, y, o.Icon(), 0);
}

// Handles drawing and the upper limit itself and leaves the rest to the plain byte field. The
// limit is asked for each time, so it follows the current number of ports: four ports allow 0 to
// 3. Without data the name of port 0 is drawn.
int32_t PortFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data) {
  switch (message) {
    case kMsgDraw: {
      char name[host::MAXPNAMELEN + 1] = {};
      OutputPortName(name, sizeof(name), data ? data[0] : 0);
      DrawTextAt(value1, value2, name);
      return 0;
    }
    case kMsgMaximum: return OutputPortCount() - 1;
    default: return ByteValueFieldProc(message, value1, value2, item, data);
  }
}

std::span<const ParameterBoxRow> InstrumentBoxRows() { return kInstrumentRows; }
std::span<const ParameterBoxRow> SamplePlayerBoxRows() { return kSamplePlayerRows; }
std::span<const ParameterBoxRow> IconBoxRows() { return kIconRows; }
std::span<const ParameterBoxRow> ClickBoxRows() { return kClickRows; }

void DrawInstrumentBox(int x, int y) {
  SongPtr song = CurrentSong();
  // Cleared before the checks, so that after an early return the callback finds no object and does
  // nothing.
  boxObject = -1;
  if (!IsSong(song)) return;
  // The song header keeps the object as an address, while the box works with numbers, hence the
  // search.
  int32_t number = NumberOfObject(SongHeaderRef(song).RecordInputObject());
  if (number < 0) return;
  host::Addr32 object = UsedObject(number, EnvObjectRef::kBytesThroughIcon);
  if (!object) return;
  int type = EnvObjectRef(object).Type();
  // Type -1 matches no case in RowsOf and so falls through to the icon table.
  if (!UsedObject(number, RowBytes(type))) type = -1;  // too short for its rows: the icon only
  char title[kObjectNameBytes] = {};
  // Copies from the second byte of the name field and one byte less than the buffer holds, so the
  // zeroed last byte ends the title.
  std::memcpy(title, EnvObjectRef(object).NameField() + 1, kObjectNameBytes - 1);
  // Must come before the drawing call: the program row looks up its name through boxObject.
  boxObject = number;
  EditorWindowHooksTable().drawParameterBox(x, y, title, RowsOf(type), host::HostPtr(object), InstrumentBoxChanged);
}

// Called with the edited row. It sends the new value, then tells the rest of the program, then
// deals with a port change. The values sent are read from the record and not taken from newValue,
// so the record must already hold the edit.
int InstrumentBoxChanged(const ParameterBoxRow& row, int32_t newValue, int32_t oldValue) {
  int32_t number = boxObject;
  // Checked afresh, since the object may have gone or changed since the box was drawn.
  host::Addr32 object = UsedObject(number, kObjectTypePart);
  if (!object) return 0;
  int type = EnvObjectRef(object).Type();
  if (!UsedObject(number, RowBytes(type))) return 0;
  int32_t offset = row.dataOffset;
  bool mixerValue = false;
  {
    // The flag covers the sending alone; it is back to its former state before the notices and the
    // question below.
    BoxSendingScope sending;
    if (type == kBoxTypeClick) {
      int click = ClickEventAt(offset);
      // An edit of any row of a click plays that click as a preview. An offset outside the three
      // clicks but within the common first part of the record, rather than the click data,
      // refreshes the play tables instead.
      if (click >= 0) PlayClickEvent(number, object, click);
      else if (offset < static_cast<int32_t>(kObjectTypePart)) SyncPlayTables();
    } else if (IsInstrumentLike(type)) {
      InstrumentPartRef part(object);
      if (offset == InstrumentAt(InstrumentField::kProgram) && newValue >= 0) SendProgram(number, object);
      if (offset == InstrumentAt(InstrumentField::kVolume) && newValue >= 0) SendUnsentByte(number, 7, part.Volume());
      if (offset == InstrumentAt(InstrumentField::kPan) && newValue >= 0) SendUnsentByte(number, 10, part.Pan());
      mixerValue = offset == InstrumentAt(InstrumentField::kProgram) ||
                   offset == InstrumentAt(InstrumentField::kVolume) || offset == InstrumentAt(InstrumentField::kPan);
    }
  }
  PostChangeNotice(CN_OBJECT_PARAMS, 0, number, 0, object, 0);
  // Sample players also set mixerValue, but the mixer is told about plain instruments only.
  if (mixerValue && type == kBoxTypeInstrument) {
    MixerObjectChanged(object);
    PostChangeNotice(CN_OBJECT_PARAMS, 0, number, 0, object, 0);
  }
  // Asks only for a real change made in the environment. Going from port 1 to 3 and answering yes
  // takes the other instruments on port 1 to port 3 as well.
  if (offset == InstrumentAt(InstrumentField::kPort) && IsInstrumentLike(type) && boxInEnvironment &&
      newValue != oldValue) {
    if (Alert(1, Text(MakeTextID('G', "i1"))) == kPortQuestionOk) MovePortOfAllInstruments(oldValue, newValue);
  }
  return 1;
}

void SendObjectParameters(int32_t number) {
  host::Addr32 object = UsedObject(number, kInstrumentRowBytes);
  if (!object) return;
  int type = EnvObjectRef(object).Type();
  // Type 18 is accepted here although IsInstrumentLike leaves it out. Program, volume and pan are
  // then skipped one by one where their "not sent" bit is set.
  if (!IsInstrumentLike(type) && type != 18) return;
  BoxSendingScope sending;
  InstrumentPartRef part(object);
  SendProgram(number, object);
  SendUnsentByte(number, 7, part.Volume());
  SendUnsentByte(number, 10, part.Pan());
}

int32_t InstrumentBoxObject() { return boxObject; }
void SetInstrumentBoxInEnvironment(bool inEnvironment) { boxInEnvironment = inEnvironment; }

void OpenClickWindow() {
  // An open window is filled again, so there is one click window at most.
  if (clickWindow && host::IsWindow(clickWindow)) {
    ClickWindowContent(0, 0);
    return;
  }
  // The handle must be stored before the content is drawn, because ClickWindowContent closes the
  // window through it when there is no click object.
  clickWindow = host::CreateWindowExA(host::WS_EX_TOOLWINDOW, "Dialog", Text(MakeTextID('G', "H8")).Get(),
                                      host::WS_POPUP | host::WS_CAPTION | host::WS_SYSMENU | host::WS_VISIBLE, 90,
                                      90, 130, 220, FrameWindow(), 0, 0, 0);
  ClickWindowContent(0, 0);
}

void ClickWindowContent(int x, int y) {
  host::Addr32 click = UsedObject(kObjectMidiClick, kClickBytes);
  if (click && EnvObjectRef(click).Type() == kBoxTypeClick) {
    // Makes the shared callback act on the click object instead of the one in the instrument box.
    boxObject = kObjectMidiClick;
    char title[kObjectNameBytes] = {};
    std::memcpy(title, EnvObjectRef(click).NameField() + 1, kObjectNameBytes - 1);
    EditorWindowHooksTable().drawParameterBox(x, y, title, ClickBoxRows(), host::HostPtr(click), InstrumentBoxChanged);
    return;
  }
  Alert(1, "[1][No Click Object found!|Please Open Song first][Exit]");
  if (clickWindow && host::IsWindow(clickWindow)) host::DestroyWindow(clickWindow);
  // Cleared so that the next OpenClickWindow creates a new window.
  clickWindow = 0;
}

host::HWND ClickWindow() { return clickWindow && host::IsWindow(clickWindow) ? clickWindow : 0; }

}  // namespace orvandel
