/*
 * Turns one event cell into a list row and paints it. EventRowCells chooses a branch by the cell's
 * status and lets helpers append text, erase, fill or icon entries to one vector; DrawRowCells
 * then paints them in vector order, so a later entry covers an earlier one and blanks must be
 * queued before the text that goes over them. Columns count characters, and become pixels only
 * while painting. Both the row options and the list bounds come from the current editor window, so
 * that window must be the one the row belongs to.
 */
#include "editors/event_list/event_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/arrange/program_bank_field.h"
#include "editors/common/env_object_helpers.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "engine/patch_names.h"
#include "forms/display_lists.h"
#include "forms/positions.h"
#include "platform/boxed_text.h"
#include "platform/builtin_icons.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "song/clef_names.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_text.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// The start of a field plus its width gives the next start: 15 + 7 = 22, 22 + 3 = 25, 25 + 4 = 29,
// 29 + 4 = 33, and the 14 info cells end at column 46. Literal columns such as 14, 30 and 31
// further down rest on the same layout and must move with it.
constexpr int kKindColumn = 15;
constexpr int kChannelColumn = 22;
constexpr int kData1Column = 25;
constexpr int kData2Column = 29;
constexpr int kInfoColumn = 33;
constexpr int kInfoCells = 14;
constexpr int kLaunchNameCells = 16;
constexpr int kTextEventMost = 28;
constexpr int kSysExCellBytes = 6;
constexpr int kClefNameCount = 10;

// The width is a minimum, not a limit: 7 in 3 cells gives two blanks and the digit, but 12345 in 4
// cells still gives five characters.
std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// The SysEx data format: "$7F" with a dollar sign in hex mode, else decimal,
// right-aligned in four cells.
std::string SysExByte(int value, bool hex) {
  char text[16];
  // With bit 7 masked off the value has at most three digits, so both forms fill exactly four
  // cells: 10 gives " $0A" or "  10".
  if (hex) std::snprintf(text, sizeof text, " $%02X", value & 0x7F);
  else std::snprintf(text, sizeof text, "%4d", value & 0x7F);
  return text;
}

