/*
 * Paints and hit-tests the arrange window's track rows with the same code. DrawTrackList narrows
 * the clip, stores the list's window and box in a shared state and has ForEachTrackRow call back
 * per row; the row paints its bevel and hands its columns to the walk's end-item callback, or
 * straight to their draw routines when there is none. Those routines take width, height and row
 * number from the walk, so it must be filled in before each call and put back afterwards. The name
 * and icon helpers first look the object up in the current song, and show a fixed text or nothing
 * without one.
 */
#include "editors/arrange/track_list_drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/arrange/track_list_clicks.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "engine/patch_names.h"
#include "forms/editor_frame.h"
#include "forms/small_icons.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/offscreen_buffer.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

constexpr uint8_t kMappedInstrumentType = 18;
constexpr uint8_t kInstrumentType = 0;
constexpr uint8_t kDrumInstrumentType = 5;
constexpr uint8_t kProgramOff = 0x80;   // the program byte's bit 7: no program of its own
constexpr int kNumberCells = 3;
constexpr int kSwitchWidth = 15;
constexpr int kIconWidth = 30;
constexpr int kSwitchBox = 9;
constexpr int kIconSize = 16;
constexpr int kDarkLimit = 190000;
constexpr uint32_t kObjectBytesWithProgram = 78;  // an instrument's record through its program word

int DrawSwitchItem(SpecItem*, int x, int y, DataPtr data);
// The number comes from the walk's tag, not from the data, since the row is the track number. It
// is centred by the port's line height: in a row of 20 with lines of 10 the text starts 5 pixels
// down.
int DrawNumberItem(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawTrackNumber(x, y + (Walk().h - Port().lineHeight) / 2, Walk().tag);
  return 0;
}
bool RecordRowOf(EditorWindowPtr window, int32_t row);
// What the row callback and the draw routines need but do not get as arguments: the window, to
// recognise the record track's row, and the list's left edge and width. DrawTrackList fills it
// before the rows are walked.
struct ListState {
  EditorWindowPtr window = 0;
  int x = 0, w = 0;
};
ListState& List() {
  static ListState s;
  return s;
}
int DrawIconItem(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing || !data) return 0;
  DrawTrackIcon(x, y, Walk().h, TrackEntryRef(host::ToAddr32(data)).Instrument(),
                RecordRowOf(List().window, Walk().tag));
  return 0;
}
int DrawNameItem(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing || !data) return 0;
  DrawTrackName(x, y, Walk().w, Walk().h, TrackEntryRef(host::ToAddr32(data)).Instrument());
  return 0;
}

// A column has one static item shared by the rows, which joins its click routine to its draw
// routine; the rows differ only in the walk's tag and the data passed along.
RoutineItem& NumberRoutine() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickTrackNumber, DrawNumberItem};
  return item;
}
RoutineItem& SwitchRoutine() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickTrackSwitch, DrawSwitchItem};
  return item;
}
RoutineItem& IconRoutine() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickTrackIcon, DrawIconItem};
  return item;
}
RoutineItem& NameRoutine() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, ClickInstrumentName, DrawNameItem};
  return item;
}
// No draw routine here: DrawTrackList offers this item on hit walks only, and paints empty bevels
// in the same area when drawing.
RoutineItem& AppendRoutine() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, AppendTrackOnDoubleClick, nullptr};
  return item;
}

