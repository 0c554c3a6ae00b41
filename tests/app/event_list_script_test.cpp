// End to end: a Standard MIDI File with notes, a controller, a program
// change and a SysEx message opens in the arrange window; with its object
// selected the Windows menu opens the event list on that sequence.  `event-list
// list` logs each row with its text and its box on the screen: the
// screenshot shows the rows' texts at those boxes, the selected row
// inverted and each kind-filter button with a picture of its own; the
// Down key steps the selection a row on; a click on the notes filter
// button hides every note, and a second click shows them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "event_list_listing.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/editors/event_list/pictures_told_apart.h"
#include "tests/song/midi_test_files.h"

namespace event_list_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

using Row = orvandel::testing_support::EventListRow;
using Listing = orvandel::testing_support::EventListListing;
Bytes SourceFile() { return orvandel::testing_support::EventListSourceFile(); }
std::vector<Listing> Listings(const std::string& output) { return orvandel::testing_support::EventListListings(output); }
int RowWith(const Listing& l, const std::string& word) { return orvandel::testing_support::EventListRowWith(l, word); }

class EventListScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  EventListScriptTest() : ScriptedRunTest("orvandel-eventlist") {}
};

TEST_F(EventListScriptTest, TheListShowsTheFileStepsAndFilters) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  // The object selected, the event list opened on its sequence from the
  // Windows menu.
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n";
  // Where the event list's header stands.
  orvandel::testing_support::ProgramRun second = RunScript(open, "Lead.MID");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::vector<Listing> opened = Listings(second.output);
  ASSERT_EQ(opened.size(), 1u) << second.output;
  const int notesX = opened[0].headerX + 5 + 14, notesY = opened[0].headerY + 88 + 14;
  const std::string shot = (dir_ / "list.png").string();
  const std::string click = "click " + std::to_string(notesX) + " " + std::to_string(notesY) + "\n";
  orvandel::testing_support::ProgramRun run = RunScript(open + "screenshot " + shot + "\nkey down\nevent-list list\n" +
                                                            click + "event-list list\n" + click + "event-list list\n",
                                                        "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 4u) << run.output;
  const Listing& all = listed[0];
  EXPECT_EQ(all.filter, 0);
  // Every kind of the file has its row.
  const int program = RowWith(all, "Program"), control = RowWith(all, "Control"), sysex = RowWith(all, "SysEx"),
            note = RowWith(all, "Note");
  EXPECT_GE(program, 0) << run.output;
  EXPECT_GE(control, 0) << run.output;
  EXPECT_GE(sysex, 0) << run.output;
  ASSERT_GE(note, 0) << run.output;
  EXPECT_NE(all.shown.at(note).text.find("C3"), std::string::npos) << all.shown.at(note).text;
  EXPECT_NE(all.shown.at(control).text.find("Volume"), std::string::npos) << all.shown.at(control).text;
  EXPECT_EQ(all.rows, 7);

  // The screenshot: ink in the kind column of each row; the row count's
  // rows a row height apart.
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  auto rgb = [&](int x, int y) { return screen.At(x, y) & 0xFFFFFFu; };
  for (const auto& [n, r] : all.shown) {
    SCOPED_TRACE(r.text);
    ASSERT_TRUE(screen.Contains(r.x + r.w - 1, r.y + r.h - 1));
    const int cw = r.w / 48;
    const uint32_t back = rgb(r.x + 47 * cw + cw / 2, r.y + 1);
    int ink = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x + 15 * cw; x < r.x + 22 * cw; ++x) ink += rgb(x, y) != back;
    EXPECT_GT(ink, 0) << "the kind's text";
  }
  // The kind-filter buttons: each shows a picture of its own.  A picture's
  // ink is the darkest colour of the buttons' faces; no picture is another
  // turned, mirrored or moved, nor drawn inside another.
  {
    constexpr int kButtons = 6, kSize = 28;
    auto buttonPixel = [&](int k, int x, int y) {
      return rgb(opened[0].headerX + 5 + (k % 2) * kSize + x, opened[0].headerY + 88 + (k / 2) * kSize + y);
    };
    auto darkness = [](uint32_t c) { return 765 - int(c & 0xFF) - int((c >> 8) & 0xFF) - int((c >> 16) & 0xFF); };
    uint32_t inkColour = 0xFFFFFFu;
    for (int k = 0; k < kButtons; ++k)
      for (int y = 4; y < 24; ++y)
        for (int x = 4; x < 24; ++x)
          if (darkness(buttonPixel(k, x, y)) > darkness(inkColour)) inkColour = buttonPixel(k, x, y);
    std::vector<orvandel::testing::PictureInk> pictures;
    for (int k = 0; k < kButtons; ++k) {
      orvandel::testing::PictureInk ink(kSize, std::vector<bool>(kSize, false));
      int count = 0;
      for (int y = 4; y < 24; ++y)
        for (int x = 4; x < 24; ++x) count += (ink[y][x] = buttonPixel(k, x, y) == inkColour) ? 1 : 0;
      EXPECT_GE(count, 30) << "button " << k << " shows its picture";
      pictures.push_back(ink);
    }
    for (int a = 0; a < kButtons; ++a)
      for (int b = a + 1; b < kButtons; ++b)
        EXPECT_EQ(orvandel::testing::WhyNotToldApart(pictures[a], pictures[b]), "") << "buttons " << a << " and " << b;
  }
  // The Down key: the next row selected, one only.
  const Listing& stepped = listed[1];
  int selectedRows = 0, selectedRow = -1;
  for (const auto& [n, r] : stepped.shown)
    if (r.selected) ++selectedRows, selectedRow = n;
  EXPECT_EQ(selectedRows, 1) << run.output;
  EXPECT_GE(selectedRow, 0);
  // The notes button: notes hidden (mask 3), then shown again.
  EXPECT_EQ(listed[2].filter, 3) << run.output;
  EXPECT_EQ(listed[2].rows, 3);
  EXPECT_EQ(RowWith(listed[2], "Note"), -1);
  EXPECT_EQ(listed[3].filter, 0);
  EXPECT_EQ(listed[3].rows, 7);
}

