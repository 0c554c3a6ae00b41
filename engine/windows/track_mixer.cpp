/*
 * Keeps a mixer area inside the instrument objects that a folder's tracks play, sends its values
 * as MIDI messages and lays out and draws the track mixer window. A change by the user goes
 * through SetTrackMixerValue, which stores it in the area, and then TrackMixerValueChanged, which
 * sends it and copies program, volume and pan to the instrument's own part. For redrawing, the
 * area's change word names the parts that changed, and WalkTrackStrips in update mode passes them
 * to DrawTrackStrip. Drawing takes its boxes, message words and redraw bits from TrackStripFields.
 * Objects are known by number, and the address is looked up again after an insertion, which may
 * move them.
 */
#include "engine/windows/track_mixer.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine_commands.h"
#include "engine/mixer_messages.h"
#include "engine/mixer_tables.h"
#include "engine/patch_names.h"
#include "engine/recording.h"
#include "engine/windows/environment_object_lists.h"
#include "engine/windows/instrument_box.h"
#include "engine/windows/mixer_controller_names.h"
#include "engine/windows/track_flag.h"
#include "engine/windows/track_mixer_master.h"
#include "forms/bitmap_skins.h"
#include "forms/mouse_input.h"
#include "forms/skin_elements.h"
#include "forms/small_icons.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/knob_drawing.h"
#include "platform/port_colours.h"
#include "platform/widget_rendering.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"

namespace orvandel {
namespace {

constexpr uint8_t kTypeInstrument = 0;
constexpr uint8_t kTypeMapped = 5;
constexpr uint8_t kTypeSamplePlayer = 21;
// The sample player's byte whose bits 0 and 1 ask for its pan and volume
// to be redrawn.
constexpr uint8_t kTypeBankMode = 18;
constexpr uint8_t kFlagBit6 = 0x40;
// An object number, not a type: the one type 3 object that gets a strip, and the one whose double
// click leads to another folder.
constexpr int32_t kFolderObject = 16;
constexpr int kStripWidthInstrument = 52;
constexpr int kStripWidthType17 = 40;
constexpr int kStripWidthOther = 32;
// Steps the activity light stays lit, one for each blink: 4, 3, 2, 1, then dark at 0.
constexpr uint8_t kLightCountdown = 4;
// The strip's head: the track number, the icon box and the name; the
// controls start below it.
constexpr int kStripHeadHeight = 54;
constexpr int kIconBoxTop = 16;
constexpr int kIconBoxWidth = kSmallIconWidth + 4;
constexpr int kIconBoxHeight = kSmallIconHeight + 4;
constexpr uint16_t kViewNoProgram = 0x0800;  // no program and bank rows; the track's instrument name
// The track's switch below the fader, drawn only in full draws (no change
// word bit asks for it).
constexpr int kSwitchHeight = 14;
constexpr int kSwitchFromBottom = 30;  // its top above the strip's bottom
constexpr uint32_t kSwitchRedraw = 0x4000;

// Set when an area has something to show and cleared by TakeTrackMixerRedrawMark, so each mark is
// reported once.
bool redrawMark = false;

// An object of the current song that lies whole inside it, 0 when none.
host::Addr32 Object(int32_t number) {
  SongPtr song = CurrentSong();
  // Object numbers are offsets into a list of 4-byte entries: 0, 4 and 8 are the first three, and
  // a number with a low bit set names none.
  if (!IsSong(song) || number < 0 || (number & 3)) return 0;
  host::Addr32 o = GetSongItem(song, kEnvObjectList, number);
  if (!o || o == NullObjectOf(song) || !InSongBlock(song, o, kObjectTypePart)) return 0;
  // The line above made sure that the common head lies in the song, so the size can be read here;
  // then the whole length it claims is checked.
  if (EnvObjectRef(o).Size() < kObjectTypePart || !InSongBlock(song, o, EnvObjectRef(o).Size())) return 0;
  return o;
}

// The type is the low five bits, so a byte of 0x25 is type 5.
uint8_t TypeOf(host::Addr32 object) { return EnvObjectRef(object).Type() & 0x1F; }
bool InstrumentLike(uint8_t type) { return type == kTypeInstrument || type == kTypeMapped; }

// Any type but the mapped one gets the instrument's offset, so callers test InstrumentLike first.
uint32_t AreaOffset(uint8_t type) { return type == kTypeMapped ? kMappedMixerArea : kInstrumentMixerArea; }

// The first cable's destination of an object, -1 when it has none.
int32_t FirstCable(host::Addr32 object) {
  EnvObjectRef o(object);
  int32_t fixed = o.FixedSize();
  // The cables follow the fixed part. A fixed size that does not cover the common head, or leaves
  // no room for a whole cable, counts as no cable.
  if (fixed < static_cast<int32_t>(kObjectTypePart) || static_cast<uint32_t>(fixed) + kCableBytes > o.Size()) return -1;
  int16_t d = EnvCableRef(object + static_cast<uint32_t>(fixed)).Destination();
  // A negative destination or one that is no multiple of 4 cannot be an object number.
  return d >= 0 && !(d & 3) ? d : -1;
}

void Mark() { redrawMark = true; }

// Every object of the current song that has a mixer area.
template <class F>
void ForEachAreaOfSong(F f) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  host::Addr32 start = ListStart(song, kEnvObjectList);
  host::Addr32 end = ListEnd(song, kEnvObjectList);
  if (!start || end <= start) return;
  // The list's bounds were taken once before the loop, so the callback must not add or remove
  // objects.
  for (int32_t n = 0; static_cast<uint32_t>(n) < end - start; n += 4) {
    host::Addr32 o = Object(n);
    if (!o) continue;
    host::Addr32 area = MixerAreaOf(o);
    if (area) f(n, o, MixerAreaRef(area));
  }
}

}  // namespace

// The address of an object's mixer area, or 0 when it has none or does not lie whole in the song.
// Callers use the 0 as the test for an object without mixer controls.
host::Addr32 MixerAreaOf(host::Addr32 object) {
  SongPtr song = CurrentSong();
  if (!object || !IsSong(song) || !InSongBlock(song, object, kObjectTypePart)) return 0;
  uint8_t type = TypeOf(object);
  if (!InstrumentLike(type)) return 0;
  uint32_t offset = AreaOffset(type);
  int32_t fixed = EnvObjectRef(object).FixedSize();
  // The fixed size tells whether the area is there: EnsureMixerAreas raises it by exactly
  // kMixerAreaBytes when it inserts one.
  if (fixed < static_cast<int32_t>(offset + kMixerAreaBytes)) return 0;
  if (!InSongBlock(song, object, offset + kMixerAreaBytes)) return 0;
  return object + offset;
}

