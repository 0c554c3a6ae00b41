// The event list's rows: every row kind drawn as text at its column, the
// SysEx cells in hex and decimal, continuation cells, a mapped drum
// instrument, program changes with and without a type-18 device, Launches
// of a sequence, a deleted sequence and a placeholder, and damaged events
// (a note without its length cell, SysEx counts of 6 and 7, clef bytes
// beyond the table) read within their list and changing no song byte.
#include "editors/event_list/event_rows.h"

#include "editors/arrange/program_bank_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editors/common/event_row.h"
#include "editors/event_list/event_list_view.h"
#include "engine/patch_name_tables.h"
#include "engine/patch_names.h"
#include "forms/display_lists.h"
#include "forms/positions.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launch_record.h"
#include "song/list_item.h"
#include "song/sequence_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class EventRowsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    seq_ = NewSequence();
    ASSERT_GT(seq_, 0);
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_));
    SetCurrentEditorWindow(window_->address());
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    window_.reset();
    EventSongFixture::TearDown();
  }
  // The text cell at a column ("" when none starts there).
  static std::string At(const std::vector<RowCell>& row, int column) {
    for (const RowCell& c : row)
      if (c.kind == RowCellKind::kText && c.column == column) return c.text;
    return "";
  }
  static bool Erased(const std::vector<RowCell>& row, int column, int cells) {
    for (const RowCell& c : row)
      if (c.kind == RowCellKind::kErase && c.column == column && c.cells == cells) return true;
    return false;
  }
  std::vector<RowCell> RowOf(int k) { return EventRowCells(EventAt(seq_, k), CurrentRowOptions()); }
  std::vector<RowCell> RowOfCell(int cellIndex) {
    return EventRowCells(Events(seq_) + static_cast<uint32_t>(cellIndex) * kEventCellSize, CurrentRowOptions());
  }
  int32_t MakeObject(int type, int number, int cable = -1) {
    Ptr32 slot = AllocEnvironmentObject(type, cable, number, 0);
    EXPECT_NE(slot, 0u);
    return number;
  }

  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

constexpr int32_t kRowsBar1 = 0x960000;