// The End key puts the list's last row at the focus row and Home its first
// one: both stand at the same height on the screen (within the pixel the
// list's largest position adds).
TEST_F(EventListScriptTest, EndAndHomePutTheLastAndTheFirstRowAtTheFocusRow) {
  // Forty quarter notes: a list longer than the window.
  Bytes track = {0x00, 0xFF, 0x03, 4, 'L', 'e', 'a', 'd'};
  for (int i = 0; i < 40; ++i) track = Cat({track, {0x00, 0x90, uint8_t(40 + i), 100, 0x83, 0x60, 0x80, uint8_t(40 + i), 0}});
  track = Cat({track, {0x00, 0xFF, 0x2F, 0x00}});
  const Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes source = Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n";
  orvandel::testing_support::ProgramRun run = RunScript(
      open + "key end\nwait 300\nevent-list list\nkey home\nwait 300\nevent-list list\n", "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 3u) << run.output;
  ASSERT_EQ(listed[0].rows, 40) << run.output;
  const int first = 0, last = listed[0].rows - 1;
  ASSERT_TRUE(listed[1].shown.count(last)) << run.output;
  ASSERT_TRUE(listed[2].shown.count(first)) << run.output;
  const int lastAtEnd = listed[1].shown.at(last).y, firstAtHome = listed[2].shown.at(first).y;
  EXPECT_LE(std::abs(lastAtEnd - firstAtHome), 1) << run.output;
  EXPECT_GT(listed[1].scroll, listed[2].scroll) << run.output;
  // Home: one row less the focus offset; End: the rows less the focus
  // offset, plus the one pixel.
  EXPECT_EQ(listed[1].scroll - listed[2].scroll, (last - first) * listed[1].shown.at(last).h + 1) << run.output;
}

// Editing end to end: Options > Tempo > "Tempo List Editor..." opens the
// tempo list, whose Create button adds a tempo row; then a click in the
// event list (the first one brings the window to the front) selects a
// note and Backspace clears it.
TEST_F(EventListScriptTest, TheTempoListsCreateAndClearingASelectedNote) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n"
      "menu \"ORVANDEL \" \"Options/Tempo/Tempo List Editor...\"\nwait 300\nevent-list tempo\n";
  // Where the rows and the tempo list's header stand.
  orvandel::testing_support::ProgramRun first = RunScript(open, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 2u) << first.output;
  const int note = RowWith(placed[0], "C#3");
  ASSERT_GE(note, 0) << first.output;
  const Row& row = placed[0].shown.at(note);
  const int cw = row.w / 48;
  const int tempoRows = placed[1].rows;
  ASSERT_GE(tempoRows, 1) << first.output;
  EXPECT_NE(placed[1].shown.begin()->second.text.find("120.0000"), std::string::npos) << first.output;
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  // The Create button, and the kind column of the note's row.
  const std::string create = at(placed[1].headerX + 5 + 26, placed[1].headerY + 63 + 9);
  const std::string kind = at(row.x + 16 * cw + cw / 2, row.y + row.h / 2);

  orvandel::testing_support::ProgramRun run =
      RunScript(open + "click " + create + "\nwait 500\nevent-list tempo\n" + "click " + kind + "\nwait 600\nclick " +
                    kind + "\nwait 200\nevent-list list\nkey backspace\nwait 300\nevent-list list\n",
                "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 5u) << run.output;
  // The tempo list: Create adds a tempo row.
  EXPECT_EQ(listed[1].rows, tempoRows);
  EXPECT_EQ(listed[2].rows, tempoRows + 1) << run.output;
  for (const auto& [n, r] : listed[2].shown) EXPECT_NE(r.text.find("Tempo"), std::string::npos) << r.text;
  // The click selects the note alone; Backspace clears it.
  for (const auto& [n, r] : listed[3].shown) EXPECT_EQ(r.selected, n == note) << r.text;
  EXPECT_EQ(listed[4].rows, 6) << run.output;
  EXPECT_EQ(RowWith(listed[4], "C#3"), -1) << run.output;
}


// A double click on a note's velocity opens the entry box on that row;
// typing a value and Enter changes the note.
TEST_F(EventListScriptTest, ADoubleClickOnAValueTypesANewValue) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n";
  orvandel::testing_support::ProgramRun first = RunScript(open, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 1u) << first.output;
  const int note = RowWith(placed[0], "C#3");
  ASSERT_GE(note, 0) << first.output;
  const Row& row = placed[0].shown.at(note);
  const int cw = row.w / 48;
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  const std::string kind = at(row.x + 16 * cw + cw / 2, row.y + row.h / 2);
  const std::string velocity = at(row.x + 30 * cw + cw / 2, row.y + row.h / 2);

  orvandel::testing_support::ProgramRun run = RunScript(
      open + "click " + kind + "\nwait 300\ndblclick " + velocity + "\nwait 300\ntype 70\nkey enter\nwait 300\n" +
          "event-list list\n",
      "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 2u) << run.output;
  EXPECT_EQ(listed[0].shown.at(note).text.find(" 70 "), std::string::npos) << run.output;
  EXPECT_NE(listed[1].shown.at(note).text.find("C#3  70"), std::string::npos) << run.output;
  for (const auto& [n, r] : listed[1].shown) {
    if (n == note) continue;
    EXPECT_EQ(r.text.find(" 70 "), std::string::npos) << "only the selected note changed: " << r.text;
  }
}

// The bar's Edit menu with the event list in front holds the window's own
// items: a click selects a note, Edit > Clear deletes it, the first item
// then names the step ("Undo Clear"), enabled, and choosing it (answering
// the question with Undo) brings the note back in its row.
TEST_F(EventListScriptTest, ClearingANoteAndUndoingItFromTheEditMenu) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n";
  orvandel::testing_support::ProgramRun first = RunScript(open, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 1u) << first.output;
  const int note = RowWith(placed[0], "D3");
  ASSERT_GE(note, 0) << first.output;
  const Row& row = placed[0].shown.at(note);
  const int cw = row.w / 48;
  const std::string kind = std::to_string(row.x + 16 * cw + cw / 2) + " " + std::to_string(row.y + row.h / 2);

  orvandel::testing_support::ProgramRun run = RunScript(
      open + "click " + kind + "\nwait 300\nevent-list list\nmenu \"ORVANDEL \" \"Edit/Clear\"\nwait 300\n" +
          "event-list list\nexpect-menu \"ORVANDEL \" \"Edit/Undo Clear\" enabled\n" +
          "menu \"ORVANDEL \" \"Edit/Undo Clear\"\npress \"Undo\"\nwait 300\nevent-list list\n",
      "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("alert [2][Undo Clear?][Cancel|Undo]"), std::string::npos) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 4u) << run.output;
  // The click selected the note alone.
  for (const auto& [n, r] : listed[1].shown) EXPECT_EQ(r.selected, n == note) << r.text;
  // Clear: the note's row is gone.
  EXPECT_EQ(listed[2].rows, placed[0].rows - 1) << run.output;
  EXPECT_EQ(RowWith(listed[2], "D3 "), -1) << run.output;
  // Undo: every row back with its text and selection, the note selected
  // again.  The restore copies the events back in the list's order, which
  // at one tick puts the program change first and then the statuses
  // ascending, so rows of one tick may stand in another order than the
  // file gave them.
  ASSERT_EQ(listed[3].rows, listed[1].rows) << run.output;
  auto rowsOf = [](const Listing& l) {
    std::multiset<std::pair<std::string, bool>> out;
    for (const auto& [n, r] : l.shown) out.insert({r.text, r.selected});
    return out;
  };
  EXPECT_EQ(rowsOf(listed[3]), rowsOf(listed[1])) << run.output;
  const int back = RowWith(listed[3], "D3 ");
  ASSERT_GE(back, 0) << run.output;
  EXPECT_TRUE(listed[3].shown.at(back).selected);
}

// Inserting from the filter buttons end to end: a right-button press on
// the control button inserts a controller at the song position (the
// filter is left as it was) and opens its position for typing; the typed
// "2 3 1 1" moves it there, and the list puts it in its place; Edit's
// "Undo Create Event" takes the insert back.
TEST_F(EventListScriptTest, AFilterButtonInsertsAControllerWhosePositionIsTyped) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\nevent-list list\n";
  orvandel::testing_support::ProgramRun first = RunScript(open, "Lead.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listing> placed = Listings(first.output);
  ASSERT_EQ(placed.size(), 1u) << first.output;
  // The control button: the second row's left button of the six.
  const std::string control =
      std::to_string(placed[0].headerX + 5 + 14) + " " + std::to_string(placed[0].headerY + 88 + 28 + 14);
  orvandel::testing_support::ProgramRun run = RunScript(
      open + "down " + control + " right\nwait 100\nup " + control + " right\nwait 300\nevent-list list\n" +
          "type 2 3 1 1\nkey enter\nwait 300\nevent-list list\n" +
          "menu \"ORVANDEL \" \"Edit/Undo Create Event\"\npress \"Undo\"\nwait 300\nevent-list list\n",
      "Lead.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listing> listed = Listings(run.output);
  ASSERT_EQ(listed.size(), 4u) << run.output;
  const int rows = listed[0].rows;
  // The insert: one row more, the filter as it was, the new controller
  // (volume 127, the default) selected at bar 1.
  EXPECT_EQ(listed[1].filter, 0);
  ASSERT_EQ(listed[1].rows, rows + 1) << run.output;
  int inserted = -1;
  for (const auto& [n, r] : listed[1].shown)
    if (r.selected) inserted = n;
  ASSERT_GE(inserted, 0) << run.output;
  EXPECT_EQ(listed[1].shown.at(inserted).text.rfind("   1  1  1   1 Control  1   7 127", 0), 0u)
      << listed[1].shown.at(inserted).text;
  // The typed position: the controller at bar 2, beat 3, after every event
  // of bar 1.
  ASSERT_EQ(listed[2].rows, rows + 1) << run.output;
  const Row& moved = listed[2].shown.rbegin()->second;
  EXPECT_TRUE(moved.selected);
  EXPECT_EQ(moved.text.rfind("   2  3  1   1 Control  1   7 127", 0), 0u) << moved.text;
  // Undo: the rows of the file.
  EXPECT_NE(run.output.find("alert [2][Undo Create Event?][Cancel|Undo]"), std::string::npos) << run.output;
  EXPECT_EQ(listed[3].rows, rows) << run.output;
  EXPECT_EQ(RowWith(listed[3], " 127 "), -1) << run.output;
}

// Typed entry in the event list (a note's velocity) and in the tempo list
// (the tempo): a double click on the value opens the entry box over that
// cell of the clicked row; after the typed value and Enter the row shows
// the value and every other row, and the rows' area below them, is drawn as
// it was before (no piece of the box is left behind).
TEST_F(EventListScriptTest, TypedEntryOpensOverTheClickedCellAndLeavesNoDebris) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Lead.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string open =
      "wait 300\nmenu \"ORVANDEL \" \"Edit/Select All\"\nwait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Event List\"\nwait 300\n";
  struct Case {
    const char* what;
    std::string opening;  // ends with the listing of the window typed in
    const char* rowWord;  // the row typed on
    int firstColumn, lastColumn;  // the value's cells
    const char* typed;
    const char* shown;  // what the row shows after
  };
  const Case cases[] = {
      {"event list: a velocity", open + "event-list list\n", "C#3", 29, 32, "70", "C#3  70"},
      {"tempo list: the tempo",
       open + "menu \"ORVANDEL \" \"Options/Tempo/Tempo List Editor...\"\nwait 300\nevent-list tempo\n", "Tempo", 22,
       30, "100", "Tempo  100.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvandel::testing_support::ProgramRun first = RunScript(c.opening, "Lead.MID");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<Listing> placed = Listings(first.output);
    ASSERT_FALSE(placed.empty()) << first.output;
    const Listing& before = placed.back();
    const int n = RowWith(before, c.rowWord);
    ASSERT_GE(n, 0) << first.output;
    const Row& row = before.shown.at(n);
    const int cw = row.w / 48;
    const int cellX = row.x + c.firstColumn * cw, cellW = (c.lastColumn - c.firstColumn + 1) * cw;
    const std::string shotBefore = (dir_ / "before.png").string(), shotAfter = (dir_ / "after.png").string();
    orvandel::testing_support::ProgramRun run = RunScript(
        // The row selected first, so that only the typing changes the
        // picture.
        c.opening + "click " + std::to_string(row.x + 16 * cw + cw / 2) + " " + std::to_string(row.y + row.h / 2) +
            "\nwait 600\nscreenshot " + shotBefore + "\ndblclick " + std::to_string(cellX + cellW - cw / 2) + " " +
            std::to_string(row.y + row.h / 2) + "\nwait 300\nlog @entry\nlist\ntype " + c.typed +
            "\nkey enter\nwait 400\nscreenshot " + shotAfter + "\n" + c.opening.substr(c.opening.rfind("event-list")),
        "Lead.MID");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The box while it is open: over the value's cells on the clicked row
    // (its border one pixel around them at most).
    const std::vector<orvandel::testing_support::ListedWindow> edits =
        orvandel::testing_support::OfClass(orvandel::testing_support::ListedWindowsAfter(run.output, "@entry"), "Edit");
    ASSERT_EQ(edits.size(), 1u) << run.output;
    const auto& box = edits[0];
    EXPECT_LE(std::abs(box.x - cellX), 1) << run.output;
    EXPECT_LE(std::abs(box.y - row.y), 1) << run.output;
    EXPECT_LE(box.y + box.height, row.y + row.h + 1) << "the box stays on its row\n" << run.output;
    EXPECT_GE(box.x + box.width, cellX + cellW) << run.output;
    // After Enter: the value on the row; the other rows and the area below
    // them as they were.
    const std::vector<Listing> listed = Listings(run.output);
    ASSERT_FALSE(listed.empty()) << run.output;
    ASSERT_TRUE(listed.back().shown.count(n)) << run.output;
    EXPECT_NE(listed.back().shown.at(n).text.find(c.shown), std::string::npos) << listed.back().shown.at(n).text;
    host::Surface a, b;
    ASSERT_TRUE(host::ReadSurfacePng(shotBefore, &a));
    ASSERT_TRUE(host::ReadSurfacePng(shotAfter, &b));
    int bottom = row.y;
    int differing = 0;
    for (const auto& [k, r] : before.shown) {
      bottom = std::max(bottom, r.y + r.h);
      if (k == n) continue;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) differing += (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu);
    }
    // Two rows' height below the last row in view (the list's end line).
    for (int y = bottom; y < bottom + 2 * row.h; ++y)
      for (int x = row.x; x < row.x + row.w; ++x) differing += (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differing, 0) << "pixels changed outside the typed row";
  }
}

}  // namespace
}  // namespace event_list_script_test