void SetTrackMixerControllers() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  // A zero in the first row means that the rows are not set yet; any other number leaves all of
  // them as the song has them.
  if (h.MixerController(0) != 0) return;
  for (int i = 0; i < kTrackMixerRows; ++i) h.SetMixerController(static_cast<uint32_t>(i), kTrackMixerDefaultControllers[i]);
}

// Inserts a mixer area into each instrument of the folder that lacks one, fills it from the
// instrument's own volume, pan and program, and answers how many were added.
int EnsureMixerAreas(int32_t folder) {
  int added = 0;
  int32_t tracks = GetTrackCount(folder);
  for (int32_t t = 1; t <= tracks; ++t) {
    int16_t number = GetTrackInstrument(t, folder);
    host::Addr32 o = Object(number);
    // Tracks that share an instrument are harmless here: the second one finds the area the first
    // one made.
    if (!o || MixerAreaOf(o)) continue;
    uint8_t type = TypeOf(o);
    if (!InstrumentLike(type)) continue;
    uint32_t offset = AreaOffset(type);
    // Only a record whose fixed part ends where the area begins can take it.
    if (EnvObjectRef(o).FixedSize() != static_cast<int32_t>(offset)) continue;
    // The size is kept in 16 bits, so an object that would grow past 65535 bytes stays without an
    // area.
    if (EnvObjectRef(o).Size() + kMixerAreaBytes > 0xFFFF) continue;
    dirty();
    int failed = ins(o + offset, static_cast<int32_t>(kMixerAreaBytes));
    if (failed == 0) {
      o = Object(number);  // the insertion may have moved the object
      EnvObjectRef object(o);
      // Both sizes grow together, because the bytes went in at the end of the fixed part. The
      // cables now lie behind the area, and FirstCable finds them through the fixed size.
      object.SetSize(static_cast<uint16_t>(object.Size() + kMixerAreaBytes));
      object.SetFixedSize(static_cast<int16_t>(offset + kMixerAreaBytes));
      std::fill_n(host::HostPtr(o + offset), kMixerAreaBytes, 0);
      MixerAreaRef area(o + offset);
      InstrumentPartRef part(o);
      // A row keeps its value in the high byte: a volume of 100 (0x64) is stored as 0x6400. Bit 7
      // of the instrument's byte is not part of the value.
      area.SetRow(0, static_cast<uint16_t>((part.Volume() & 0x7F) << 8));
      area.SetRow(1, static_cast<uint16_t>((part.Pan() & 0x7F) << 8));
      // 64 in the high byte, the middle of 0..127.
      area.SetRow(4, 0x4000);
      area.SetProgram(static_cast<uint8_t>(part.Program()));
      ++added;
    }
    // Reached after a failed insertion too, so each dirty() is followed by its EndSongEdit.
    EndSongEdit();
  }
  SetTrackMixerControllers();
  return added;
}

// Answers 0 when both bank bytes are in use and 1 or 2 when the MSB is left out of the strip and
// of the state that is sent. The answer comes from the first object along the cables that decides
// it.
int BankMode(int32_t objectNumber) {
  int32_t number = objectNumber;
  // At most three objects are looked at, the given one included, so cables that form a loop cannot
  // hold the search.
  for (int step = 0; step < 3 && number >= 0; ++step) {
    host::Addr32 o = Object(number);
    if (!o) return 0;
    EnvObjectRef object(o);
    uint8_t type = TypeOf(o);
    if (type == kTypeBankMode) {
      if (object.Size() < Type18PartRef::kBytesThroughBankMode) return 0;
      uint8_t mode = Type18PartRef(o).BankMode();
      // 255 leaves the decision to the object's own flag.
      if (mode == 255) return (object.ObjectFlags() & kFlagBit6) ? 2 : 0;
      return mode != 0 ? 1 : 0;
    }
    // The instrument's own flag is tested before its cable is followed, so it wins over an object
    // further on.
    if (InstrumentLike(type) && (object.ObjectFlags() & kFlagBit6)) return 2;
    number = FirstCable(o);
  }
  return 0;
}

void SendTrackMixerMessage(int32_t objectNumber, uint8_t status, uint8_t data1, int32_t value) {
  if ((status & 0xF0) == 0xB0 && data1 > kLastPlainRowController) {
    // Extended controllers take 14 bits: 100 becomes 12800, while 127 is set to 16383 because 127
    // * 128 would stop at 16256, short of full scale.
    int32_t v14 = value >= 127 ? 16383 : std::max(value, 0) * 128;
    SendExtendedController(MixerTarget{objectNumber}, status, data1, v14);
    return;
  }
  SendMixerEvent(MixerTarget{objectNumber}, MixerChannelEvent(status, data1, static_cast<uint8_t>(std::clamp(value, 0, 127))));
}

// Sends the stored bank, program and rows of an instrument. Bits 0 and up of `skipMask` leave out
// the row of that number, and kSkipBank and kSkipProgram leave out the others.
void SendInstrumentMixerState(int32_t objectNumber, uint32_t skipMask) {
  host::Addr32 o = Object(objectNumber);
  host::Addr32 a = o ? MixerAreaOf(o) : 0;
  if (!a) return;
  int8_t channel = InstrumentPartRef(o).Channel();
  // A negative channel means that there is no channel to send on.
  if (channel < 0) return;
  uint8_t b = static_cast<uint8_t>(0xB0 | (channel & 0x0F));
  uint8_t c = static_cast<uint8_t>(0xC0 | (channel & 0x0F));
  // Values are read again before each send: a send may wait for the
  // engine, which writes the area.
  if (!(skipMask & kSkipBank)) {
    // The bank goes before the program, since in MIDI a bank select takes effect with the next
    // program change.
    SendTrackMixerMessage(objectNumber, b, 32, MixerAreaRef(a).BankLsb());
    if (BankMode(objectNumber) == 0) SendTrackMixerMessage(objectNumber, b, 0, MixerAreaRef(a).BankMsb());
  }
  // The program comes from the instrument's part, while bank and rows come from the area.
  if (!(skipMask & kSkipProgram)) SendTrackMixerMessage(objectNumber, c, 0, InstrumentPartRef(o).Program() & 0x7F);
  SongPtr song = CurrentSong();
  for (int i = 0; i < kTrackMixerRows; ++i) {
    if (skipMask & (1u << i)) continue;
    uint8_t controller = SongHeaderRef(song).MixerController(static_cast<uint32_t>(i));
    SendTrackMixerMessage(objectNumber, b, controller, MixerAreaRef(a).RowValue(i));
  }
}