// An object of the current song by number, with its common part inside
// the song; 0 otherwise (a number past the list names no object here, not
// object 0).
Ptr32 SongObject(int32_t number) {
  SongPtr song = CurrentSong();
  if (!song || number < 0) return 0;
  // The mask drops the low two bits and everything from bit 15 up, so 14 looks up object 12.
  Ptr32 object = GetSongItem(song, kEnvObjectList, number & 0x7FFC);
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, kObjectTypePart)) return 0;
  return object;
}
// To be asked before a field beyond the common part is read: both the object's own size and the
// song block have to cover the bytes. The size is itself read from the object, so pass only an
// object that SongObject has accepted.
bool Holds(Ptr32 object, uint32_t bytes) {
  SongPtr song = CurrentSong();
  return song && EnvObjectRef(object).Size() >= bytes && InSongBlock(song, object, bytes);
}
uint8_t TypeOf(Ptr32 object) { return static_cast<uint8_t>(EnvObjectRef(object).Type() & 0x1F); }
// A record too short for the program word answers as if its program were off, so callers need no
// size check of their own.
uint8_t ProgramByte(Ptr32 object) {
  return Holds(object, kObjectBytesWithProgram) ? static_cast<uint8_t>(InstrumentPartRef(object).Program()) : kProgramOff;
}
// Counts from 0, so the texts show it plus 1; -1 stands for a record that ends before the channel.
int ChannelOf(Ptr32 object) {
  return Holds(object, InstrumentPartRef::kBytesThroughChannel) ? InstrumentPartRef(object).Channel() : -1;
}

// The name after the mark character (at most 31 characters).
std::string OwnName(Ptr32 object) {
  const uint8_t* field = EnvObjectRef(object).NameField();
  // The name need not end in a zero: counting stops at the first zero or at the end of the field.
  size_t n = 0;
  while (1 + n < kObjectNameBytes && field[1 + n]) ++n;
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

std::string ProgramNameOf(int32_t number) {
  ProgramName name = GetProgramName(number);
  return std::string(name.text, strnlen(name.text, kPatchNameLength));
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Joins entry text, channel and default name, leaving out what the record is too short for. The
// text Kit on channel 9 with a length byte of 7 gives Kit10, two spaces, then the first 5
// characters of the default name. Without a channel, one space parts the text from the name.
std::string MappedInstrumentName(int32_t number, Ptr32 object) {
  std::string out;
  bool text = false;
  if (Holds(object, Type18PartRef::kBytesThroughEntryText)) {
    const uint8_t* entry = Type18PartRef(object).EntryText();
    const size_t n = strnlen(reinterpret_cast<const char*>(entry), Type18PartRef::kEntryTextBytes);
    if (n > 0) {
      out.assign(reinterpret_cast<const char*>(entry), n);
      text = true;
    }
  }
  const int channel = ChannelOf(object);
  if (channel >= 0) {
    out += std::to_string(channel + 1);
    out += "  ";
  } else if (text) {
    out += ' ';
  }
  const char* name = DefaultInstrumentName(number, 0, channel);
  // The length byte less 2 can be negative or exceed the name, hence the clamp below. A record
  // that ends before the byte shows no default name.
  const int length = Holds(object, Type18PartRef::kBytesThroughEntryNameLength)
                         ? Type18PartRef(object).EntryNameLength() - 2
                         : 0;
  out.append(name, static_cast<size_t>(std::clamp<int>(length, 0, static_cast<int>(std::strlen(name)))));
  return out;
}

// The object a '@'-named object's first cable leads to, or 0.
Ptr32 CableEnd(Ptr32 object) {
  EnvObjectRef o(object);
  const int16_t fixed = o.FixedSize();
  // Sizes of 0 or less are refused first, since the cast would turn a negative one into a huge
  // offset. Then the whole cable has to fit inside the record.
  if (fixed <= 0 || static_cast<uint32_t>(fixed) + kCableBytes > o.Size()) return 0;
  if (!Holds(object, static_cast<uint32_t>(fixed) + kCableBytes)) return 0;
  const int16_t to = EnvCableRef(object + static_cast<uint32_t>(fixed)).Destination();
  Ptr32 end = SongObject(to);
  // A cable back to the object itself counts as none, so the caller falls back to the object's own
  // name.
  return end == object ? 0 : end;
}

// Two gradients around a flat middle. An edge takes at most half the height: a row of 20 has 3
// lines of edge, 14 flat and 3 of edge, while a row of 1 is flat only.
void DrawBevel(int x, int y, int w, int h, const RowColours& c) {
  if (w <= 0 || h <= 0) return;
  const int edge = std::min(BevelSize(h), h / 2);
  DrawGradientSteps(x, y, w, edge, c.light, c.row);
  PushTextRgb();
  SetTextColorEntry(&c.row);
  FillBox(x, y + edge, w, h - 2 * edge);
  PopTextRgb();
  DrawGradientSteps(x, y + h - edge, w, edge, c.row, c.shadow);
}

// One column item at x over its width, through the walk.
void WalkColumn(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  walk.x = static_cast<int16_t>(x);
  walk.y = static_cast<int16_t>(y);
  walk.w = static_cast<int16_t>(std::max(w, 0));
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(item, x, y, data);
  else if (walk.drawing && As<RoutineItem>(item)->draw) As<RoutineItem>(item)->draw(item, x, y, data);
}

// Both the window's folder and the row must match, so the same row number in another folder stays
// dark.
bool RecordRowOf(EditorWindowPtr window, int32_t row) {
  SongPtr song = CurrentSong();
  if (!song || !window) return false;
  SongHeaderRef header(song);
  return EditorWindowRef(window).Sequence() == header.RecordFolder() && row == header.RecordTrack();
}

// A row is laid out from the walk's box, so the list's edge and width are put in for the call and
// taken out again. WalkColumn also moves walk.y, which DrawTrackList restores after the rows.
void TrackListRow(int32_t row, int y, Ptr32 entry, Ptr32) {
  WalkContext& walk = Walk();
  const int16_t sx = walk.x, sw = walk.w, sh = walk.h;
  walk.x = static_cast<int16_t>(List().x);
  walk.w = static_cast<int16_t>(List().w);
  DrawTrackRowHeader(row, y, entry, RecordRowOf(List().window, row) ? RowScheme::Light : RowScheme::Dark);
  walk.x = sx;
  walk.w = sw;
  walk.h = sh;
}

int DrawSwitchItem(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing || !data) return 0;
  const int h = Walk().h;
  const bool flag = (TrackEntryRef(host::ToAddr32(data)).Flags3() & 0x01) != 0;
  const bool recordRow = RecordRowOf(List().window, Walk().tag);
  // States: flag set 0, clear 1, plus 3 on the record track's row.
  const int state = (flag ? 0 : 1) + (recordRow ? 3 : 0);
  // The box shrinks with low rows: 9 pixels from a height of 13 up, 8 at 12, and not under 3. In a
  // column 15 wide, a box of 9 starts 3 pixels in.
  const int box = std::min(kSwitchBox, std::max(h - 4, 3));
  const int bx = x + (Walk().w - box) / 2, by = y + (h - box) / 2;
  PushTextRgb();
  SetTextColorRgb(state >= 3 ? kPaletteBlack : kPaletteWhite);
  FrameBox(bx + 1, by + 1, box - 2, box - 2);
  if (flag) FillBox(bx + 2, by + 2, box - 4, box - 4);
  PopTextRgb();
  return 0;
}

}  // namespace