TEST_F(EventRowsTest, EveryKindShowsItsTextsAtTheirColumns) {
  Append(seq_, {Note(kRowsBar1, 60, 100), Length(960 * 256),
                {kRowsBar1 | 0x90u, static_cast<uint16_t>(62 << 8)},  // note-on of velocity 0
                {kRowsBar1 | 0xA1u, static_cast<uint16_t>(64 << 8 | 33)},
                Controller(kRowsBar1, 7, 90),
                {kRowsBar1 | 0xD2u, static_cast<uint16_t>(5 << 8 | 77)},
                {kRowsBar1 | 0xE0u, static_cast<uint16_t>(64 << 8 | 1)},
                {kRowsBar1 | 0x80u, static_cast<uint16_t>(61 << 8 | 64)}});
  struct Case {
    int event;
    const char* kind;
    const char* channel;
    std::string data1;
    const char* data2;
    std::string info;  // "" when the info cells are only erased
  };
  const Case cases[] = {
      {0, " Note  ", "  1", std::string(NoteNameEntry(60), 4), " 100", ""},
      {1, " Note  ", "  1", std::string(NoteNameEntry(62), 4), " OFF", ""},
      {2, "P-Press", "  2", std::string(NoteNameEntry(64), 4), "  33", ""},
      {3, "Control", "  1", "   7", "  90", std::string(ControllerNameEntry(7), kControllerNameWidth)},
      {4, "C-Press", "  3", "", "  77", ""},
      {5, "PitchBd", "  1", "  64", "   1", ""},
      {6, "------ ", "  1", "  61", "  64", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const std::vector<RowCell> row = RowOf(c.event);
    char position[40];
    FormatPosition(position, EventAt(seq_, c.event), 0);
    EXPECT_EQ(At(row, 0), position);
    EXPECT_EQ(At(row, 15), c.kind);
    EXPECT_EQ(At(row, 22), c.channel);
    EXPECT_EQ(At(row, 25), c.data1);
    EXPECT_EQ(At(row, 29), c.data2);
    if (!c.info.empty()) {
      EXPECT_EQ(At(row, 33), c.info);
    }
  }
  // The note's length at column 33, and with view bit 0x40 its off position.
  char length[40];
  FormatLength(length, 960);
  EXPECT_EQ(At(RowOf(0), 33), length);
  window_->SetViewByte(3, kListView3EndPositions);
  char off[40];
  FormatPosition(off, EventAt(seq_, 0), 960 * 256);
  EXPECT_EQ(At(RowOf(0), 33), off);
  // Channel pressure has no first data byte: its cells are erased.
  EXPECT_TRUE(Erased(RowOf(4), 25, 4));
}

TEST_F(EventRowsTest, SysExInHexAndDecimalWithItsMaker) {
  Append(seq_, {{kRowsBar1 | 0xF0u, static_cast<uint16_t>(0x43 << 8 | 0x10)},
                {0x80000000u | 0x4C000001u, 0x007F},  // bytes 01 00 00 4C / 7F 00
                {0x80000000u | 0x00000041u, 0x8280},  // two bytes ('A', 0), end mark, count 2
                Note(kRowsBar1 + 61440, 60, 90), Length(61440)});
  const std::vector<RowCell> dec = RowOf(0);
  EXPECT_EQ(At(dec, 15), "SysEx  ");
  EXPECT_TRUE(Erased(dec, 22, 3));
  EXPECT_EQ(At(dec, 25), "  67");
  EXPECT_EQ(At(dec, 29), "  16");
  EXPECT_EQ(At(dec, 33), std::string(MakerNameEntry(0x1043), kMakerNameWidth));
  window_->SetViewByte(1, kListView1SysExHex);
  const std::vector<RowCell> hex = RowOf(0);
  EXPECT_EQ(At(hex, 15), "   $F0");
  EXPECT_EQ(At(hex, 25), " $43");
  EXPECT_EQ(At(hex, 29), " $10");
  // A full data cell in hex: six fields of four characters from column 14,
  // then the bytes as characters because another data cell follows.
  const std::vector<RowCell> full = RowOfCell(1);
  EXPECT_TRUE(Erased(full, 0, 14));
  const char* bytes[] = {" $01", " $00", " $00", " $4C", " $7F", " $00"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(At(full, 14 + 4 * k), bytes[k]) << k;
  EXPECT_EQ(At(full, 43), std::string(".") + ".." + "L" + "\x7F" + ".");
  // The last cell holds its count (2) in byte 5: two fields, four blank,
  // no characters (no data cell follows).
  window_->SetViewByte(1, 0);
  const std::vector<RowCell> last = RowOfCell(2);
  EXPECT_EQ(At(last, 14), "  65");
  EXPECT_EQ(At(last, 18), "   0");
  for (int k = 2; k < 6; ++k) EXPECT_TRUE(Erased(last, 14 + 4 * k, 4)) << k;
  EXPECT_EQ(At(last, 43), "");
}

TEST_F(EventRowsTest, DamagedSysExCountsShowAtMostSixBytes) {
  for (uint8_t count : {6, 7}) {
    SCOPED_TRACE(count);
    const int32_t n = NewSeqWith({{kRowsBar1 | 0xF0u, 0x4310},
                                  {0x80000000u | 0x04030201u, static_cast<uint16_t>((0x80 | count) << 8 | 0x05)}});
    window_->Show(n);
    const std::vector<uint8_t> before = [&] {
      std::vector<uint8_t> b(12);
      std::memcpy(b.data(), host::HostPtr(Events(n)), b.size());
      return b;
    }();
    const std::vector<RowCell> row = EventRowCells(Events(n) + kEventCellSize, CurrentRowOptions());
    int fields = 0;
    for (const RowCell& c : row)
      if (c.kind == RowCellKind::kText && c.column >= 14 && c.column < 38) ++fields;
    // Both counts say "all six": never a seventh field.
    EXPECT_EQ(fields, 6);
    EXPECT_EQ(At(row, 14), "   1");
    EXPECT_EQ(At(row, 34), std::string("   ") + std::to_string(count));
    // Drawing changes no song byte.
    DrawEventRow(Events(n) + kEventCellSize, 0, 0);
    EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(Events(n)), before.size()), 0);
  }
}