// The value a Ctrl click puts back (TrackStripClick): 100 for volume, the middle for controllers
// shown about a centre, 0 for the rest.
int TrackControllerDefault(int controller) {
  if (controller == 7) return 100;
  if (controller == 8 || controller == 10 || (controller >= 71 && controller <= 74)) return 64;
  return 0;
}

// Sends a changed value and brings the instrument's own part in line. The area is not written
// here; SetTrackMixerValue has done that before calling.
int TrackMixerValueChanged(int32_t objectNumber, uint32_t fieldWord, int32_t value) {
  host::Addr32 o = Object(objectNumber);
  if (!o || !InstrumentLike(TypeOf(o))) return 0;
  uint8_t status = static_cast<uint8_t>(fieldWord);
  // The word carries the status in its low byte and the controller in bits 16 to 23: 0x000A00B2 is
  // controller 10 with status 0xB2.
  uint8_t controller = static_cast<uint8_t>(fieldWord >> 16);
  uint8_t kind = status & 0xF0;
  InstrumentPartRef part(o);
  if (kind == 0xC0) {
    uint16_t word = part.Program();
    // Bits 8 to 14 hold the instrument's bank and stay; only the program's seven bits are
    // replaced.
    part.SetProgram(static_cast<uint16_t>((word & 0x7F00) | (value & 0x7F)));
    SendTrackMixerMessage(objectNumber, status, 0, value);
    return 0;
  }
  if (kind != 0xB0) return 0;
  host::Addr32 a = MixerAreaOf(o);
  if ((controller == 0 || controller == 32) && a) {
    MixerAreaRef area(a);
    uint8_t c = static_cast<uint8_t>(0xC0 | (status & 0x0F));
    // With a bank mode only the byte that changed is sent. Otherwise both go out as a pair, read
    // from the area, which must therefore hold the new value already.
    if (BankMode(objectNumber) != 0) {
      SendTrackMixerMessage(objectNumber, status, controller, value);
    } else {
      SendTrackMixerMessage(objectNumber, status, 0, area.BankMsb());
      SendTrackMixerMessage(objectNumber, status, 32, area.BankLsb());
    }
    // The object is looked up again after the sends before it is used.
    o = Object(objectNumber);
    if (!o) return 0;
    InstrumentPartRef p(o);
    // The program is repeated because the new bank is heard only after a program change.
    SendTrackMixerMessage(objectNumber, c, 0, p.Program() & 0x7F);
    uint16_t word = p.Program();
    // Zero in these bits means that the instrument names no bank, and it stays so. Otherwise the
    // bank is stored plus one: LSB 5 is kept as 6.
    if (word & 0x7F00) {
      uint8_t bank = static_cast<uint8_t>((MixerAreaRef(MixerAreaOf(o)).BankLsb() + 1) & 0x7F);
      p.SetProgram(static_cast<uint16_t>((word & 0x80FF) | bank << 8));
    }
    return 0;
  }
  SendTrackMixerMessage(objectNumber, status, controller, value);
  o = Object(objectNumber);
  SongPtr song = CurrentSong();
  // While the song records, the instrument's own volume and pan keep their values; the message has
  // gone out by now.
  if (!o || !IsSong(song) || SongHeaderRef(song).Recording()) return 0;
  InstrumentPartRef p(o);
  // Bit 7 of the byte is not part of the volume and is carried over.
  if (controller == 7) p.SetVolume(static_cast<uint8_t>((p.Volume() & 0x80) | (value & 0x7F)));
  if (controller == 10) p.SetPan(static_cast<uint8_t>((p.Pan() & 0x80) | (value & 0x7F)));
  return 0;
}

namespace {

// Whether the sample player's object holds its pan, volume and redraw
// bytes (a short object from a song file has none of them).
bool SamplePlayerComplete(host::Addr32 o) { return EnvObjectRef(o).Size() >= SamplePlayerPartRef::kBytesThroughRedrawBits; }

// The sample player's pan (controller 10) or volume (controller 7): the
// 7-bit value into its byte, bit 7 kept, and its redraw bits set.
void SetSamplePlayerValue(host::Addr32 o, uint32_t fieldWord, int32_t value) {
  if (!SamplePlayerComplete(o)) return;
  const uint8_t controller = static_cast<uint8_t>(fieldWord >> 16);
  // The sample player takes no other controller, so anything else leaves it untouched.
  if (controller != 10 && controller != 7) return;
  const uint8_t v = static_cast<uint8_t>(std::clamp(value, 0, 127));
  SamplePlayerPartRef player(o);
  if (controller == 10) {
    player.SetPan(static_cast<uint8_t>((player.Pan() & 0x80) | v));
  } else {
    player.SetVolume(static_cast<uint8_t>((player.Volume() & 0x80) | v));
  }
  // Both bits are set whichever value changed; WalkTrackStrips clears them when it redraws the
  // strip.
  player.SetRedrawBits(static_cast<uint8_t>(player.RedrawBits() | 0x03));
}

}  // namespace

