// End to end: a song file of one part (two notes in bar 1) opens in the
// arrange window and `matrix open 1` opens the matrix on the part.  A first
// run logs the screen points of the matrix toolbox's cells and of the places
// to work on from the window's layout; a second run, laid out the same,
// draws three notes with the pencil (two clicks and a held press dragged a
// half note on), moves one with the pointer, lengthens one with the length
// tool, deletes one with the eraser and undoes the deletion, checking the
// `matrix list` and a screenshot at each step; then plays a key of the
// keyboard window on the captured port and saves the song.  A third run
// opens the saved file and lists the same notes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editors/keyboard/keyboard_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/mem/address_space.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "listed_windows.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kBar = 0xF0000;
constexpr int32_t kQuarter = kBar / 4;
// `matrix list` and `matrix point` count 960 ticks a quarter.
constexpr int kQuarterTicks = 960;

struct Note {
  int pitch = 0, bar = 0, tick = 0, length = 0, velocity = 0;
  bool selected = false;
  bool boxed = false;
  int x = 0, y = 0, w = 0, h = 0;
  // What the song holds, without the box the window gives it.
  auto Key() const { return std::make_tuple(bar, tick, pitch, length, velocity); }
};
// The notes of the `matrix list` lines between the log line `from` and the
// next log line starting with '@' (or the end).
std::vector<Note> NotesAfter(const std::string& output, const std::string& from) {
  std::vector<Note> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find("@") == 0) {
      inside = line == from;
      continue;
    }
    if (!inside) continue;
    const size_t at = line.find("note ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    Note n;
    while (words >> word) {
      if (word == "note") words >> n.pitch;
      if (word == "bar") words >> n.bar;
      if (word == "tick") words >> n.tick;
      if (word == "length") words >> n.length;
      if (word == "velocity") words >> n.velocity;
      if (word == "selected") words >> n.selected;
      if (word == "box") {
        std::string first;
        words >> first;
        if (first != "none") {
          n.boxed = true;
          n.x = std::stoi(first);
          words >> n.y >> n.w >> n.h;
        }
      }
    }
    out.push_back(n);
  }
  return out;
}
std::map<int, Note> ByPitch(const std::vector<Note>& notes) {
  std::map<int, Note> out;
  for (const Note& n : notes) out[n.pitch] = n;
  return out;
}
struct Point {
  int x = 0, y = 0;
};
std::vector<Point> Points(const std::string& output) {
  std::vector<Point> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    Point p;
    if (words >> p.x >> p.y) out.push_back(p);
  }
  return out;
}
// A point `dx` pixels right of `p` (into a note past its start).
std::string At(const Point& p, int dx = 0) { return std::to_string(p.x + dx) + " " + std::to_string(p.y); }

// The bytes of the capture lines after a log line ("  MS: BYTES"), up to
// the next line that is no capture line.
std::vector<std::string> CapturedAfter(const std::string& output, const std::string& from) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == from;
      continue;
    }
    const size_t colon = line.find(": ");
    if (line.rfind("  ", 0) != 0 || colon == std::string::npos) break;
    out.push_back(line.substr(colon + 2));
  }
  return out;
}

// Each listed note shows as a bar at its box: the middle of the box differs
// from the pixel just above it, in the row above.
void ExpectBarsShown(const std::string& shot, const std::vector<Note>& notes, const char* step) {
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen)) << shot;
  for (const Note& n : notes) {
    ASSERT_TRUE(n.boxed) << step << ": note " << n.pitch << " lies in view";
    const uint32_t inside = screen.At(n.x + n.w / 2, n.y + n.h / 2) & 0xFFFFFFu;
    const uint32_t above = screen.At(n.x + n.w / 2, n.y - 1) & 0xFFFFFFu;
    EXPECT_NE(inside, above) << step << ": a bar at pitch " << n.pitch;
  }
}
// Nothing is drawn at a box where no note stands any more: a point of it
// shows what the same row shows one bar earlier (`barWidth` pixels left),
// at the same place in the bar, where no note is.
void ExpectNoBarAt(const std::string& shot, const Note& gone, int barWidth, const char* step) {
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen)) << shot;
  const int x = gone.x + gone.w / 2 + 3, y = gone.y + gone.h / 2;
  EXPECT_EQ(screen.At(x, y) & 0xFFFFFFu, screen.At(x - barWidth, y) & 0xFFFFFFu)
      << step << ": the note at pitch " << gone.pitch << " is gone from the picture";
}

class MatrixEditScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-matrix-edit-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    WriteSong();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }

  // One part of four bars on track 1: a quarter on 60 at bar 1 and one on
  // 64 a quarter later.
  void WriteSong() {
    const int32_t origin = SongHeaderRef(song).StartOffset();
    const int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kQuarter),
                                    testing::Note(kPositionBar1 + kQuarter, 64, 90), testing::Length(kQuarter)});
    SetSeqLength(GetSeqPtr(seq), 4 * kBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, seq, 1, false), 0u);
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Part.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Part.ZSG");
  }

  fs::path dir_;
};

constexpr char kOpening[] = "wait 300\nmatrix open 1\nwait 300\n";

// The places of the edits, as `matrix point BAR TICK PITCH` lines, in the
// order the points are logged after the four tool cells.
enum Place { kA, kB, kC, kCEnd, kAMoved, kBLonger, kPlaces };
constexpr int kTools = 4;  // pointer, pencil, eraser, length
const char* const kPlaceSteps[kPlaces] = {
    "matrix point 2 0 67\n",     // a pencil click: note A
    "matrix point 2 1920 69\n",  // a pencil click: note B
    "matrix point 2 960 72\n",   // the held pencil press: note C ...
    "matrix point 2 2880 72\n",  // ... released a half note on
    "matrix point 2 960 74\n",   // where A is dragged: a quarter on, seven rows up
    "matrix point 2 2880 69\n",  // a quarter right of B's start: the length drag's end
};