TEST_F(EventRowsTest, ContinuationOfANoteShowsItsLengthAndDataWord) {
  Append(seq_, {Note(kRowsBar1, 60, 100), {MakeNoteLengthCell(1920 * 256, 0x40), 0x1234}});
  const std::vector<RowCell> row = RowOfCell(1);
  EXPECT_TRUE(Erased(row, 0, 14));
  char length[40];
  FormatLength(length, 1920);
  EXPECT_EQ(At(row, 14), length);
  EXPECT_EQ(At(row, 28), " 4660");
  EXPECT_TRUE(Erased(row, 32, 16));
}

TEST_F(EventRowsTest, ANoteWithoutItsLengthCellShowsNoLength) {
  Append(seq_, {Note(kRowsBar1, 60, 100), Controller(kRowsBar1, 1, 2)});
  const std::vector<RowCell> row = RowOf(0);
  EXPECT_EQ(At(row, 33), "");
  EXPECT_TRUE(Erased(row, 33, 14));
}

TEST_F(EventRowsTest, TempoAndRestRows) {
  Append(seq_, {{kRowsBar1 | 0x60u, 0x7F00}, {0x80000000u, 0}, {0x80000000u | 1'205'000u, 0},
                {kRowsBar1 | 0x93u, static_cast<uint16_t>(60 << 8 | 55)}, {0xFFFF1000u | kSkippedNoteMark, 0}});
  const std::vector<RowCell> tempo = RowOf(0);
  EXPECT_EQ(At(tempo, 14), "  Tempo ");
  EXPECT_EQ(At(tempo, 22), " 120.5000");
  EXPECT_TRUE(Erased(tempo, 31, 14));
  const std::vector<RowCell> rest = RowOf(1);
  EXPECT_EQ(At(rest, 14), " Rest   ");
  EXPECT_EQ(At(rest, 22), "  4");
  EXPECT_EQ(At(rest, 29), "  55");
  EXPECT_EQ(At(rest, 15), "");
}

TEST_F(EventRowsTest, ScoreSymbolsAndClefsAreBoundedByTheirTables) {
  Append(seq_, {{kRowsBar1 | 0x70u, static_cast<uint16_t>(66 << 8)},
                {kRowsBar1 | 0x70u, static_cast<uint16_t>(80 << 8 | 1)},
                {kRowsBar1 | 0x70u, static_cast<uint16_t>(80 << 8 | 200)},
                {kRowsBar1 | 0x70u, static_cast<uint16_t>(127 << 8)}});
  EXPECT_EQ(At(RowOf(0), 33), " Trill        ");
  const std::vector<RowCell> clef = RowOf(1);
  EXPECT_TRUE(Erased(clef, 33, 1));
  EXPECT_NE(At(clef, 34), "");
  EXPECT_TRUE(Erased(clef, 42, 4));
  // A clef byte beyond the table and a kind without a name: blank cells.
  EXPECT_EQ(At(RowOf(2), 34), "");
  EXPECT_TRUE(Erased(RowOf(2), 33, 14));
  EXPECT_EQ(At(RowOf(3), 33), "");
  EXPECT_TRUE(Erased(RowOf(3), 33, 14));
}