// Stores a value the user chose, clamped to 0..127, and has it sent. The sample player keeps its
// values in its own object and leaves early; any other object without an area is ignored.
void SetTrackMixerValue(int32_t objectNumber, uint32_t fieldWord, int32_t value) {
  host::Addr32 o = Object(objectNumber);
  if (o && TypeOf(o) == kTypeSamplePlayer) {
    SetSamplePlayerValue(o, fieldWord, value);
    return;
  }
  host::Addr32 a = o ? MixerAreaOf(o) : 0;
  if (!a) return;
  MixerAreaRef area(a);
  uint8_t status = static_cast<uint8_t>(fieldWord);
  uint8_t controller = static_cast<uint8_t>(fieldWord >> 16);
  uint8_t v = static_cast<uint8_t>(std::clamp(value, 0, 127));
  if ((status & 0xF0) == 0xC0) {
    area.SetProgram(v);
  } else if (controller == 0) {
    area.SetBankMsb(v);
  } else if (controller == 32) {
    area.SetBankLsb(v);
  } else if (fieldWord & kFieldSecondValue) {
    // An equaliser's frequency: the low byte of the row of its band.
    SongHeaderRef h(CurrentSong());
    // The row holds the band's gain controller, so the frequency's controller is turned back into
    // it to find the row.
    const uint8_t band = controller == EqFrequencyController(kEqLowController) ? kEqLowController : kEqHighController;
    for (int i = 0; i < kTrackMixerRows; ++i) {
      if (h.MixerController(static_cast<uint32_t>(i)) == band)
        area.SetRow(i, static_cast<uint16_t>((area.Row(i) & 0xFF00) | v));
    }
  } else {
    // An equaliser row keeps its frequency in the low byte.
    SongHeaderRef h(CurrentSong());
    // For an equaliser row only the gain changes: 80 put into 0x4020 gives 0x5020. Other rows get
    // a low byte of 0.
    const uint16_t kept = IsEqController(controller) ? 0x00FF : 0;
    // The loop does not stop at the first match, so two rows with the same controller stay equal.
    for (int i = 0; i < kTrackMixerRows; ++i) {
      if (h.MixerController(static_cast<uint32_t>(i)) == controller)
        area.SetRow(i, static_cast<uint16_t>(v << 8 | (area.Row(i) & kept)));
    }
  }
  // Comes last, because TrackMixerValueChanged reads the bank bytes back from the area.
  TrackMixerValueChanged(objectNumber, fieldWord & ~kFieldSecondValue, v);
}

// ---- The window ----

int TrackStripWidth(uint8_t type) {
  if (InstrumentLike(type) || type == kTypeSamplePlayer) return kStripWidthInstrument;
  if (type == 17) return kStripWidthType17;
  return kStripWidthOther;
}

// Lists the strips of a folder from left to right, with their places in the window. The list is
// built anew on each call, so it follows the tracks, the filter and the scroll position.
std::vector<TrackStrip> TrackStrips(const TrackMixerView& view) {
  std::vector<TrackStrip> strips;
  int32_t tracks = GetTrackCount(view.folder);
  std::vector<int32_t> visited;
  // From the last track to the first: each object is shown once, by the
  // last track that plays it.
  for (int32_t t = tracks; t >= 1; --t) {
    int16_t number = GetTrackInstrument(t, view.folder);
    host::Addr32 o = Object(number);
    if (!o) continue;
    if (std::find(visited.begin(), visited.end(), number) != visited.end()) continue;
    visited.push_back(number);
    uint8_t type = TypeOf(o);
    // Instruments are shown whatever the filter says. A type 3 object needs the number
    // kFolderObject and its own filter bit clear; other types need kFilterOtherTypes clear.
    bool shown = InstrumentLike(type) ||
                 (type == 3 ? number == kFolderObject && !(view.filter & kFilterObject16) : !(view.filter & kFilterOtherTypes));
    if (!shown) continue;
    strips.push_back(TrackStrip{t, number, type, 0, TrackStripWidth(type)});
  }
  // The search ran from the last track, so turning the list round puts the strips back into track
  // order.
  std::reverse(strips.begin(), strips.end());
  // Strips scrolled off to the left get an x before the first visible one; drawing clips them.
  int x = view.x + ((view.filter & kFilterNoLabels) ? 0 : kLabelColumnWidth) - view.scrollX;
  for (TrackStrip& s : strips) {
    s.x = x;
    x += s.width;
  }
  return strips;
}

// Runs over the strips in one of four modes. The two search modes answer the x of a strip or
// kNoStrip; drawing and updating answer how many strips were drawn.
int WalkTrackStrips(TrackMixerView& view, int mode, int32_t which) {
  std::vector<TrackStrip> strips = TrackStrips(view);
  if (mode == kWalkTrackX || mode == kWalkObjectX) {
    for (const TrackStrip& s : strips) {
      if ((mode == kWalkTrackX ? s.track : s.object) == which) return s.x;
    }
    return kNoStrip;
  }
  SongPtr song = CurrentSong();
  int32_t recordTrack = IsSong(song) && SongHeaderRef(song).RecordFolder() == view.folder
                            ? SongHeaderRef(song).RecordTrack()
                            : -1;
  int drawn = 0;
  // A strip scrolled under the label column is not drawn over it.
  SavedWalkClip keep;
  if (!(view.filter & kFilterNoLabels)) ClipLeft(view.x + kLabelColumnWidth);
  for (const TrackStrip& s : strips) {
    host::Addr32 o = Object(s.object);
    if (!o) continue;
    if (mode == kWalkDraw) {
      // Tracks count from 1, so 0 is free to mean every strip.
      if (which != 0 && s.track != which) continue;
      DrawTrackStrip(view, 0xFFFF, s.track == recordTrack, s);
      ++drawn;
      continue;
    }
    if (mode != kWalkUpdate) continue;
    if (InstrumentLike(s.type)) {
      host::Addr32 a = MixerAreaOf(o);
      if (!a) continue;
      MixerAreaRef area(a);
      if (area.ChangeWord() == 0) continue;
      // New changes gather in the low half while the high half holds the ones being redrawn. The
      // halves are shifted only when the high one is empty, so a second view walked before
      // UpdateTrackMixerFlags clears it still finds the same bits.
      if (area.High() == 0) area.SetHigh(area.TakeLow());
      Mark();
      uint16_t high = area.High();
      if (high != 0 && high != kAreaLightRedraw) {
        DrawTrackStrip(view, high, s.track == recordTrack, s);
        ++drawn;
      }
    } else if (s.type == kTypeSamplePlayer && SamplePlayerComplete(o)) {
      uint8_t bits = SamplePlayerPartRef(o).RedrawBits();
      if (bits & 0x03) {
        // The player's bits have no second half: the first view that draws the strip clears them.
        SamplePlayerPartRef(o).SetRedrawBits(static_cast<uint8_t>(bits & ~0x03));
        DrawTrackStrip(view, 0x03, s.track == recordTrack, s);
        ++drawn;
      }
    }
  }
  return drawn;
}