TEST_F(MatrixEditScriptTest, PencilMoveLengthEraseUndoThenTheSavedSongHoldsTheNotes) {
  std::string layoutScript = kOpening;
  for (int tool = 0; tool < kTools; ++tool) layoutScript += "matrix tool " + std::to_string(tool) + "\n";
  for (const char* step : kPlaceSteps) layoutScript += step;
  layoutScript += "log @opened\nmatrix list\nlog @windows\nlist\n";
  orvandel::testing_support::ProgramRun layout = Run(layoutScript);
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Point> p = Points(layout.output);
  ASSERT_EQ(p.size(), static_cast<size_t>(kTools + kPlaces)) << layout.output;
  const Point pointer = p[0], pencil = p[1], eraser = p[2], lengthTool = p[3];
  auto place = [&](Place k) { return p[kTools + k]; };
  // The title bars of the matrix window and of the arrange window behind it.
  const std::vector<orvandel::testing_support::ListedWindow> windows =
      orvandel::testing_support::ListedWindowsAfter(layout.output, "@windows");
  const orvandel::testing_support::ListedWindow* matrix = nullptr;
  const orvandel::testing_support::ListedWindow* arrange = nullptr;
  for (const auto& w : windows) {
    if (w.title == "Part:Sequence") matrix = &w;
    if (w.title == "Part") arrange = &w;
  }
  ASSERT_TRUE(matrix && arrange) << layout.output;
  const int caption = host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION) / 2;
  // Window places are on the screen; the arrange's title bar shows right of
  // the matrix, short of its buttons.
  const int matrixRight = matrix->x + matrix->width, arrangeRight = arrange->x + arrange->width;
  ASSERT_GT(arrangeRight - 60, matrixRight + 10) << "the arrange's title shows right of the matrix\n" << layout.output;
  const Point arrangeTitle{(matrixRight + arrangeRight - 60) / 2, arrange->y + caption};
  const std::vector<Note> opened = NotesAfter(layout.output, "@opened");
  ASSERT_EQ(opened.size(), 2u) << layout.output;
  // The window shows bar 2 to the right of bar 1, higher pitches higher up.
  ASSERT_GT(place(kB).x, place(kA).x);
  ASSERT_LT(place(kAMoved).y, place(kA).y);
  ASSERT_GT(place(kCEnd).x - place(kC).x, 6) << "half a bar is wide enough to drag";

  const std::string shots[] = {(dir_ / "drawn.png").string(), (dir_ / "edited.png").string(),
                               (dir_ / "undone.png").string()};
  std::ostringstream s;
  s << kOpening;
  // The pencil: two clicks, then a held press dragged a half note on.
  s << "click " << At(pencil) << "\nwait 200\n";
  s << "click " << At(place(kA)) << "\nwait 200\n";
  s << "click " << At(place(kB)) << "\nwait 200\n";
  s << "down " << At(place(kC)) << "\nwait 400\n";
  s << "move " << At(place(kCEnd)) << "\nwait 100\n";
  s << "up " << At(place(kCEnd)) << "\nwait 300\n";
  s << "log @drawn\nmatrix list\nscreenshot " << shots[0] << "\n";
  // The pointer: A dragged a quarter right and seven rows up.
  s << "click " << At(pointer) << "\nwait 200\n";
  s << "down " << At(place(kA), 3) << "\nwait 400\n";
  s << "move " << At(place(kAMoved), 3) << "\nwait 100\n";
  s << "up " << At(place(kAMoved), 3) << "\nwait 300\n";
  s << "log @moved\nmatrix list\n";
  // The length tool: B's end dragged a quarter right.
  s << "click " << At(lengthTool) << "\nwait 200\n";
  s << "down " << At(place(kB), 3) << "\nwait 400\n";
  s << "move " << At(place(kBLonger), 3) << "\nwait 100\n";
  s << "up " << At(place(kBLonger), 3) << "\nwait 300\n";
  s << "log @lengthened\nmatrix list\n";
  // The eraser: C clicked away.
  s << "click " << At(eraser) << "\nwait 200\n";
  s << "click " << At(place(kC), 3) << "\nwait 300\n";
  s << "log @erased\nmatrix list\nscreenshot " << shots[1] << "\n";
  // Undo gives C back, with the arrange window in front (a click on its
  // title bar beside the matrix): the step is the song's, whichever of its
  // windows is in front; the Windows menu's Next Window brings the matrix
  // to the front again.
  s << "click " << arrangeTitle.x << " " << arrangeTitle.y << "\nwait 200\n";
  s << "key ctrl+z\nwait 100\npress \"Undo\"\nwait 300\n";
  s << "menu \"ORVANDEL \" \"Windows/Next Window\"\nwait 300\n";
  s << "log @undone\nmatrix list\nscreenshot " << shots[2] << "\n";
  // A key of the keyboard window through the record track's instrument.
  s << "menu \"ORVANDEL \" \"Windows/Open Keyboard Window\"\nwait 300\n"
    << "clear-midi-out 0\n"
    << "in \"Keyboard\" click " << kKeyboardItemX + 3 << " " << kKeyboardItemY + 40 << "\nwait 100\n"
    << "log played\nlist-midi-out 0\n"
    << "document save\n";
  orvandel::testing_support::ProgramRun run = Run(s.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // Drawn: A and B at the pencil's clicks, C from its press to the release.
  const std::vector<Note> drawn = NotesAfter(run.output, "@drawn");
  ASSERT_EQ(drawn.size(), 5u) << run.output;
  std::map<int, Note> d = ByPitch(drawn);
  ASSERT_TRUE(d.count(67) && d.count(69) && d.count(72)) << run.output;
  EXPECT_EQ(std::make_pair(d[67].bar, d[67].tick), std::make_pair(2, 0));
  EXPECT_EQ(std::make_pair(d[69].bar, d[69].tick), std::make_pair(2, 1920));
  EXPECT_EQ(std::make_pair(d[72].bar, d[72].tick), std::make_pair(2, 960));
  EXPECT_EQ(d[72].length, 2 * kQuarterTicks) << "the held press's note ends at the release";
  EXPECT_GT(d[67].length, 0);
  EXPECT_EQ(d[67].length, d[69].length) << "a click draws the default note's length";
  EXPECT_EQ(d[60].Key(), opened[0].Key()) << "the part's own notes stay";
  EXPECT_EQ(d[64].Key(), opened[1].Key());
  EXPECT_EQ(d[67].x, place(kA).x) << "a note's box starts at its point";
  EXPECT_NO_FATAL_FAILURE(ExpectBarsShown(shots[0], drawn, "drawn"));

  // Moved: A a quarter on and seven rows up, with its length; the rest stay.
  std::map<int, Note> m = ByPitch(NotesAfter(run.output, "@moved"));
  ASSERT_EQ(m.size(), 5u) << run.output;
  ASSERT_TRUE(m.count(74)) << run.output;
  EXPECT_FALSE(m.count(67)) << "moved away";
  EXPECT_EQ(std::make_tuple(m[74].bar, m[74].tick, m[74].length), std::make_tuple(2, 960, d[67].length));
  EXPECT_EQ(m[69].Key(), d[69].Key());
  EXPECT_EQ(m[72].Key(), d[72].Key());

  // Lengthened: B's end a quarter later, its start where it was.
  std::map<int, Note> l = ByPitch(NotesAfter(run.output, "@lengthened"));
  ASSERT_EQ(l.size(), 5u) << run.output;
  EXPECT_EQ(std::make_tuple(l[69].bar, l[69].tick), std::make_tuple(2, 1920));
  EXPECT_EQ(l[69].length, d[69].length + kQuarterTicks);
  EXPECT_EQ(l[74].Key(), m[74].Key());
  EXPECT_EQ(l[72].Key(), m[72].Key());

  // Erased: C alone is gone, from the list and from the picture.
  const std::vector<Note> erasedList = NotesAfter(run.output, "@erased");
  std::map<int, Note> e = ByPitch(erasedList);
  EXPECT_EQ(e.size(), 4u) << run.output;
  EXPECT_FALSE(e.count(72)) << run.output;
  for (int pitch : {60, 64, 69, 74}) EXPECT_EQ(e[pitch].Key(), l[pitch].Key()) << pitch;
  EXPECT_NO_FATAL_FAILURE(ExpectBarsShown(shots[1], erasedList, "erased"));
  EXPECT_NO_FATAL_FAILURE(ExpectNoBarAt(shots[1], l[72], place(kA).x - opened[0].x, "erased"));
  // ... where the picture before showed it.
  host::Surface before;
  ASSERT_TRUE(host::ReadSurfacePng(shots[0], &before));
  EXPECT_NE(before.At(l[72].x + l[72].w / 2 + 3, l[72].y + l[72].h / 2) & 0xFFFFFFu,
            before.At(l[72].x + l[72].w / 2 + 3 - (place(kA).x - opened[0].x), l[72].y + l[72].h / 2) & 0xFFFFFFu);

  // Undone in one step, named by the eraser's step: C is back as it was.
  EXPECT_NE(run.output.find("Undo Delete"), std::string::npos) << run.output;
  const std::vector<Note> undone = NotesAfter(run.output, "@undone");
  std::map<int, Note> u = ByPitch(undone);
  ASSERT_EQ(u.size(), 5u) << run.output;
  for (const auto& [pitch, n] : l) EXPECT_EQ(u[pitch].Key(), n.Key()) << pitch;
  EXPECT_NO_FATAL_FAILURE(ExpectBarsShown(shots[2], undone, "undone"));

  // The key's note-on and its end (a velocity-0 note-on) on the port.
  std::vector<std::string> notes;
  for (const std::string& line : CapturedAfter(run.output, "played")) {
    if (line.size() >= 8 && line[0] == '9') notes.push_back(line.substr(3));
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"24 40", "24 00"})) << run.output;

  // The saved file, opened again, holds the notes as they were at the save.
  orvandel::testing_support::ProgramRun reopened = Run(std::string(kOpening) + "log @reopened\nmatrix list\n");
  ASSERT_EQ(reopened.exitCode, 0) << reopened.output;
  const std::vector<Note> saved = NotesAfter(reopened.output, "@reopened");
  ASSERT_EQ(saved.size(), undone.size()) << reopened.output;
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].Key(), undone[i].Key()) << i;
}