// Reads at most width bytes, so a fixed-size name field without a terminator can be passed;
// shorter text is padded with blanks.
std::string Fixed(const char* text, int width) {
  std::string s(text, strnlen(text, static_cast<size_t>(width)));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

// A width of 0 leaves the text to run at its own length; a positive width makes DrawRowCells draw
// it as that many cells.
void Put(std::vector<RowCell>& row, int column, std::string text, int width = 0) {
  RowCell c;
  c.column = column;
  c.text = std::move(text);
  c.cells = width;
  row.push_back(std::move(c));
}

void Erase(std::vector<RowCell>& row, int column, int cells) {
  RowCell c;
  c.kind = RowCellKind::kErase;
  c.column = column;
  c.cells = cells;
  row.push_back(c);
}

std::string PositionText(Ptr32 cell, int32_t offset) {
  char text[40];
  FormatPosition(text, cell, offset);
  return text;
}

// The division drops the low eight bits before formatting: 245760 is formatted as 960, and 1000 as
// 3.
std::string LengthText(int32_t length) {
  char text[40];
  FormatLength(text, length / 256);
  return text;
}

// A length or, with end positions shown, the position the event ends at.
void LengthOrEnd(std::vector<RowCell>& row, Ptr32 event, int32_t length, const EventRowOptions& o) {
  // The old field is blanked first because neither text is padded here to the full 14 cells.
  Erase(row, kInfoColumn, kInfoCells);
  if (o.endPositions) Put(row, kInfoColumn, PositionText(event, length));
  else Put(row, kInfoColumn, LengthText(length));
}

// The span test comes before the read, so the last cell of a list never looks at memory beyond it.
bool NextIsContinuation(const CellSpan& span, Ptr32 cell) {
  const Ptr32 next = cell + kEventCellSize;
  return span.Holds(next) && IsContinuationWord(CellWord(next));
}

// The mapped instrument the window's sequence plays through, 0 when none.
host::Addr32 MappedInstrumentOf(const EventRowOptions& o) {
  // Any failed step gives 0, which the caller takes as the sign to build a plain note row. The
  // type and size tests must pass before DrumKeyName may read the key rows.
  if (!o.sequenceWindow) return 0;
  Ptr32 header = GetSeqPtr(o.sequence);
  if (!header) return 0;
  host::Addr32 object = GetEnvObject(SequenceRef(header).Instrument());
  if (!object || EnvObjectRef(object).Type() != kObjectTypeMapped) return 0;
  // The key rows must lie inside the record.
  if (EnvObjectRef(object).Size() < MappedPartRef::kBytesThroughKeyRows) return 0;
  return object;
}

// The object must come from MappedInstrumentOf. The key is masked to 0 .. 127, which keeps the row
// index within the rows covered by the size test there.
std::string DrumKeyName(host::Addr32 object, int key) {
  const uint8_t* name = MappedPartRef(object).Row(static_cast<uint32_t>(key & 0x7F)).NameField();
  return Fixed(reinterpret_cast<const char*>(name), 13).substr(0, 13);
}

// The score symbol names by data byte 1 & 0x7F (14 cells each).
const char* SymbolName(int kind) {
  // Null means the kind has no fixed caption; ScoreSymbolInfo then leaves its info field blank.
  switch (kind) {
    case 58:
      return " Guitar Chord ";
    case 59:
      return " Chord Symbol ";
    case 62:
    case 67:
      return " Score Symbol ";
    case 66:
      return " Trill        ";
    case 68:
      return " Bar Repeat   ";
    case 69:
    case 77:
      return " Mult. Rest   ";
    case 73:
      return " Arpeggio     ";
    case 74:
      return " Tempo Symbol ";
    case 78:
      return " Accidental   ";
    default:
      return nullptr;
  }
}

void ScoreSymbolInfo(std::vector<RowCell>& row, const CellSpan& span, Ptr32 event) {
  const uint16_t data = CellData(event);
  const int kind = Data1OfWord(data);
  Erase(row, kInfoColumn, kInfoCells);
  if (kind == 60 || kind == 61) {
    char text[128] = {};
    if (UnpackEventText(span, event, text) > 0) {
      // Cuts long text before the quotes go on: 40 characters become 28, or 30 cells with both
      // quotes. In shorter text the earlier terminator still ends the string.
      text[kTextEventMost] = 0;
      Put(row, kInfoColumn, std::string("\"") + text + "\"");
    } else {
      Put(row, kInfoColumn, " Text         ");
    }
  } else if (kind == 80 && Data2OfWord(data) < kClefNameCount) {
    Erase(row, kInfoColumn, 1);
    // The name starts at column 34. The erase queued after it covers columns 42 to 45, so a name
    // longer than eight cells is cut there.
    Put(row, kInfoColumn + 1, ClefName(Data2OfWord(data)));
    Erase(row, kInfoColumn + 9, 4);
  } else if (kind == 64 || kind == 65 || kind == 76) {
    Put(row, kInfoColumn, LengthText(GetEventLength(event)));
  } else if (const char* name = SymbolName(kind)) {
    Put(row, kInfoColumn, name);
  }
}

// The name of a program of the window's instrument in a bank (13 cells).
std::string PatchNameText(const EventRowOptions& o, int bankByte, int program) {
  Ptr32 header = GetSeqPtr(o.sequence);
  const int16_t number = header ? SequenceRef(header).Instrument() : -1;
  host::Addr32 instrument = GetEnvObject(number);
  // The high byte of the program word holds the bank plus 1, so 0x0305 gives bank 2, and a zero
  // byte or no instrument gives -1, no bank.
  const int instrumentBank = instrument ? ((InstrumentPartRef(instrument).Program() >> 8) & 0x7F) - 1 : -1;
  const int bank = (bankByte & 0x3F) ? (bankByte & 0x3F) : instrumentBank;
  SongPtr song = CurrentSong();
  const int method = IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
  host::Addr32 device = instrument ? FindPatchListObject(instrument) : 0;
  // A type-18 device names its programs itself: its entry's name, cut at
  // the length its record gives.  A record too short (by its own size or
  // the song block) to hold that length byte names nothing of its own.
  if (device && EnvObjectRef(device).Size() >= Type18PartRef::kBytesThroughEntryNameLength &&
      InSongBlock(song, device, Type18PartRef::kBytesThroughEntryNameLength)) {
    // The bank goes back into program word form: bank 2 with program 5 gives 0x0305, and bank -1
    // gives a zero high byte.
    const uint16_t programWord = static_cast<uint16_t>(((bank + 1) & 0xFF) << 8 | (program & 0x7F));
    const char* text = DefaultInstrumentName(number, programWord, InstrumentPartRef(instrument).Channel());
    const size_t length = std::min<size_t>(Type18PartRef(device).EntryNameLength(), 13);
    // Two limits apply, the device's own length and the 13 cells: a length of 8 takes at most
    // eight characters and leaves at least five blanks.
    std::string name(text, strnlen(text, length));
    name.resize(13, ' ');
    return name;
  }
  host::Addr32 portObject = device ? device : instrument;
  const int port = portObject ? EnvObjectRef(portObject).Port() : 0;
  // This call must come first: its result is not used, and the name is then read from the current
  // name table.
  GetPatchName(method, bank, port, number);
  return Fixed(CurrentNameTable().Entry(program), 13);
}

// The instrument of the window's sequence and the port its names are
// looked up on (its patch-list device's when it has one).
struct ProgramNamesSource {
  int32_t object = -1;
  uint8_t port = 0;
};
// Without a sequence the object stays -1 and the port 0. The port choice, device before
// instrument, is the same as in PatchNameText, so both texts of a program row use one port.
ProgramNamesSource ProgramNamesOf(const EventRowOptions& o) {
  ProgramNamesSource source;
  Ptr32 header = o.sequence >= 0 ? GetSeqPtr(o.sequence) : 0;
  if (!header) return source;
  source.object = SequenceRef(header).Instrument();
  host::Addr32 instrument = GetEnvObject(source.object);
  host::Addr32 device = instrument ? FindPatchListObject(instrument) : 0;
  host::Addr32 portObject = device ? device : instrument;
  source.port = portObject ? EnvObjectRef(portObject).Port() : 0;
  return source;
}

void ProgramRow(std::vector<RowCell>& row, Ptr32 event, const EventRowOptions& o) {
  const uint16_t data = CellData(event);
  RowCell fill;
  fill.kind = RowCellKind::kFill;
  fill.column = kData1Column;
  fill.cells = 2;
  row.push_back(fill);
  // Queued before the program text, so text running past column 32 is not wiped by it.
  Erase(row, kInfoColumn, kInfoCells);
  // The program with its bank as the track list's program field shows
  // them: the event's data word is a program word (bank + 1 in the first
  // data byte's low six bits).
  const ProgramNamesSource source = ProgramNamesOf(o);
  Put(row, kData1Column + 2, ProgramFieldText(data, source.port, source.object));
  // One blank cell and the 13 name cells fill the info field exactly, columns 33 to 46.
  if (o.sequenceWindow) Put(row, kInfoColumn + 1, PatchNameText(o, Data1OfWord(data), Data2OfWord(data)));
}

void ContinuationRow(std::vector<RowCell>& row, const CellSpan& span, Ptr32 cell, const EventRowOptions& o) {
  Erase(row, 0, 14);
  // The event the cell continues (bounded by the list's start).
  Ptr32 owner = cell;
  while (owner >= span.begin + kEventCellSize && IsContinuationWord(CellWord(owner))) owner -= kEventCellSize;
  // The walk back stopped at the list's start without meeting an event, so nothing tells how to
  // read this cell and the row keeps only its blanks.
  if (IsContinuationWord(CellWord(owner))) return;
  const uint8_t status = CellStatus(owner);
  // Only the cell directly after the note event is read as its length; a further continuation of a
  // note gets just the blank position field.
  if ((status & 0xF0) == 0x90 && owner + kEventCellSize == cell) {
    Put(row, 14, LengthText(NoteLengthOfCell(CellWord(cell))));
    Put(row, 28, Number(CellData(cell), 5));
    Erase(row, 32, 16);
    return;
  }
  if (status != kStatusSysEx) return;
  EventCellRef c(cell);
  int count = kSysExCellBytes;
  // Bit 7 of the last byte marks a partly filled cell whose low three bits give the count: 0x83
  // means three bytes, and 0x87 is capped to six. With the bit clear, all six bytes are data.
  if (c.Byte(5) & 0x80) count = std::min(c.Byte(5) & 7, kSysExCellBytes);
  std::string chars;
  for (int k = 0; k < kSysExCellBytes; ++k) {
    const int column = 14 + 4 * k;
    if (k < count) {
      const int b = c.Byte(static_cast<uint32_t>(k)) & 0x7F;
      Put(row, column, SysExByte(b, o.sysExHex));
      // Control codes would not show as characters, so they become dots: 0x41 adds A, 0x0A adds a
      // dot.
      chars += b < 32 ? '.' : static_cast<char>(b);
    } else {
      Erase(row, column, 4);
    }
  }
  const int after = 14 + 4 * kSysExCellBytes;
  Erase(row, after, 10);
  // The characters appear from column 43 only when another continuation follows; the last cell of
  // a run keeps the blanks.
  if (NextIsContinuation(span, cell)) Put(row, after + 5, chars);
}

}  // namespace