// DrawTrackRowHeader sets this back to kColumnWordRows for each row, empty ones included, so a
// change made elsewhere lasts only until the next row.
uint16_t& TrackListColumnWord() {
  static uint16_t word = kColumnWordRows;
  return word;
}

SpecItem* TrackNumberItem() { return NumberRoutine().spec(); }
SpecItem* TrackSwitchItem() { return SwitchRoutine().spec(); }
SpecItem* TrackIconItem() { return IconRoutine().spec(); }
SpecItem* TrackNameItem() { return NameRoutine().spec(); }
SpecItem* AppendTrackItem() { return AppendRoutine().spec(); }

int BevelSize(int h) {
  if (h <= 16) return 1;
  if (h <= 19) return 2;
  if (h == 20) return 3;
  if (h <= 35) return 4;
  if (h <= 50) return 7;
  return 10;
}

// The light scheme's shadow is the dark scheme's row colour. The track meters take the row colour
// from here too, so the box they clear blends into the row.
RowColours RowColoursOf(RowScheme scheme) {
  const EditorColorRecords& c = EditorColors();
  if (scheme == RowScheme::Light) return RowColours{c.slateLight, c.greyLight, c.slateMid};
  return RowColours{c.slateMid, c.slateLight, c.slateDark};
}

void DrawGradientSteps(int x, int y, int w, int count, const ColorRecord& from, const ColorRecord& to) {
  if (count <= 0 || w <= 0) return;
  PushTextRgb();
  for (int i = 0; i < count; ++i) {
    // One line alone would divide by zero, so the divisor is then 1 and the line takes the first
    // colour. Otherwise the last line lands exactly on the second: five lines from 1000 to 2000
    // give 1000, 1250, 1500, 1750 and 2000.
    const int64_t d = count > 1 ? count - 1 : 1;
    // The difference may be negative, and it is multiplied by the line number before the division
    // so that rounding does not add up from line to line.
    auto mix = [&](uint16_t a, uint16_t b) {
      return static_cast<uint16_t>(a + (int64_t{b} - a) * i / d);
    };
    const ColorRecord c{mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
    SetTextColorEntry(&c);
    DrawHLine(x, y + i, w);
  }
  PopTextRgb();
}

void DrawGradientBar(int x, int y, int w, int h) {
  const EditorColorRecords& c = EditorColors();
  DrawGradientSteps(x, y, w, h, c.slateLight, c.slateDark);
}

// Only the name column stretches. At x 0, width 150 and 6-pixel characters the columns start at 2,
// 23, 40 and 70, which leaves 80 for the name; a list that is too narrow leaves it 0. MeterBoxOf
// counts on the same start and the 3 cells of the number, so change them together.
TrackListColumns TrackListColumnsOf(int x, int width) {
  TrackListColumns c;
  const int cw = std::max<int>(Port().charWidth, 1);
  c.numberX = x + 2;
  c.numberW = kNumberCells * cw;
  c.switchX = c.numberX + c.numberW + 3;
  c.switchW = kSwitchWidth;
  c.iconX = c.switchX + c.switchW + 2;
  c.iconW = kIconWidth;
  c.nameX = c.iconX + c.iconW;
  c.nameW = std::max(0, x + width - c.nameX);
  return c;
}

bool DrawPaneDivider(EditorWindowPtr window, int x, int y) {
  const int lw = EditorFrameRef(window).TrackListWidth();
  if (lw < 2) return false;
  const WalkContext& walk = Walk();
  if (walk.drawing && (ArrangeDrawFlags() & kDrawBackgrounds)) {
    // A raised line: light on its left, shadow on its right.
    const EditorColorRecords& c = EditorColors();
    const int length = std::max(0, walk.clipBottom - y);
    PushTextRgb();
    SetTextColorEntry(&c.greyLight);
    DrawVLine(x + lw - 3, y, length);
    SetTextColorEntry(&c.slateDark);
    DrawVLine(x + lw - 2, y, length);
    PopTextRgb();
  }
  // Narrowed only after the divider is drawn, since its two lines lie right of the new clip and
  // would be cut off.
  ClipLeft(x + 2);
  ClipRight(x + lw - 5);
  return true;
}

void DrawTrackList(EditorWindowPtr window, int x, int y, int32_t folder) {
  if (!EditorWindowRef(window).IsRecord()) return;
  WalkContext& walk = Walk();
  SavedWalkClip clip;
  if (!DrawPaneDivider(window, x, y)) return;
  const int lw = EditorFrameRef(window).TrackListWidth();
  const int h = TrackHeightOf(window);
  // TrackToDraw names one row to repaint, or is negative for the whole list. A single row gets
  // neither the offscreen buffer nor the empty bevels below.
  const bool allRows = TrackToDraw() < 0;
  const bool offscreen = allRows && BeginOffscreen();
  const int16_t sx = walk.x, sy = walk.y, sw = walk.w, sh = walk.h;
  List() = ListState{window, x, lw};
  walk.h = static_cast<int16_t>(h);
  SetFontForCell(h, 0);
  const int below = ForEachTrackRow(y, folder, TrackListRow, allRows ? -1 : TrackToDraw());
  // Subtracting y takes the scroll position out again: rows 20 high from y 30 that end at 130 give
  // 20 + 130 - 30 + 4 = 124.
  EditorWindowRef(window).SetCachedHeight(static_cast<uint32_t>(std::max(0, h + below - y + 4)));
  if (walk.drawing) {
    if (allRows && (ArrangeDrawFlags() & kDrawBackgrounds)) {
      walk.x = static_cast<int16_t>(x);
      walk.w = static_cast<int16_t>(lw);
      // Without the height test, rows of height 0 would keep this loop running forever.
      for (int ry = below; ry < walk.clipBottom && h > 0; ry += h) DrawTrackRowHeader(0, ry, 0, RowScheme::Dark);
    }
  } else if (walk.mode != WALK_HOVER) {
    walk.x = static_cast<int16_t>(x);
    walk.w = static_cast<int16_t>(lw);
    // The append item gets what is left between the last row and the clip's bottom, so a full list
    // leaves it no height. Hover walks do not reach it, and its data is null because no track
    // entry belongs to it.
    walk.h = static_cast<int16_t>(std::max(0, walk.clipBottom - below));
    if (EndItemCallback end = WalkEndItemCallback()) end(AppendTrackItem(), x, below, nullptr);
  }
  walk.x = sx;
  walk.y = sy;
  walk.w = sw;
  walk.h = sh;
  if (offscreen) EndOffscreen();
}

void DrawTrackRowHeader(int32_t row, int y, Ptr32 entry, RowScheme scheme) {
  WalkContext& walk = Walk();
  const int x = walk.x, w = walk.w, h = walk.h;
  TrackListColumnWord() = kColumnWordRows;
  if (walk.drawing) DrawBevel(x, y, w, h, RowColoursOf(scheme));
  // An empty row ends here with the walk untouched. The columns below change its box and tag,
  // which are put back at the end, apart from y.
  if (!entry) return;
  const int32_t savedTag = walk.tag;
  walk.tag = row;
  PushTextRgb();
  SetTextColorRgb(scheme == RowScheme::Light ? kPaletteBlack : kPaletteWhite);
  const TrackListColumns c = TrackListColumnsOf(x, w);
  DataPtr data = host::HostPtr(entry);
  WalkColumn(TrackNumberItem(), c.numberX, y, c.numberW, h, data);
  if (TrackListColumnWord() & kColumnSwitch) WalkColumn(TrackSwitchItem(), c.switchX, y, c.switchW, h, data);
  if (TrackListColumnWord() & kColumnIcon) WalkColumn(TrackIconItem(), c.iconX, y, c.iconW, h, data);
  if (TrackListColumnWord() & kColumnName) WalkColumn(TrackNameItem(), c.nameX, y, c.nameW, h, data);
  PopTextRgb();
  walk.x = static_cast<int16_t>(x);
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  walk.tag = savedTag;
}

// The cases are tried in order and the first that fits wins. An instrument named with a leading @
// whose cable leads to Bass shows Bass3 on channel 2; one named Lead shows Lead; one with a
// program but no name, or a name starting with *, shows the program's name.
std::string InstrumentDisplayName(int32_t number) {
  Ptr32 object = SongObject(number);
  if (!object) return kNoInstrumentText;
  const uint8_t type = TypeOf(object);
  const uint8_t program = ProgramByte(object);
  if (type == kMappedInstrumentType && !(program & kProgramOff)) return MappedInstrumentName(number, object);
  const std::string own = OwnName(object);
  if (!own.empty() && own[0] == '@') {
    // Without a usable cable the object falls through and shows its own name, the @ included. If
    // the cable leads to a mapped instrument, the program name is that of the object asked for,
    // not of the cable's end.
    if (Ptr32 end = CableEnd(object)) {
      if (TypeOf(end) == kMappedInstrumentType) return Trimmed(ProgramNameOf(number));
      std::string out = OwnName(end);
      const int channel = ChannelOf(object);
      if (type == kInstrumentType && channel >= 0) out += std::to_string(channel + 1);
      return out;
    }
  }
  // This is bit 15 of the whole program word, not bit 7 of its low byte as tested for mapped
  // instruments above.
  const bool noProgram = Holds(object, kObjectBytesWithProgram) && (InstrumentPartRef(object).Program() & 0x8000);
  if ((type != kInstrumentType && type != kDrumInstrumentType) || noProgram || (!own.empty() && own[0] != '*'))
    return own;
  return Trimmed(ProgramNameOf(number));
}

void DrawInstrumentName(int x, int y, int32_t object, NameTextRoutine text) {
  const std::string name = InstrumentDisplayName(object);
  if (text) text(x, y, name.c_str());
  else DrawTextAt(x, y, name.c_str());
}

void DrawDefaultInstrumentName(int32_t object, int x, int y, int count) {
  const char* name = DefaultInstrumentName(object, 0, 0);
  const std::string cut(name, static_cast<size_t>(std::clamp<int>(count, 0, static_cast<int>(std::strlen(name)))));
  DrawTextAt(x, y, cut.c_str());
}

void DrawTrackName(int x, int y, int w, int h, int32_t object) {
  if (w <= 0 || h <= 0) return;
  SavedWalkClip clip;
  if (!ClipRect(x, y, w, h)) return;
  Port().textMode = kTextModeTransparent;
  // NameTextRoutine is a plain function pointer, so the lambda passed here cannot capture
  // anything; what it needs has to come from the port.
  DrawInstrumentName(x, y + (h - Port().lineHeight) / 2, object,
                     [](int tx, int ty, const char* text) {
                       Port().textMode = kTextModeTransparent;
                       DrawTextAt(tx, ty, text);
                     });
}

bool IsDarkColorIndex(int colour) {
  if (colour <= 0 || colour >= kColourEntryCount) return true;
  const ColourEntryRef e(colour);
  // Blue is left out: red 30000 with green 50000 gives 180000, dark, while green 60000 gives
  // 210000, light.
  return int64_t{e.Red()} + 3 * int64_t{e.Green()} < kDarkLimit;
}

void DrawColorPatch(int x, int y, int icon, int colour, bool noShadow, host::COLORREF top) {
  PushTextRgb();
  // A colour outside the table falls back to the top colour. IsDarkColorIndex calls such an index
  // dark, so the icon is then drawn once, without a shadow.
  const host::COLORREF own = colour > 0 && colour < kColourEntryCount ? ColourOfEntry(colour) : top;
  SetTextColorRgb(own);
  if (IsDarkColorIndex(colour) || noShadow || !(TrackListColumnWord() & kColumnIconShadow)) {
    DrawSmallIcon(x, y, icon, 1);
  } else {
    DrawSmallIcon(x + 1, y + 1, icon, 1);
    SetTextColorRgb(top);
    DrawSmallIcon(x, y, icon, 1);
  }
  PopTextRgb();
}

void DrawTrackIcon(int x, int y, int h, int32_t number, bool recordRow) {
  Ptr32 object = SongObject(number);
  if (!object || h < 8) return;
  EnvObjectRef o(object);
  const int icon = o.Icon();
  const int colour = o.HoldsColorIndex() ? (o.ColorIndex() & 0x7F) : 0;
  const host::COLORREF top = recordRow ? kPaletteWhite : kPaletteBlack;
  // With its shadow the icon needs 17 pixels, so above that it fits without a clip; a row of 20
  // starts it 2 pixels down.
  if (h > 17) {
    DrawColorPatch(x, y + (h - kIconSize) / 2, icon, colour, false, top);
    return;
  }
  SavedWalkClip clip;
  if (ClipRect(x, y, kIconWidth, h)) DrawColorPatch(x, y, icon, colour, false, top);
}

// The track meters call this too, to put the number back once a meter has run out. The text colour
// is the caller's to set.
void DrawTrackNumber(int x, int y, int32_t track) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", track);
  const int cw = std::max<int>(Port().charWidth, 1);
  Port().rightAlignWidth = kNumberCells * cw;
  Port().textMode = kTextModeTransparent;
  DrawTextAt(x, y, text);
}

int TrackHeightOf(EditorWindowPtr window) { return ArrangeRowHeight(window); }

}  // namespace orvandel
