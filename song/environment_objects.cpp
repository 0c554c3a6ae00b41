/*
 * Creates records in the song's object list and fills them with usable defaults.
 * AllocEnvironmentObject settles number, cable and size, obtains a slot and a zeroed item, then
 * hands it to InitObject, which copies a type-table row and calls the initialiser for types 0, 5
 * and 9. The cable is written last, behind the fixed part. The record's size must be set before
 * InitObject runs, because the mapped initialiser reads it. Module-level variables hold the
 * user-interface state; the current layer and the selected mapped key feed creation and
 * initialisation.
 */
#include "song/environment_objects.h"

#include <algorithm>
#include <cstring>

#include "platform/alerts.h"
#include "song/drum_map_defaults.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Fills the type numbers that have no row of their own, so creating one still gives a 74-byte
// fixed part and no cable. Types 4 and 5 use this row too, but AllocEnvironmentObject gives them
// larger records.
constexpr EnvObjectType kNoOutputRow = {74, 0, 0, false, 7, 10, 1, 1, " No Output"};
constexpr EnvObjectType kEmptyRow = {74, 0, 0, false, 7, 10, 1, 1, ""};

// Indexed by type number, so position matters: the rows with their own names sit at 0, 9, 10, 13,
// 14, 17 and 21, and the type cases in AllocEnvironmentObject and InitObject rely on that.
constexpr EnvObjectType kTypes[kObjectTypeCount] = {
    {132, 2, 0, true, 7, 10, 25, 16, " (Instrument) "},
    kNoOutputRow, kNoOutputRow, kNoOutputRow, kNoOutputRow, kNoOutputRow, kNoOutputRow, kNoOutputRow, kNoOutputRow,
    {140, 312, 0, true, 90, 10, 25, 16, " (MIDI Click) "},
    {76, 317, 0, true, 7, 10, 25, 16, " (Delay Line) "},
    kNoOutputRow, kNoOutputRow,
    {82, 323, 0, true, 40, 10, 25, 16, " (Physical Input) "},
    {74, 324, 0, false, 80, 10, 25, 16, " (Sequencer Input) "},
    kNoOutputRow, kNoOutputRow,
    {126, 322, 0, false, 7, 10, 25, 16, " (Audio Object)"},
    kNoOutputRow, kNoOutputRow, kNoOutputRow,
    {126, 322, 0, false, 7, 10, 25, 16, " Waveplayer"},
    kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
};

constexpr int kDefaultLayer = 5;
// The largest record: the size field is 16 bits.
constexpr int32_t kMaxObjectSize = 0xFFFF;

int currentInstrument = -1;
bool objectBoxSending = false;
int selectedMappedKey = -1;
int environmentLayer = kDefaultLayer;

// One entry for each key from 27 to 87, hence 61; key 36 gives index 9, "KICK 1". The strings are
// not padded here, SetRowName does that.
const char* const kDrumNames[61] = {
    "HIGH Q", "SLAP", "SCRAPUSH", "SCRAPULL", "STICKS", "SQ CLICK", "METROCLICK", "METROBELL", "KICK 2",
    "KICK 1", "SIDESTICK", "SD 1", "HANDCLAP", "SD 2", "Low TOM 2", "Closed HH", "Low TOM 1", "PED HH",
    "Mid TOM 2", "Open HH", "Mid TOM 1", "High TOM 2", "CRASH 1", "High TOM 1", "RIDE 1", "CHINA",
    "RIDE BELL", "TAMB.", "SPLASH", "COWBELL", "CRASH 2", "VIBRA", "RIDE 2", "H BONGO", "L BONGO",
    "MH CONGA", "OH CONGA", "L CONGA", "H TIMB", "L TIMB", "H AGOGO", "L AGOGO", "CABASA", "MARACAS",
    "SH WHISTLE", "LL WHISTLE", "S GUIRO", "L GUIRO", "CLAVES", "H WOODBLO", "L WOODBLO", "M CUICA",
    "O CUICA", "M TRIANGL", "O TRIANGL", "SHAKER", "JINGLEB.", "BELLTREE", "CASTANET", "M SURDO", "O SURDO",
};
constexpr int kFirstDrumKey = 27;
constexpr int kLastDrumKey = 87;