// Without an editor window the options keep their defaults. The sequence bit 0x2000 is part of the
// event list's type, 8321 = 0x2081.
EventRowOptions CurrentRowOptions() {
  EventRowOptions o;
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return o;
  EventListWindowRef w(window);
  o.sysExHex = (w.View1() & kListView1SysExHex) != 0;
  o.endPositions = (w.View3() & kListView3EndPositions) != 0;
  o.sequenceWindow = (w.Type() & 0x2000) != 0;
  o.sequence = w.Sequence();
  return o;
}

// Builds the cell without drawing it. A status outside 0x20 .. 0x2F shows as a plain number;
// within the range, a launch whose sequence number is not above 0 or has no header shows as
// unknown.
RowCell DrawLaunchName(Ptr32 event, int column) {
  RowCell c;
  c.column = column;
  c.cells = kLaunchNameCells;
  const uint8_t status = CellStatus(event);
  if (status < 0x20 || status > 0x2F) {
    c.text = Number(status, 3);
    return c;
  }
  if (status == kStatusPlaceholderLaunch) {
    c.text = "not available";
    return c;
  }
  const int32_t sequence = status == kStatusLaunch ? GetLaunchSequence(event) : -1;
  Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
  if (!header) {
    c.text = "Unknown Launch";
    return c;
  }
  std::string name = SeqName(header);
  // Gives an empty name one character, so that the marker written next has a position 0 to
  // replace.
  if (name.empty()) name.assign(1, ' ');
  name[0] = (CellData(event) & 1) ? '*' : ' ';
  c.text = Fixed(name.c_str(), kLaunchNameCells);
  SequenceRef seq(header);
  if (seq.IsFolder()) c.style = kStyleBold;
  c.alias = seq.Alias() != 0;
  return c;
}