// Starts a new round for the areas with pending changes: the high half that the last walk redrew
// is cleared, and the activity light is started or moved one step on.
void UpdateTrackMixerFlags() {
  bool blink = Input().blinkPhase != 0;
  ForEachAreaOfSong([&](int32_t, host::Addr32, MixerAreaRef area) {
    uint32_t word = area.ChangeWord();
    if (word == 0) return;
    // Taken from the word read above, because the high half is cleared in the next step.
    bool reported = (word & (kAreaLightDark << 16)) != 0;
    area.SetHigh(0);
    uint8_t activity = area.Activity();
    // Bit 7 of the activity starts the light again, but only once its dark state has been through
    // the high half.
    if ((activity & 0x80) && reported) {
      area.SetActivity(kLightCountdown);
      area.OrLow(static_cast<uint16_t>(kAreaLightRedraw));
      Mark();
    } else if (blink && activity > 0 && activity <= kLightCountdown) {
      area.SetActivity(static_cast<uint8_t>(activity - 1));
      // The step from 1 to 0 asks for the dark light; the earlier steps ask for kAreaLightRedraw.
      area.OrLow(static_cast<uint16_t>(activity == 1 ? kAreaLightDark : kAreaLightRedraw));
      Mark();
    }
  });
}

bool TakeTrackMixerRedrawMark() {
  bool m = redrawMark;
  redrawMark = false;
  return m;
}

void ScrollToTrackStrip(TrackMixerView& view, int32_t track) {
  int x = WalkTrackStrips(view, kWalkTrackX, track);
  if (x == kNoStrip) {
    // An object shared by several tracks has one strip, under the last of them, so a track without
    // a strip is looked up by its object.
    int16_t object = GetTrackInstrument(track, view.folder);
    x = WalkTrackStrips(view, kWalkObjectX, object);
  }
  if (x == kNoStrip) return;
  int left = view.x + ((view.filter & kFilterNoLabels) ? 0 : kLabelColumnWidth);
  int right = left + view.visibleWidth;
  // A strip left of the view is brought to the left edge. One too far right is moved until its
  // left edge is 40 pixels inside: with the right edge at 500 and x at 520, scrollX grows by 60.
  if (x < left) view.scrollX -= left - x;
  else if (x > right - 40) view.scrollX += x - (right - 40);
  view.scrollX = std::max(view.scrollX, 0);
}

// Handles a press on a strip: it selects the track where the window allows it, and Ctrl alone puts
// a controller back to its default. The answer tells only about the selection, not about the
// reset.
bool TrackStripClick(TrackMixerView& view, int32_t track, int32_t objectNumber, uint32_t fieldWord, uint8_t modifiers,
                     bool windowAllowsWhileRecording) {
  SongPtr song = CurrentSong();
  bool recording = IsSong(song) && SongHeaderRef(song).Recording();
  // Outside recording the window's strip-select byte decides; a view
  // without a window record selects.
  const bool windowSelects = !IsEditorWindow(view.window) || EditorWindowRef(view.window).StripSelect() >= 0;
  bool select = recording ? windowAllowsWhileRecording : windowSelects;
  // As the track list selects it: without Ctrl the track's Launches too.
  if (select && EditorHooksTable().selectTrack) EditorHooksTable().selectTrack(track, view.folder, modifiers);
  constexpr uint8_t kCtrl = 0x08;
  constexpr uint8_t kModifierMask = 0x3C;
  uint8_t status = static_cast<uint8_t>(fieldWord);
  // The mask makes sure that no other modifier key is held with Ctrl.
  if ((modifiers & kModifierMask) == kCtrl && (status & 0xF0) == 0xB0) {
    uint8_t controller = static_cast<uint8_t>(fieldWord >> 16);
    // The bank bytes (controllers 0 and 32) are left out, so a Ctrl click does not reset them.
    if (controller != 0 && controller != 32) SetTrackMixerValue(objectNumber, fieldWord, TrackControllerDefault(controller));
  }
  return select;
}

// Moves the view to a folder that the shown folder launches, and answers whether it moved. The
// first selected Launch decides; with none selected, the first Launch does.
bool TrackStripDoubleClick(TrackMixerView& view, const TrackStrip& strip) {
  if (strip.object != kFolderObject) return false;
  Ptr32 header = GetSeqPtr(view.folder);
  if (!header || !SequenceRef(header).IsFolder()) return false;
  Ptr32 list = SequenceRef(header).Events();
  if (!list) return false;
  CellSpan span = ListSpan(list);
  int32_t first = -1, selected = -1;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsFolderLaunch(c)) continue;
    int32_t folder = LaunchRef(c).Sequence();
    if (first < 0) first = folder;
    if (EventCellRef(c).Data() & kSelectedBit) {
      selected = folder;
      break;
    }
  }
  int32_t shown = selected >= 0 ? selected : first;
  // Nothing happens without a Launch, or when it leads to the folder already shown.
  if (shown < 0 || shown == view.folder) return false;
  view.folder = shown;
  // The scroll position belonged to the other folder's strips.
  view.scrollX = 0;
  return true;
}

std::vector<TrackMixerLabel> TrackMixerLabelColumn(const TrackMixerView& view) {
  std::vector<TrackMixerLabel> labels;
  if (view.filter & kFilterNoLabels) return labels;
  SongPtr song = CurrentSong();
  // Each label stands beside its row of the strips (TrackStripFields): the
  // bank fields below the program field, the rows' knobs, pan, then the
  // fader.
  int y = view.y + kStripHeadHeight;
  // The step of height + 2 is the one TrackStripFields uses, 20 for a text row and 38 for a knob,
  // and has to change with it. The 16-pixel text is centred in its row, 10 pixels down for a
  // height of 36.
  auto label = [&](std::string text, int row, int height) {
    labels.push_back(TrackMixerLabel{std::move(text), row, view.x + 2, y + (height - 16) / 2, kLabelColumnWidth - 4, 16});
    y += height + 2;
  };
  if (!(view.viewFlags & kViewNoProgram)) {
    y += 20;  // the program field has no label
    label("Bank MSB (32)", -1, 18);
    label("Bank LSB (0)", -1, 18);
  }
  for (int row = 2; row < kTrackMixerRows; ++row) {
    // A hidden row takes no room, here as in the strips.
    if (view.viewFlags & (1u << row)) continue;
    const int number = IsSong(song) ? SongHeaderRef(song).MixerController(static_cast<uint32_t>(row)) : 0;
    std::string name = MixerControllerName(number);
    // A name of blanks only becomes empty: the first erase removes everything, and npos + 1 in the
    // next one is 0.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    label(std::move(name), row, 36);
  }
  // Bits 1 and 0 hide pan and volume, the rows that stand below the others.
  if (!(view.viewFlags & 0x02)) label("Pan", -1, 36);
  if (!(view.viewFlags & 0x01)) label("Volume", -1, 16);
  return labels;
}