TEST_F(EventRowsTest, LaunchRowsNameTheirSequence) {
  const int32_t played = NewSeqWith({Note(kRowsBar1, 60, 100), Length(61440)});
  SetSeqName(GetSeqPtr(played), " Bass line");
  std::vector<uint8_t> launch(18, 0);
  const int32_t folder = NewFolder(2);
  window_->Show(folder);
  // A Launch of `played` on track 2 (stored inverted), another of kind
  // 0x24, a Launch of a deleted sequence, an unknown kind.
  Append(folder, {{kRowsBar1 | 0x20u, 0x0001}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0},
                  {kRowsBar1 | 0x24u, 0}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0},
                  {kRowsBar1 | 0x20u, 0}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0},
                  {kRowsBar1 | 0x23u, 0}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0}});
  Ptr32 first = EventAt(folder, 0);
  SetLaunchSequence(first, played);
  SetLaunchSequence(EventAt(folder, 2), 4000);  // no such sequence
  LaunchRef(first).Cell(2).SetHalf(2, static_cast<uint16_t>(~int16_t{2} + 1));
  EXPECT_EQ(At(EventRowCells(first, CurrentRowOptions()), 14).substr(0, 10), "*Bass line");
  EXPECT_EQ(At(EventRowCells(first, CurrentRowOptions()), 30), "  2");
  EXPECT_EQ(At(EventRowCells(EventAt(folder, 1), CurrentRowOptions()), 14), "not available");
  EXPECT_EQ(At(EventRowCells(EventAt(folder, 2), CurrentRowOptions()), 14), "Unknown Launch");
  EXPECT_EQ(At(EventRowCells(EventAt(folder, 3), CurrentRowOptions()), 14), "Unknown Launch");
  // A folder's Launch is drawn bold.
  SequenceRef(GetSeqPtr(played)).SetFlags(SequenceRef(GetSeqPtr(played)).Flags() | kSeqFlagFolder);
  EXPECT_EQ(DrawLaunchName(first, 14).style, kStyleBold);
}

TEST_F(EventRowsTest, MappedInstrumentShowsDrumNames) {
  const int32_t drums = MakeObject(5, 68);
  Ptr32 object = GetEnvObject(drums);
  ASSERT_NE(object, 0u);
  InitMappedInstrument(object, -1);
  std::memcpy(MappedPartRef(object).Row(36).NameField(), "Kick", 5);
  SequenceRef(GetSeqPtr(seq_)).SetInstrument(static_cast<int16_t>(drums));
  Append(seq_, {Note(kRowsBar1, 36, 110), Length(61440)});
  const std::vector<RowCell> row = RowOf(0);
  ASSERT_FALSE(row.empty());
  bool icon = false;
  for (const RowCell& c : row) icon |= c.kind == RowCellKind::kIcon && c.column == 14;
  EXPECT_TRUE(icon);
  EXPECT_EQ(At(row, 15), "Kick         ");
  EXPECT_EQ(At(row, 29), " 110");
  EXPECT_EQ(At(row, 22), "");
  // Outside a one-sequence window the note row is the plain one.
  window_->Reopen();
  EditorWindowRef(window_->address()).SetType(10);
  EXPECT_EQ(At(RowOf(0), 15), " Note  ");
}