// The Edit commands on the matrix's notes, with the matrix in front, through
// the frame's menu bar and the keys: Select All and Cut from the menu, undone
// with the Undo key; Ctrl+A and Ctrl+X, then Paste from the menu at bar 3,
// undone; Ctrl+V at bar 2, then Backspace, undone; Select All and Clear
// from the menu, which marks the document changed, undone from the menu's
// Undo item.
TEST_F(MatrixEditScriptTest, TheEditCommandsCutPasteAndClearTheNotesAndEachUndoes) {
  const std::string undoKey = "key ctrl+z\nwait 100\npress \"Undo\"\nwait 300\n";
  std::ostringstream s;
  s << kOpening << "log @opened\nmatrix list\n";
  s << "menu \"ORVANDEL \" \"Edit/Select All\"\nwait 200\nlog @all\nmatrix list\n";
  s << "menu \"ORVANDEL \" \"Edit/Cut\"\nwait 300\nlog @cut\nmatrix list\n";
  s << undoKey << "log @uncut\nmatrix list\n";
  s << "key ctrl+a\nwait 200\nkey ctrl+x\nwait 300\nlog @keycut\nmatrix list\n";
  s << "transport locate 3\nwait 200\nmenu \"ORVANDEL \" \"Edit/Paste\"\nwait 300\nlog @pasted\nmatrix list\n";
  s << undoKey << "log @unpasted\nmatrix list\n";
  s << "transport locate 2\nwait 200\nkey ctrl+v\nwait 300\nlog @keypasted\nmatrix list\n";
  s << "key ctrl+a\nwait 200\nkey backspace\nwait 300\nlog @deleted\nmatrix list\n";
  s << undoKey << "log @undeleted\nmatrix list\n";
  s << "document save\ndocument expect-unchanged\n";
  s << "menu \"ORVANDEL \" \"Edit/Select All\"\nwait 200\nmenu \"ORVANDEL \" \"Edit/Clear\"\nwait 300\n";
  s << "log @cleared\nmatrix list\ndocument expect-changed\n";
  s << "menu-id \"ORVANDEL \" 3000\nwait 100\npress \"Undo\"\nwait 300\nlog @uncleared\nmatrix list\n";
  orvandel::testing_support::ProgramRun run = Run(s.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  auto keys = [](const std::vector<Note>& notes) {
    std::vector<std::tuple<int, int, int, int, int>> out;
    for (const Note& n : notes) out.push_back(n.Key());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<Note> opened = NotesAfter(run.output, "@opened");
  ASSERT_EQ(opened.size(), 2u) << run.output;
  for (const Note& n : opened) EXPECT_FALSE(n.selected) << n.pitch;
  // Select All selects every note; Cut takes them; the Undo key gives them
  // back.
  const std::vector<Note> all = NotesAfter(run.output, "@all");
  ASSERT_EQ(all.size(), 2u) << run.output;
  for (const Note& n : all) EXPECT_TRUE(n.selected) << n.pitch << "\n" << run.output;
  EXPECT_TRUE(NotesAfter(run.output, "@cut").empty()) << run.output;
  EXPECT_EQ(keys(NotesAfter(run.output, "@uncut")), keys(opened)) << run.output;
  // Ctrl+A and Ctrl+X cut them again; Paste puts them at bar 3, a quarter
  // apart as they were; undone, the part is empty as the cut left it.
  EXPECT_TRUE(NotesAfter(run.output, "@keycut").empty()) << run.output;
  auto expectAtBar = [&](const char* step, int bar) {
    std::map<int, Note> p = ByPitch(NotesAfter(run.output, step));
    ASSERT_EQ(p.size(), 2u) << step << "\n" << run.output;
    ASSERT_TRUE(p.count(60) && p.count(64)) << step << "\n" << run.output;
    EXPECT_EQ(std::make_tuple(p[60].bar, p[60].tick, p[60].length), std::make_tuple(bar, 0, kQuarterTicks)) << step;
    EXPECT_EQ(std::make_tuple(p[64].bar, p[64].tick, p[64].length), std::make_tuple(bar, kQuarterTicks, kQuarterTicks))
        << step;
  };
  expectAtBar("@pasted", 3);
  EXPECT_TRUE(NotesAfter(run.output, "@unpasted").empty()) << run.output;
  // Ctrl+V at bar 2; Backspace deletes them; undone.
  expectAtBar("@keypasted", 2);
  const std::vector<Note> keyPasted = NotesAfter(run.output, "@keypasted");
  EXPECT_TRUE(NotesAfter(run.output, "@deleted").empty()) << run.output;
  EXPECT_EQ(keys(NotesAfter(run.output, "@undeleted")), keys(keyPasted)) << run.output;
  // Edit > Clear from the menu bar; its Undo item gives the notes back.
  EXPECT_TRUE(NotesAfter(run.output, "@cleared").empty()) << run.output;
  EXPECT_EQ(keys(NotesAfter(run.output, "@uncleared")), keys(keyPasted)) << run.output;
  // Each undo asked for the step it undid.
  for (const char* step : {"Undo Cut?", "Undo Paste?", "Undo Clear?"})
    EXPECT_NE(run.output.find(step), std::string::npos) << step << "\n" << run.output;
}

}  // namespace
}  // namespace orvandel