const char* const kNoteLetters[12] = {" C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B"};

// The first free object number from 64 on, or the list's size (a new slot).
int32_t FirstFreeNumber(SongPtr song) {
  // Slots are 4 bytes wide, so offsets double as object numbers. A slot counts as free when it
  // holds the song's null object or the same item as slot 0.
  uint32_t size = ListSize(kEnvObjectList);
  Ptr32 start = ListStart(song, kEnvObjectList);
  Ptr32 zero = GetSongItem(song, kEnvObjectList, 0);
  for (uint32_t off = kFirstFreeObjectNumber; off < size; off += 4) {
    Ptr32 v = ListSlotRef(start + off).Item();
    if (v == NullObjectOf(song) || v == zero) return static_cast<int32_t>(off);
  }
  // The number returned here may lie outside the list, so the caller must run EnsureListSlot
  // before using it.
  return static_cast<int32_t>(size < kFirstFreeObjectNumber ? kFirstFreeObjectNumber : size);
}

bool SlotInUse(int32_t number) { return GetObjectSlotState(number) == 0; }

// Writes a key row's 10-character name, blank-padded, and its terminator.
void SetRowName(KeyRowRef row, const char* text) {
  uint8_t* field = row.NameField();
  std::memset(field, ' ', kKeyRowNameBytes - 1);
  // The copy stops before the last byte of the field, so a longer text is cut and the terminator
  // still fits.
  std::memcpy(field, text, std::min<size_t>(std::strlen(text), kKeyRowNameBytes - 1));
  field[kKeyRowNameBytes - 1] = 0;
}

void InitKeyRow(KeyRowRef row, int key, uint32_t mask, bool whole) {
  // A partial init leaves unused rows alone; only a whole init writes them.
  if (!whole && !row.InUse()) return;
  if (mask & 0x04) row.SetOutputKey(static_cast<uint8_t>(key));
  if (mask & 0x08) row.SetByte1(0);
  if (mask & 0x10) row.SetByte2(255);
  if (mask & 0x20) row.SetByte3(0);
  if (mask & 0x40) {
    row.ClearBytes5to7();
    row.SetByte8(255);
  }
  // Bit 1 wins over bit 0. A whole init has both set, so keys 27 to 87 get drum names and the
  // others fall back to note names.
  if (mask & 0x02) {
    const char* drum = DrumName(key);
    SetRowName(row, drum ? drum : NoteName(key));
  } else if (mask & 0x01) {
    SetRowName(row, NoteName(key));
  }
}

}  // namespace

const EnvObjectType& ObjectType(int type) { return kTypes[type >= 0 && type < kObjectTypeCount ? type : 0]; }

// Builds both octave numberings on the first call and then returns pointers into the static table,
// so callers must not free them. Key 60 gives 60 / 12 - 2 = 3, so " C3 ", or " C4 " when shifted;
// key 0 gives " C-2". Keys outside 0..127 are clamped.
const char* NoteName(int key, bool shiftedOctave) {
  static char names[2][128][5];
  static bool made = false;
  if (!made) {
    for (int s = 0; s < 2; ++s) {
      for (int k = 0; k < 128; ++k) {
        int octave = k / 12 - 2 + s;
        char* n = names[s][k];
        n[0] = kNoteLetters[k % 12][0];
        n[1] = kNoteLetters[k % 12][1];
        if (octave < 0) {
          n[2] = '-';
          n[3] = static_cast<char>('0' - octave);
        } else {
          n[2] = static_cast<char>('0' + octave);
          n[3] = ' ';
        }
        n[4] = 0;
      }
    }
    made = true;
  }
  return names[shiftedOctave ? 1 : 0][std::clamp(key, 0, 127)];
}

const char* DrumName(int key) {
  if (key < kFirstDrumKey || key > kLastDrumKey) return nullptr;
  return kDrumNames[key - kFirstDrumKey];
}