TEST_F(EventRowsTest, ProgramChangeWithBankAndPatchName) {
  const int32_t plain = MakeObject(0, 80);
  const int32_t device = MakeObject(18, 76);
  const int32_t cabled = MakeObject(0, 72, device);
  const int32_t instrument = plain;
  SequenceRef(GetSeqPtr(seq_)).SetInstrument(static_cast<int16_t>(instrument));
  Append(seq_, {{kRowsBar1 | 0xC0u, static_cast<uint16_t>(0 << 8 | 0)},
                {kRowsBar1 | 0xC0u, static_cast<uint16_t>(5 << 8 | 1)},
                {kRowsBar1 | 0xC0u, static_cast<uint16_t>(0x40 << 8 | 127)}});
  const std::vector<RowCell> row = RowOf(0);
  bool fill = false;
  for (const RowCell& c : row) fill |= c.kind == RowCellKind::kFill && c.column == 25 && c.cells == 2;
  EXPECT_TRUE(fill);
  // The program with its bank as the track list's field shows them: no
  // bank is "  - ", then the program in three cells, seven cells in all.
  EXPECT_EQ(At(row, 27), "  -   0");
  EXPECT_TRUE(Erased(row, 33, 14));
  EXPECT_EQ(At(row, 34).size(), 13u);
  EXPECT_EQ(At(row, 34).substr(0, 5), std::string(kGeneralMidiNames.Entry(0), 5));
  // Bank 5 from the first data byte; with a type-18 device behind the
  // instrument the row keeps its columns.
  EXPECT_EQ(At(RowOf(1), 27), BankNameText(0x0501, 0, instrument) + "  1") << "the bank's name";
  EXPECT_EQ(At(RowOf(1), 27).size(), 7u);
  EXPECT_EQ(At(RowOf(1), 34).size(), 13u);
  // Bit 6 of the first data byte is no bank; a three-digit program fits.
  EXPECT_EQ(At(RowOf(2), 27), "  - 127");
  SequenceRef(GetSeqPtr(seq_)).SetInstrument(static_cast<int16_t>(cabled));
  EXPECT_EQ(At(RowOf(1), 27).substr(4), "  1");
  EXPECT_EQ(At(RowOf(1), 34).size(), 13u);
  // Outside a one-sequence window no patch name is drawn.
  EditorWindowRef(window_->address()).SetType(10);
  EXPECT_EQ(At(RowOf(0), 34), "");
}

// A program change of a sequence whose instrument reaches a type-18
// device (itself, one or two cables away): the device's own name for the
// program, cut at the length its record gives, in the 13 cells; a device
// record too short for that length byte leaves the sound module's names.
TEST_F(EventRowsTest, ATypeEighteenDeviceNamesItsPrograms) {
  const std::string own = DefaultInstrumentName(0, 0, 0);
  ASSERT_NE(AllocEnvironmentObject(18, -1, 100, 128), 0u);  // long enough for its length byte
  ASSERT_NE(AllocEnvironmentObject(0, 100, 96, 0), 0u);
  ASSERT_NE(AllocEnvironmentObject(0, 96, 92, 0), 0u);
  ASSERT_NE(AllocEnvironmentObject(18, -1, 104, 0), 0u);  // the type's own size: too short
  ASSERT_LT(EnvObjectRef(GetEnvObject(104)).Size(), Type18PartRef::kBytesThroughEntryNameLength);
  ASSERT_NE(AllocEnvironmentObject(0, 104, 108, 0), 0u);
  Append(seq_, {{kRowsBar1 | 0xC0u, static_cast<uint16_t>(0 << 8 | 3)}});
  auto padded = [](std::string text) {
    text.resize(13, ' ');
    return text;
  };
  struct Case {
    int32_t instrument;
    uint8_t length;
    std::string name;
  };
  const Case cases[] = {
      {100, 5, padded(own.substr(0, 5))},
      {96, 0, padded("")},
      {92, 200, padded(own.substr(0, 13))},
      {108, 5, padded(std::string(kGeneralMidiNames.Entry(3), strnlen(kGeneralMidiNames.Entry(3), 13)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    host::Store8(GetEnvObject(100), Type18PartRef::kBytesThroughEntryNameLength - 1, c.length);
    SequenceRef(GetSeqPtr(seq_)).SetInstrument(static_cast<int16_t>(c.instrument));
    const std::vector<RowCell> row = RowOf(0);
    EXPECT_EQ(At(row, 27), "  -   3");  // the program field: no bank, program 3
    EXPECT_EQ(At(row, 34), c.name);
  }
}

}  // namespace
}  // namespace orvandel::testing