std::vector<std::string> TrackMixerLabels(uint16_t viewFlags) {
  TrackMixerView view;
  view.viewFlags = viewFlags;
  view.filter = 0;
  std::vector<std::string> texts;
  for (TrackMixerLabel& l : TrackMixerLabelColumn(view)) texts.push_back(std::move(l.text));
  return texts;
}

void DrawTrackMixerLabels(const TrackMixerView& view) {
  constexpr uint16_t kErasedBox = 1;
  for (const TrackMixerLabel& l : TrackMixerLabelColumn(view)) {
    // A row's controller is a popup field; the others are plain texts.
    if (l.row >= 0) DrawLabelledBox(l.x, l.y, l.w, l.h, kErasedBox, 0, l.text.c_str());
    else DrawTextFitted(l.x, l.y, l.text.c_str(), l.w, 0);
  }
}

// Gives a row another controller and tells the caller how much to redraw. Rows 0 and 1 are
// refused, and setting the number the row already has changes nothing.
TrackRowRedraw SetTrackMixerRowController(int row, int number) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || row < 2 || row >= kTrackMixerRows || number < 0 || number >= kTrackRowControllers)
    return TrackRowRedraw::None;
  SongHeaderRef h(song);
  const int old = h.MixerController(static_cast<uint32_t>(row));
  if (old == number) return TrackRowRedraw::None;
  h.SetMixerController(static_cast<uint32_t>(row), static_cast<uint8_t>(number));
  // An equaliser row shows two fields where another row shows a knob, so a change to or from one
  // alters the strips; otherwise only the label differs.
  return IsEqController(old) || IsEqController(number) ? TrackRowRedraw::Window : TrackRowRedraw::Labels;
}

namespace {

// The track's switch: pressed while the track's flag mutes it.
void DrawTrackSwitch(const TrackMixerView& view, const TrackStrip& strip) {
  std::optional<TrackStripField> f = TrackSwitchField(view, strip);
  if (f) DrawSwitch(f->x, f->y, f->w, f->h, TrackFlag(view.folder, strip.track));
}

// The strip texture under a part of a strip: aligned to the view's scroll
// position (as the bevelled box of a walked window is to its window's), so
// that it moves with the strips and a part redrawn alone meets the texture
// around it without a seam.
void FillTrackStripTexture(const TrackMixerView& view, int x, int y, int w, int h) {
  // A strip narrower than its bevel leaves nothing to fill.
  if (w <= 0 || h <= 0) return;
  BitmapDrawModeScope mode(kDrawModeTexture);
  DrawBitmapTiled(&BackgroundTexture(0), x, y, w, h, view.scrollX, 0);
}

// The skin knob's arc element.
inline constexpr int kTrackKnobArc = 1;

}  // namespace