void InitObject(host::Addr32 address, int type, int layer, const char* name) {
  const EnvObjectType& row = ObjectType(type);
  EnvObjectRef object(address);
  object.SetType(static_cast<uint8_t>(type));
  object.SetFixedSize(row.size);
  object.SetNoTranspose(row.rowByte);
  object.SetX(row.x);
  object.SetY(row.y);
  object.SetWidth(row.w);
  object.SetHeight(row.h);
  object.SetLayer(static_cast<int16_t>(layer));
  int16_t icon = row.icon;
  // The sign only carries a flag: it is moved into the object flags and the icon is stored as a
  // positive number.
  if (icon < 0) {
    object.SetObjectFlags(object.ObjectFlags() | kObjectFlagNegativeIcon);
    icon = static_cast<int16_t>(-icon);
  }
  object.SetIcon(icon);
  object.SetWord18(-1);
  if (!name) name = row.name;
  // A leading blank is the flag character, not part of the text, so it is passed separately and
  // skipped: " Waveplayer" is stored as "Waveplayer".
  object.SetName(' ', name[0] == ' ' ? name + 1 : name);
  if (type == 0) InitInstrument(address);
  if (type == 5) InitMappedInstrument(address, -1);
  if (type == 9) InitClick(address);
}

void InitInstrument(host::Addr32 object) {
  InstrumentPartRef part(object);
  static constexpr uint8_t kNeutralParameters[6] = {0, 0, 0x06, 0x86, 0, 0};
  for (uint32_t k = 0; k < 6; ++k) part.SetParameter(k, kNeutralParameters[k]);
  part.SetKeyLow(0);
  part.SetKeyHigh(127);
  // 228 is 100 + 128 and 192 below is 64 + 128: the value sits in the low seven bits and the top
  // bit marks it as not sent.
  part.SetVolume(228);  // 100, not sent
  part.SetPan(192);     // 64, not sent
  part.SetProgram(0x8000);
  part.SetVelocityLow(0);
  part.SetVelocityHigh(127);
  // Each row keeps its value in the high byte, hence the shifts by 8.
  static constexpr uint16_t kRows[kInstrumentControllerRowCount] = {100 << 8, 64 << 8, 0, 0, 64 << 8, 0, 0};
  for (uint32_t i = 0; i < kInstrumentControllerRowCount; ++i) part.SetControllerRow(i, kRows[i]);
}

// Writes three click events of falling velocity and length, all on key 37. The record's size is
// not tested here, so it must already hold every event.
void InitClick(host::Addr32 object) {
  struct ClickDefault {
    uint32_t word;
    uint8_t velocity;
    int32_t length;
  };
  static constexpr ClickDefault kClicks[kClickEventCount] = {
      {0x99, 112, 122880}, {0x99, 88, 61440}, {0x80000099u, 52, 20480}};
  ClickPartRef part(object);
  for (uint32_t i = 0; i < kClickEventCount; ++i) {
    ClickEventRef click = part.Click(i);
    click.SetWord(kClicks[i].word);
    click.SetVelocity(kClicks[i].velocity);
    click.SetKey(37);
    click.SetLengthCell(MakeNoteLengthCell(kClicks[i].length, kNoReleaseVelocity));
  }
}

void InitMappedInstrument(host::Addr32 object, int what) {
  EnvObjectRef common(object);
  if (common.Size() < kMappedInstrumentMinSize) return;  // not a whole mapped record
  bool whole = what < 0;
  // `what` is a bit number: 3 gives mask 0x08, which resets only byte 1 of the rows. Numbers from
  // 8 up give an empty mask and change nothing.
  uint32_t mask = whole ? 0xFFu : (what < 8 ? 1u << what : 0u);
  if (!mask) return;
  if (whole) {
    InstrumentPartRef part(object);
    part.SetVolume(255);
    part.SetPan(192);
    part.SetProgram(0x8000);
    // The mixer values lie behind the key rows, so they are written only when the record is long
    // enough to have them.
    if (common.Size() > kMappedMixerRecordSize) {
      MappedPartRef mapped(object);
      mapped.SetMixerValue(0, 100 << 8);
      mapped.SetMixerValue(1, 64 << 8);
      mapped.SetMixerValue(2, 64 << 8);
    }
  }
  MappedPartRef mapped(object);
  // A selected key narrows a partial init to its row. A selection outside 0..127 means no
  // selection, and a whole init ignores it.
  int only = !whole && selectedMappedKey >= 0 && selectedMappedKey < 128 ? selectedMappedKey : -1;
  for (int key = 0; key < 128; ++key) {
    if (only >= 0 && key != only) continue;
    InitKeyRow(mapped.Row(static_cast<uint32_t>(key)), key, mask, whole);
  }
  if (mask & 0x02) InitDrumMapDefaults(object);
}

