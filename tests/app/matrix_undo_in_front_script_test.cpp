// End to end: a song of one part (two notes in bar 1) opens in the arrange
// window and `matrix open 1` opens the matrix on the part.  A first run logs
// the pencil's cell and a place in bar 2; a second run draws a note there
// with the pencil and undoes it with the matrix still in front (its own Edit
// menu takes the frame's Edit items' places): once with Ctrl+Z, once with
// the frame's Edit > Undo, whose item shows enabled while the step is there
// and greyed after.
// Each undo leaves exactly the two notes the song opened with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/song_pointers.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song_file_script.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

constexpr int32_t kBar = 0xF0000;
constexpr int32_t kQuarter = kBar / 4;

// The notes (bar, tick, pitch, length) of the `matrix list` lines between
// the log line `from` and the next log line starting with '@' (or the end).
using NoteKey = std::tuple<int, int, int, int>;
std::vector<NoteKey> NotesAfter(const std::string& output, const std::string& from) {
  std::vector<NoteKey> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find('@') == 0) {
      inside = line == from;
      continue;
    }
    if (!inside) continue;
    const size_t at = line.find("note ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    int pitch = 0, bar = 0, tick = 0, length = 0;
    while (words >> word) {
      if (word == "note") words >> pitch;
      if (word == "bar") words >> bar;
      if (word == "tick") words >> tick;
      if (word == "length") words >> length;
    }
    out.emplace_back(bar, tick, pitch, length);
  }
  return out;
}

// The "X Y" of each `point X Y` line, in order.
std::vector<std::string> Points(const std::string& output) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    int x = 0, y = 0;
    if (words >> x >> y) out.push_back(std::to_string(x) + " " + std::to_string(y));
  }
  return out;
}

class MatrixUndoInFrontScriptTest : public testing_support::SongFileScriptTest {
 protected:
  MatrixUndoInFrontScriptTest() : SongFileScriptTest("orvandel-matrix-undo", "Part.ZSG") {}
  void SetUp() override {
    SongFileScriptTest::SetUp();
    const int32_t origin = SongHeaderRef(song).StartOffset();
    const int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kQuarter),
                                    testing::Note(kPositionBar1 + kQuarter, 64, 90), testing::Length(kQuarter)});
    SetSeqLength(GetSeqPtr(seq), 4 * kBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, seq, 1, false), 0u);
    WriteSongFile();
  }
};

constexpr char kOpening[] = "wait 300\nmatrix open 1\nwait 300\n";

TEST_F(MatrixUndoInFrontScriptTest, CtrlZAndEditUndoUndoTheDrawnNoteWithTheMatrixInFront) {
  testing_support::ProgramRun layout =
      Run(std::string(kOpening) + "matrix tool 1\nmatrix point 2 0 67\nlog @opened\nmatrix list\n");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<std::string> p = Points(layout.output);
  ASSERT_EQ(p.size(), 2u) << layout.output;
  const std::string pencil = p[0], place = p[1];
  const std::vector<NoteKey> opened = NotesAfter(layout.output, "@opened");
  ASSERT_EQ(opened.size(), 2u) << layout.output;

  std::ostringstream s;
  s << kOpening;
  s << "click " << pencil << "\nwait 200\n";
  // Drawn, then undone with the Undo key.
  s << "click " << place << "\nwait 300\n";
  s << "log @drawn\nmatrix list\n";
  s << "key ctrl+z\nwait 100\npress \"Undo\"\nwait 300\n";
  s << "log @keyed\nmatrix list\n";
  s << "expect-menu \"ORVANDEL \" \"Edit/Can't Undo\" greyed\n";
  // Drawn again, then undone with the frame's Edit menu.
  s << "click " << place << "\nwait 300\n";
  s << "log @redrawn\nmatrix list\n";
  s << "expect-menu \"ORVANDEL \" \"Edit/Undo Create Event\" enabled\n";
  s << "menu \"ORVANDEL \" \"Edit/Undo Create Event\"\nwait 100\npress \"Undo\"\nwait 300\n";
  s << "log @chosen\nmatrix list\nlog @windows\nlist\n";
  s << "expect-menu \"ORVANDEL \" \"Edit/Can't Undo\" greyed\n";
  testing_support::ProgramRun run = Run(s.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<NoteKey> drawn = NotesAfter(run.output, "@drawn");
  ASSERT_EQ(drawn.size(), 3u) << run.output;
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), NoteKey{2, 0, 67, 240}), 1) << "the pencil's note\n" << run.output;
  EXPECT_EQ(NotesAfter(run.output, "@keyed"), opened) << run.output;
  EXPECT_EQ(NotesAfter(run.output, "@redrawn"), drawn) << run.output;
  EXPECT_EQ(NotesAfter(run.output, "@chosen"), opened) << run.output;
  // Both undos asked their question: the Undo key and the item ran the
  // song's step, not nothing.
  size_t asked = 0;
  const std::string question = "alert [2][Undo Create Event?]";
  for (size_t at = run.output.find(question); at != std::string::npos; at = run.output.find(question, at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << run.output;
  // The matrix stayed the front window: the list names it before the
  // arrange behind it.
  const size_t windows = run.output.find("@windows");
  ASSERT_NE(windows, std::string::npos);
  const size_t matrix = run.output.find("\"Part:Sequence\" MdiChild", windows);
  const size_t arrange = run.output.find("\"Part\" MdiChild", windows);
  ASSERT_NE(matrix, std::string::npos) << run.output;
  ASSERT_NE(arrange, std::string::npos) << run.output;
  EXPECT_LT(matrix, arrange) << run.output;
}

}  // namespace
}  // namespace orvandel