// Draws the parts of a strip that `flags` asks for. 0xFFFF stands for a full draw with background,
// number, icon and name; any other word redraws only the fields whose redraw bit it contains, over
// the background already there.
void DrawTrackStrip(const TrackMixerView& view, uint32_t flags, bool recordTrack, const TrackStrip& strip) {
  host::Addr32 o = Object(strip.object);
  if (!o) return;
  int x = strip.x, y = view.y, w = strip.width;
  // With the skins the strip lies on the texture and its knobs are the
  // skin knobs; with the skins off or below 8 bits the plain forms stay.
  const bool skins = UseBitmapSkins();
  if ((flags & 0xFFFF) == 0xFFFF) {
    if (!skins) {
      DrawBox(x, y, w, view.height, static_cast<uint16_t>(recordTrack ? 15 : 1));
      FrameBox(x, y, w, view.height);
    } else {
      // The bevel leaves the text colour at colour 15; the strip's texts
      // and the label column drawn at the next paint keep the port's own.
      PushTextRgb();
      if (recordTrack) {
        // The record track's highlight inside the bevel, in place of the
        // texture.
        DrawBevelFrame(SkinBox{x, y, w, view.height}, kBevelTableColours);
        DrawBox(x + 2, y + 2, w - 4, view.height - 4, 15);
      } else {
        DrawBevelFrame(SkinBox{x, y, w, view.height}, kBevelTableColours);
        FillTrackStripTexture(view, x + 2, y + 2, w - 4, view.height - 4);
      }
      PopTextRgb();
    }
    char number[8];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(strip.track));
    DrawTextFitted(x + 2, y + 1, number, w - 4, 1);
    // Wide strips show the object's icon (or colour patch) in a raised
    // box; narrow ones the bare patch or icon.
    const int iconX = x + (w - kSmallIconWidth) / 2;
    if (w >= kIconBoxWidth + 4) {
      const int boxX = x + (w - kIconBoxWidth) / 2;
      EraseBox(boxX, y + kIconBoxTop, kIconBoxWidth, kIconBoxHeight);
      DrawRaisedFrame(boxX, y + kIconBoxTop, kIconBoxWidth, kIconBoxHeight);
    }
    DrawObjectIcon(iconX, y + kIconBoxTop + 2, o);
    DrawTextFitted(x + 2, y + kIconBoxTop + kIconBoxHeight + 2, ObjectDisplayName(o), w - 4, 0);
  }
  // The sample player has no mixer area, so its two number fields are drawn here, without a switch
  // or a light.
  if (strip.type == kTypeSamplePlayer) {
    for (const TrackStripField& f : TrackStripFields(view, strip)) {
      if (!(flags & f.redraw)) continue;
      char t[8];
      std::snprintf(t, sizeof t, "%d", TrackFieldValue(strip.object, f));
      EraseBox(f.x, f.y, f.w, f.h);
      DrawTextFitted(f.x + 1, f.y + 1, t, f.w - 2, 0);
    }
    return;
  }
  host::Addr32 a = MixerAreaOf(o);
  if (!a) {
    // An object without an area still has its track's switch.
    if (flags & kSwitchRedraw) DrawTrackSwitch(view, strip);
    return;
  }
  MixerAreaRef area(a);
  for (const TrackStripField& f : TrackStripFields(view, strip)) {
    if (!(flags & f.redraw)) continue;
    const int v = TrackFieldValue(strip.object, f);
    if (f.kind == TrackFieldKind::Knob) {
      const int controller = static_cast<uint8_t>(f.fieldWord >> 16);
      ValueFormat format;
      format.maximum = 127;
      // Controllers shown about their centre print 64 as 0 further down.
      format.kind = controller == 10 || (controller >= 71 && controller <= 74) ? kFormatCentred : 0;
      if (skins) {
        FillTrackStripTexture(view, f.x, f.y, f.w, f.h);
        ControlField knob;
        knob.start = 0;
        knob.end = 127;
        // Of the field's 36 pixels the knob takes the upper 22; the rest is for the number below
        // it.
        DrawKnob(v, f.x, f.y, f.w, f.h - 14, kTrackKnobArc, &format, &knob);
      } else {
        FillControlBackground(f.x, f.y, f.w, f.h);
        DrawRoundKnob(f.x, f.y, f.w, f.h - 14, KnobAngle(v, 0, 127), false);
      }
      char t[8];
      std::snprintf(t, sizeof t, "%d", format.kind == kFormatCentred ? v - 64 : v);
      DrawTextFitted(f.x, f.y + f.h - 15, t, f.w, 1);
    } else if (f.kind == TrackFieldKind::Fader) {
      // The handle's offset runs against the value: at a height of 143 the travel is 127, so 127
      // stands at 0, 100 at 27 and 0 at the bottom, 127.
      const int travel = f.h - 16;
      DrawVerticalFader(f.x, f.y, f.w, f.h, (127 - v) * travel / 127);
    } else {
      char t[32];
      if (f.kind == TrackFieldKind::EqGain) {
        std::snprintf(t, sizeof t, "%+d", v - 64);  // the gain about its centre
      } else if (f.kind == TrackFieldKind::Program) {
        // The number, then as much of the program's name as fits.
        std::string name = GetProgramName(strip.object).text;
        name.erase(0, name.find_first_not_of(' '));
        // The buffer's size cuts a long name short.
        std::snprintf(t, sizeof t, "%d %s", v, name.c_str());
      } else {
        std::snprintf(t, sizeof t, "%d", v);
      }
      EraseBox(f.x, f.y, f.w, f.h);
      DrawTextFitted(f.x + 1, f.y + 1, t, f.w - 2, 0);
    }
  }
  if (flags & kSwitchRedraw) DrawTrackSwitch(view, strip);
  if (flags & (kAreaLightDark | kAreaLightRedraw)) {
    // An activity above the countdown, such as one with bit 7 set, is drawn dark until
    // UpdateTrackMixerFlags starts the countdown.
    bool lit = area.Activity() > 0 && area.Activity() <= kLightCountdown;
    DrawBox(x + w / 2 - 3, view.y + view.height - 10, 6, 6, static_cast<uint16_t>(lit ? 15 : 1));
  }
}

// Lays out the controls of a strip from top to bottom and gives each its box, the word its change
// sends and the bit that redraws it. An object without mixer data gives an empty list.
std::vector<TrackStripField> TrackStripFields(const TrackMixerView& view, const TrackStrip& strip) {
  std::vector<TrackStripField> fields;
  host::Addr32 o = Object(strip.object);
  // The object's present type is tested beside the strip's, since the strip may have been listed
  // before the object changed.
  if (o && strip.type == kTypeSamplePlayer && TypeOf(o) == kTypeSamplePlayer && SamplePlayerComplete(o)) {
    const int top = view.y + kStripHeadHeight;
    fields.push_back(TrackStripField{TrackFieldKind::SamplePan, 1, TrackFieldWord(0xB0, 10), 0x02, strip.x + 1, top + 10,
                                     strip.width - 2, 18});
    fields.push_back(TrackStripField{TrackFieldKind::SampleVolume, 0, TrackFieldWord(0xB0, 7), 0x01, strip.x + 1,
                                     top + 30, strip.width - 2, 18});
    return fields;
  }
  if (!o || !InstrumentLike(strip.type) || !MixerAreaOf(o)) return fields;
  const int8_t channel = InstrumentPartRef(o).Channel();
  // An instrument without a channel still gets its fields; their words carry channel 0.
  const uint8_t b = static_cast<uint8_t>(0xB0 | (channel < 0 ? 0 : channel & 0x0F));
  const uint8_t c = static_cast<uint8_t>(0xC0 | (channel < 0 ? 0 : channel & 0x0F));
  const int x = strip.x + 1, w = strip.width - 2;
  int row = view.y + kStripHeadHeight;
  // Each shown row keeps its place whether it is redrawn or not.
  auto text = [&](TrackFieldKind kind, uint32_t word, uint32_t redraw) {
    fields.push_back(TrackStripField{kind, -1, word, redraw, x, row, w, 18});
    row += 20;
  };
  // A controller row is 38 pixels high in either form, so the rows below stay in place when it
  // becomes an equaliser row.
  auto knob = [&](int r, uint8_t controller) {
    if (IsEqController(controller)) {
      // Two small fields in the knob's place: the band's gain above its
      // frequency.
      fields.push_back(TrackStripField{TrackFieldKind::EqGain, r, TrackFieldWord(b, controller), 1u << r, x, row, w, 17});
      fields.push_back(TrackStripField{TrackFieldKind::EqFrequency, r,
                                       TrackFieldWord(b, EqFrequencyController(controller)) | kFieldSecondValue,
                                       1u << r, x, row + 19, w, 17});
    } else {
      fields.push_back(TrackStripField{TrackFieldKind::Knob, r, TrackFieldWord(b, controller), 1u << r, x, row, w, 36});
    }
    row += 38;
  };
  if (!(view.viewFlags & kViewNoProgram)) {
    text(TrackFieldKind::Program, TrackFieldWord(c, 0), kAreaChangedProgram);
    if (strip.width >= 4 * 6 + 2) {
      text(TrackFieldKind::BankLsb, TrackFieldWord(b, 32), kAreaChangedBank);
      // The MSB field exists only in bank mode 0, where both bytes are sent.
      if (BankMode(strip.object) == 0) text(TrackFieldKind::BankMsb, TrackFieldWord(b, 0), kAreaChangedBank);
    }
  }
  SongHeaderRef h(CurrentSong());
  // The rows from 2 on come first, then pan (row 1) and last the fader (row 0), which takes the
  // height that is left.
  for (int r = 2; r < kTrackMixerRows; ++r) {
    if (view.viewFlags & (1u << r)) continue;
    knob(r, h.MixerController(static_cast<uint32_t>(r)));
  }
  if (!(view.viewFlags & 0x02)) knob(1, h.MixerController(1));
  if (!(view.viewFlags & 0x01)) {
    // The fader ends 2 pixels above the track's switch.
    const int travel = std::max(view.y + view.height - kSwitchFromBottom - 2 - row - 16, 16);
    fields.push_back(TrackStripField{TrackFieldKind::Fader, 0, TrackFieldWord(b, h.MixerController(0)), 0x01, x + 1, row,
                                     w - 2, travel + 16});
  }
  return fields;
}