host::Addr32 GetObjectTable(host::Addr32* end) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) {
    if (end) *end = 0;
    return 0;
  }
  if (end) *end = ListEnd(song, kEnvObjectList);
  return ListStart(song, kEnvObjectList);
}

int GetObjectSlotState(int32_t number) {
  // Negative or misaligned numbers are answered as beyond the list, before the list is consulted.
  if (number < 0 || (number & 3) != 0) return kSlotBeyond;
  int state = CurSeqEmpty(kEnvObjectList, number);
  // An item with no events still occupies its slot, so both states are reported as used.
  return state == kSlotHasEvents || state == kSlotEmpty ? 0 : state;
}

host::Addr32 AllocObjectItem(host::Addr32 slot, int32_t size) {
  if (!slot || size <= 0 || size > kMaxObjectSize) return 0;
  dirty();
  int r = GrowOrCreateSequence(slot, size);
  // The edit is ended before the result is tested, so a failed allocation ends it as well.
  EndSongEdit();
  if (r != 1) return 0;
  // The address is read from the slot after the allocation, since growing may move song memory.
  return ListSlotRef(slot).Item();
}

host::Addr32 AllocEnvironmentObject(int type, int cableDestination, int wantedNumber, int size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  int layer = environmentLayer;
  if (type < 0 || type >= kObjectTypeCount) {
    AlertUnlessQuiet(1, "[3][Unknown Instrument Type][ABORT]");
    type = 0;
  }
  const EnvObjectType& row = ObjectType(type);
  // The number: the fixed numbers of the singletons when any is wanted.
  int32_t number = wantedNumber;
  switch (type) {
    case 1:
      // While slot 4 is free this type takes it, even if the caller wanted another number.
      if (!SlotInUse(kObjectFirstPort)) number = kObjectFirstPort;
      break;
    case 9:
      if (number < 0) number = kObjectMidiClick;
      break;
    case 13:
      if (number < 0) number = kObjectPhysicalInput;
      // Overrides the caller's destination, but the cable is still made only if the sequencer
      // input object exists.
      cableDestination = kObjectSequencerInput;
      break;
    case 14:
      if (number < 0) number = kObjectSequencerInput;
      break;
    case 16:
      if (number < 0 && !SlotInUse(kObjectType16)) number = kObjectType16;
      break;
    case 21:
      if (number < 0) number = kObjectWaveplayer;
      break;
    default:
      break;
  }
  // The cable: only to an existing object, and only for types that keep one.
  int32_t cable = kNoCable;
  if (row.defaultCable && cableDestination >= 0 && SlotInUse(cableDestination)) cable = cableDestination;
  // The size: at least what the initialisers write.
  int32_t fixed = row.size;
  // The table row for type 5 covers only 74 bytes, while InitMappedInstrument returns without
  // writing below 82 + 128 * 32 = 4178.
  if (type == 5) fixed = kMappedInstrumentMinSize;
  int32_t bytes = 0;
  if (size > 0) {
    // A requested size can only enlarge the record. For type 0 with a cable the minimum is 132 + 4
    // = 136, so a request for 100 yields 136.
    bytes = std::max<int32_t>(size, fixed + (cable >= 0 ? 4 : 0));
  } else if (type == 4) {
    bytes = row.size + 68;
  } else {
    bytes = fixed + (cable >= 0 ? 4 : 0);
  }
  if (bytes > kMaxObjectSize) bytes = kMaxObjectSize;
  // The slot.
  bool remembered = false;
  int16_t x = 0, y = 0, w = 0, h = 0;
  if (number >= 0) {
    if ((number & 3) != 0 || EnsureListSlot(kEnvObjectList, number) != 0) {
      AlertUnlessQuiet(1, "[1][Couldn't create|desired Object Number][Exit]");
      return 0;
    }
    // Object 0 is never deleted here, nor is its geometry remembered.
    if (SlotInUse(number) && number != kObjectNoOutput) {
      EnvObjectRef old(GetEnvObject(number));
      // Geometry is taken only from a record long enough to contain it, and copied to locals
      // because the old item is deleted next.
      if (old && old.Size() >= EnvObjectRef::kBytesThroughColorIndex) {
        x = old.X();
        y = old.Y();
        w = old.Width();
        h = old.Height();
        remembered = true;
      }
      seqdelete(kEnvObjectList, number);
    }
  } else {
    number = FirstFreeNumber(song);
    if (EnsureListSlot(kEnvObjectList, number) != 0) {
      AlertUnlessQuiet(1, "[3][No Memory for|Instrument][ABORT]");
      return 0;
    }
  }
  // Looked up only now, because the steps above may have extended the list or deleted an item.
  Ptr32 slot = SongListSlot(song, kEnvObjectList, number);
  Ptr32 object = AllocObjectItem(slot, bytes);
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, static_cast<uint32_t>(bytes))) {
    AlertUnlessQuiet(1, "[3][No Memory for|Instrument][ABORT]");
    return 0;
  }
  std::memset(host::HostPtr(object), 0, static_cast<size_t>(bytes));
  // Must precede InitObject: on a zeroed size InitMappedInstrument would return early and leave
  // the key rows blank.
  EnvObjectRef(object).SetSize(static_cast<uint16_t>(bytes));
  InitObject(object, type, layer, row.name);
  EnvObjectRef common(object);
  common.SetFixedSize(static_cast<int16_t>(bytes - (cable >= 0 ? 4 : 0)));
  // Brings the fixed part back to the table's size when a larger record was requested. Type 0 with
  // 200 bytes and a cable goes from 196 to 132, and the cable then lands at offset 132. Types 4
  // and 5 keep their extended size and have no cable.
  if (type != 5 && type != 4) common.SetFixedSize(std::min<int16_t>(common.FixedSize(), row.size));
  // Comes after InitObject, which has just written the table's default geometry.
  if (remembered) {
    common.SetX(x);
    common.SetY(y);
    common.SetWidth(w);
    common.SetHeight(h);
  }
  if (cable >= 0) {
    EnvCableRef(object + static_cast<uint32_t>(common.FixedSize())).Set(static_cast<int16_t>(cable));
  }
  return slot;
}

host::Addr32 GetSongSettingsBlock(int which) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 item = GetSongItem(song, kGlobalObjectList, which != 0 ? 4 : 0);
  // Four bytes must lie inside the song block: the 2-byte header and the first two data bytes.
  // Callers reading further must check the length themselves.
  if (!item || item == NullObjectOf(song) || !InSongBlock(song, item, 4)) return 0;
  return item + 2;
}

int NoObjectHook() { return 0; }

int SelectedMappedKey() { return selectedMappedKey; }
// Stored unchecked; InitMappedInstrument does the range test.
void SetSelectedMappedKey(int key) { selectedMappedKey = key; }
int CurrentEnvironmentLayer() { return environmentLayer; }
// Takes effect for objects created afterwards; existing ones keep their layer. InitObject narrows
// the value to 16 bits.
void SetCurrentEnvironmentLayer(int layer) { environmentLayer = layer; }

bool ObjectBoxSending() { return objectBoxSending; }
void SetObjectBoxSending(bool sending) { objectBoxSending = sending; }

int CurrentInstrumentNumber() { return currentInstrument; }
void SetCurrentInstrumentNumber(int number) { currentInstrument = number; }

}  // namespace orvandel