// An empty vector means there is nothing to draw: a null cell, the list end, or a cell outside its
// span. The order of the tests matters, since continuation, tempo and rest cells must be caught
// before the general branches would misread them.
std::vector<RowCell> EventRowCells(Ptr32 cell, const EventRowOptions& o) {
  std::vector<RowCell> row;
  if (!cell) return row;
  // The span of the window's list when the cell lies in it (a continuation
  // cell looks back to its event within it), else the cells from `cell` on.
  CellSpan span = ListSpan(WindowEvents(CurrentEditorWindow()));
  // In this fallback a continuation cell is first in its span, so ContinuationRow finds no owner
  // and shows it blank.
  if (!span.Holds(cell)) span = ListSpan(cell);
  if (!span.Holds(cell) || IsListEnd(span, cell)) return row;
  const uint32_t word = CellWord(cell);
  if (IsContinuationWord(word)) {
    ContinuationRow(row, span, cell, o);
    return row;
  }
  const uint8_t status = StatusOfWord(word);
  const uint16_t data = CellData(cell);
  const int nibble = status >> 4;
  const int d1 = Data1OfWord(data);
  const int d2 = Data2OfWord(data);
  Put(row, 0, PositionText(cell, 0));

  if (nibble == 0x2) {
    row.push_back(DrawLaunchName(cell, 14));
    LaunchRef launch = LaunchRef::IfLaunch(cell);
    // The 16 name cells from column 14 end at 29, so the track number fits in 30 to 32, just
    // before the info field. It is left out when the list does not hold the launch's third cell.
    if (launch && span.Holds(cell + 2 * kEventCellSize)) Put(row, 30, Number(launch.Track(), 3));
    LengthOrEnd(row, cell, GetEventLength(cell), o);
    return row;
  }
  if (nibble == 0x6 && d1 == kTempoData1) {
    Put(row, 14, "  Tempo ", 8);
    const Ptr32 third = cell + 2 * kEventCellSize;
    if (span.Holds(third) && IsContinuationWord(CellWord(third)) && NextIsContinuation(span, cell)) {
      // The top bit is cleared so that it does not count as part of the tempo. The rest is in
      // ten-thousandths: 1205000 prints as " 120.5000", nine cells that end at column 30, where
      // the erase below takes over.
      const uint32_t tempo = CellWord(third) & 0x7FFFFFFFu;
      char text[32];
      std::snprintf(text, sizeof text, "%4u.%04u", tempo / 10000, tempo % 10000);
      Put(row, kChannelColumn, text);
    }
    Erase(row, 31, kInfoCells);
    return row;
  }
  const bool note = nibble == 0x9;
  // The continuation test guards the read of the next cell. Rests are settled before the mapped
  // instrument is looked up, so they show as rests there too.
  const bool rest = (nibble == 0x6 || note) && NextIsContinuation(span, cell) &&
                    (CellWord(cell + kEventCellSize) & 0xFF) == kSkippedNoteMark;
  if (rest) {
    Put(row, 14, " Rest   ", 8);
    // Stored channels count from 0: status 0x93 shows channel 4.
    Put(row, kChannelColumn, Number((status & 15) + 1, 3));
    // Reaches one cell into the second data field, so it must be queued before that field's
    // number.
    Erase(row, kData1Column, 5);
    Put(row, kData2Column, Number(d2, 4));
    if (note) LengthOrEnd(row, cell, GetEventLength(cell), o);
    else Erase(row, kInfoColumn, kInfoCells);
    return row;
  }
  if (note || nibble == 0x6) {
    // The 13-cell key name runs from column 15 to 27, over the kind, channel and first data
    // fields, so none of those is added. With no mapped instrument the row goes on to the general
    // layout.
    if (host::Addr32 mapped = MappedInstrumentOf(o)) {
      RowCell icon;
      icon.kind = RowCellKind::kIcon;
      icon.column = 14;
      icon.cells = 1;
      row.push_back(icon);
      Put(row, kKindColumn, DrumKeyName(mapped, d1), 13);
      Put(row, kData2Column, Number(d2, 4));
      if (note) LengthOrEnd(row, cell, GetEventLength(cell), o);
      else Erase(row, kInfoColumn, kInfoCells);
      return row;
    }
  }

  Put(row, kKindColumn, ListKindName(status, o.sysExHex), 7);
  // A status below 0x80 reaches neither branch and adds nothing to the channel field.
  if (status >= 0xF0) Erase(row, kChannelColumn, 3);
  else if (status >= 0x80) Put(row, kChannelColumn, Number((status & 15) + 1, 3));
  if (nibble == 0xC) {
    ProgramRow(row, cell, o);
    return row;
  }
  if (nibble == 0x9 || nibble == 0xA) Put(row, kData1Column, std::string(NoteNameEntry(d1), kNoteNameWidth));
  else if (nibble == 0xD) Erase(row, kData1Column, 4);
  else if (nibble == 0xF) Put(row, kData1Column, SysExByte(d1, o.sysExHex));
  else Put(row, kData1Column, Number(d1, 4));
  // A note-on with second data byte 0 shows as off, and the matching test below leaves its info
  // field blank.
  if (nibble == 0x9 && d2 == 0) Put(row, kData2Column, " OFF");
  else if (nibble == 0xF) Put(row, kData2Column, SysExByte(d2, o.sysExHex));
  else Put(row, kData2Column, Number(d2, 4));

  if (nibble == 0x9 && d2 != 0) {
    // A note without a continuation cell has no stored length to show.
    if (NextIsContinuation(span, cell)) LengthOrEnd(row, cell, GetEventLength(cell), o);
    else Erase(row, kInfoColumn, kInfoCells);
  } else if (nibble == 0xB) {
    Put(row, kInfoColumn, std::string(ControllerNameEntry(d1), kControllerNameWidth));
  } else if (nibble == 0xF) {
    // Both data bytes form one 15-bit key, the second byte on top: 0x41 and then 0x10 give 0x1041.
    Put(row, kInfoColumn, std::string(MakerNameEntry(((d2 << 8) & 0x7FFF) | d1), kMakerNameWidth));
  } else if (nibble == 0x7) {
    ScoreSymbolInfo(row, span, cell);
  } else {
    Erase(row, kInfoColumn, kInfoCells);
  }
  return row;
}