// The switch is kept out of TrackStripFields because strips without a mixer area have one too; the
// sample player's strip has none.
std::optional<TrackStripField> TrackSwitchField(const TrackMixerView& view, const TrackStrip& strip) {
  if (strip.type == kTypeSamplePlayer || !Object(strip.object)) return std::nullopt;
  return TrackStripField{TrackFieldKind::Switch, -1, 0, kSwitchRedraw, strip.x + 3,
                         view.y + view.height - kSwitchFromBottom, strip.width - 6, kSwitchHeight};
}

// The number a field shows, read from the object at each call; 0 when the object or its area is
// gone.
int TrackFieldValue(int32_t objectNumber, const TrackStripField& field) {
  host::Addr32 o = Object(objectNumber);
  if (field.kind == TrackFieldKind::SamplePan || field.kind == TrackFieldKind::SampleVolume) {
    if (!o || TypeOf(o) != kTypeSamplePlayer || !SamplePlayerComplete(o)) return 0;
    SamplePlayerPartRef player(o);
    return (field.kind == TrackFieldKind::SamplePan ? player.Pan() : player.Volume()) & 0x7F;
  }
  host::Addr32 a = o ? MixerAreaOf(o) : 0;
  if (!a) return 0;
  MixerAreaRef area(a);
  switch (field.kind) {
    case TrackFieldKind::Program: return InstrumentPartRef(o).Program() & 0x7F;
    case TrackFieldKind::BankLsb: return area.BankLsb() & 0x7F;
    case TrackFieldKind::BankMsb: return area.BankMsb() & 0x7F;
    case TrackFieldKind::Knob:
    case TrackFieldKind::Fader:
    case TrackFieldKind::EqGain: return area.RowValue(field.row);
    // An equaliser row holds two values: the gain in the high byte and the frequency here in the
    // low one.
    case TrackFieldKind::EqFrequency: return area.Row(field.row) & 0x7F;
    case TrackFieldKind::SamplePan:
    case TrackFieldKind::SampleVolume:
    case TrackFieldKind::Switch: return 0;
  }
  return 0;
}

// Goes through the change notices and gathers what the window has to redraw; the view itself
// changes only when it scrolls to the record track or follows another folder.
TrackMixerUpdate TrackMixerNotices(TrackMixerView& view, uint32_t window, uint8_t* buffer, bool linked) {
  TrackMixerUpdate u;
  SongPtr song = CurrentSong();
  if (!buffer || !IsSong(song)) return u;
  ForEachNotice(buffer, [&](NoticeRef n) {
    // Notices of other songs do not concern this view.
    if (n.song() != song) return;
    NoticeCode code = NoticeBaseCode(n.code());
    if (code == CN_OBJECT_NAME) {
      if (n.window() != window) u.redrawStrips = true;
    } else if (code == CN_TRACKS) {
      if (n.value() == view.folder || n.value() == 0) u.redrawStrips = true;
    } else if (code == CN_TRACK_INSTRUMENT || code == CN_TRACK) {
      // The window that made the change is passed over.
      if (n.window() == window) return;
      // A change of every track (of the folder or of every folder).
      if (code == CN_TRACK && (n.value() == -1 || (n.value() == view.folder && static_cast<int32_t>(n.first()) <= 0))) {
        // The whole row of strips is redrawn, so no single track is listed.
        u.redrawStrips = true;
        return;
      }
      if (n.value() != view.folder) return;
      int32_t track = static_cast<int32_t>(n.first());
      u.tracks.push_back(track);
      if (view.followsRecordTrack && SongHeaderRef(song).RecordTrack() == track) {
        ScrollToTrackStrip(view, track);
        u.scrolledToRecordTrack = true;
      }
    } else if (code == CN_LINK || code == CN_SELECTION || code == CN_SEQUENCE_CONTENT) {
      // Only a linked window follows, and only to a number that is a folder other than the one
      // shown.
      if (linked && n.value() > 0 && n.value() != view.folder && IsFolder(n.value())) {
        view.folder = n.value();
        u.followedFolder = n.value();
        u.redrawStrips = true;
      }
    }
  });
  // Does not depend on the notices: changed areas are redrawn in each blink phase, after any
  // change of folder or scroll above.
  if (Input().blinkPhase) u.updatedStrips = WalkTrackStrips(view, kWalkUpdate, 0);
  return u;
}

int TrackMixerContent(TrackMixerView& view) {
  view.viewFlags = kTrackMixerViewFlags;
  view.filter = kFilterOtherTypes;
  // Comes before the drawing, because a strip whose instrument lacks an area would show no
  // controls.
  EnsureMixerAreas(view.folder);
  DrawTrackMixerLabels(view);
  // The port mixer's master section stands in the label column.
  DrawTrackMixerMaster(view);
  return WalkTrackStrips(view, kWalkDraw, 0);
}

}  // namespace orvandel