// Cell width and line height are raised to at least 1, so a port without metrics still spreads the
// columns. With x = 10 and 7-pixel characters, column 15 starts at 115.
void DrawRowCells(const std::vector<RowCell>& cells, int x, int y) {
  DrawingPort& port = Port();
  const int cw = std::max<int>(port.charWidth, 1);
  const int h = std::max<int>(port.lineHeight, 1);
  const uint16_t style = port.fontStyle;
  for (const RowCell& c : cells) {
    const int cx = x + c.column * cw;
    switch (c.kind) {
      case RowCellKind::kErase:
      case RowCellKind::kFill:
        EraseBox(cx, y, c.cells * cw, h);
        break;
      case RowCellKind::kIcon:
        DrawToolIcon(cx, y, kDrumToolIcon);
        break;
      case RowCellKind::kText:
        // Styles are added to the port's own style and taken off after each text, so a bold or
        // italic launch name does not affect the cells after it or the caller.
        port.fontStyle = static_cast<uint16_t>(style | c.style | (c.alias ? kStyleItalic : 0));
        if (c.cells > 0) DrawTextCells(c.cells, cx, y, c.text.c_str());
        else DrawTextRun(cx, y, c.text.c_str());
        port.fontStyle = style;
        break;
    }
  }
}

// The caller must have made the event's window current, since options and list bounds are read
// afresh for each row.
void DrawCurrentWindowEventRow(uint32_t event, int x, int y) {
  DrawRowCells(EventRowCells(event, CurrentRowOptions()), x, y);
}

}  // namespace orvandel
