// End to end: a Standard MIDI File of two whole notes, the first carrying
// the lyric "Lah", opened with --script and shown in a score window.  The
// text tool, chosen in the window's toolbox, clicked on the lyric selects
// it (so the next new text is a lyric too); clicked below the second note
// it opens an empty edit there; "Doo" typed and Tab commit it.  In the
// screenshot the new lyric stands below the staff, centred under the
// second note's head, and the exported Standard MIDI File carries both
// lyrics as lyric events (meta 5) at their notes' times.  In another run
// the imported lyric, double-clicked, is edited in a box over itself that
// widens while typing; emptied and committed, it is gone from the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/score/draw/notation_checker.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace score_text_tool_script_test {
namespace {

namespace t = orvandel::testing;
using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Chunk(const char* tag, const Bytes& body) {
  const uint32_t n = static_cast<uint32_t>(body.size());
  return Cat({Bytes(tag, tag + 4), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}, body});
}

// Division 480, 4/4: a track "Voice" with a whole note G4 in bar 1 that
// carries the lyric "Lah" (meta 5), and a whole note C5 in bar 2.
Bytes TwoNotes() {
  const Bytes conductor = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes track = {0x00, 0xFF, 0x03, 0x05, 'V', 'o', 'i', 'c', 'e',  // the name
                       0x00, 0xFF, 0x05, 0x03, 'L', 'a', 'h',             // the lyric
                       0x00, 0x90, 67,   100,                             // G4
                       0x8F, 0x00, 0x80, 67,   0,                         // a whole note later it ends
                       0x00, 0x90, 72,   100,                             // C5
                       0x8F, 0x00, 0x80, 72,   0,        0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

// The lyric events of a Standard MIDI File: their time in quarter notes
// (by the file's division) and their text, in file order; empty for a
// file that does not read.
std::vector<std::pair<double, std::string>> Lyrics(const Bytes& f) {
  std::vector<std::pair<double, std::string>> out;
  auto word = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | f[at + static_cast<size_t>(i)];
    return v;
  };
  if (f.size() < 14 || std::string(f.begin(), f.begin() + 4) != "MThd") return out;
  const uint32_t division = word(12, 2);
  if (division == 0 || division & 0x8000) return out;
  size_t at = 8 + word(4, 4);
  while (at + 8 <= f.size()) {
    const size_t end = std::min(f.size(), at + 8 + word(at + 4, 4));
    const bool track = std::string(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at) + 4) == "MTrk";
    size_t p = at + 8;
    uint64_t ticks = 0;
    uint8_t status = 0;
    auto number = [&]() {
      uint32_t v = 0;
      while (p < end) {
        const uint8_t b = f[p++];
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) break;
      }
      return v;
    };
    while (track && p < end) {
      ticks += number();
      if (p >= end) break;
      if (f[p] & 0x80) status = f[p++];
      if (status == 0xFF) {
        if (p >= end) break;
        const uint8_t type = f[p++];
        const uint32_t n = number();
        if (p + n > end) break;
        if (type == 0x05)
          out.emplace_back(static_cast<double>(ticks) / division,
                           std::string(f.begin() + static_cast<long>(p), f.begin() + static_cast<long>(p + n)));
        p += n;
        status = 0;
      } else if (status == 0xF0 || status == 0xF7) {
        const uint32_t n = number();
        p += n;
        status = 0;
      } else if (status >= 0x80) {
        p += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      } else {
        break;
      }
    }
    at = end;
  }
  return out;
}

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Dark pixels (notation ink) right of the window's left panel.
t::InkPicture InkOf(const host::Surface& picture, int contentLeft) {
  return t::InkPicture{picture.width, picture.height, [&picture, contentLeft](int x, int y) {
                         if (x < contentLeft) return false;
                         const uint32_t c = picture.At(x, y);
                         const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                         return 30 * r + 59 * g + 11 * b < 100 * 128;
                       }};
}

// What the first run's screenshot shows: where the staff, the second
// note's head, the imported lyric and the toolbox's text tool are.
struct Layout {
  t::FoundStaff staff;
  int headLeft = 0, headRight = 0;  // the second note's head
  int lyricX = 0, lyricY = 0;       // the middle of the imported lyric's ink
  int toolX = 0, toolY = 0;         // the middle of the text tool's cell
};

// The ink groups below a staff (from a space under its bottom line, eight
// spaces down, stopping at a row dark over most of the staff's width), as
// boxes left to right: the lyrics.
struct Box {
  int left, right, top, bottom;
};
std::vector<Box> InkBelow(const host::Surface& picture, const t::InkPicture& ink, const t::FoundStaff& s) {
  auto black = [&](int x, int y) {
    const uint32_t c = picture.At(x, y);
    return ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80;
  };
  const int top = s.Bottom() + s.space, limit = std::min(picture.height, s.Bottom() + 8 * s.space);
  int bottom = limit;
  for (int y = top; y < limit; ++y) {
    int run = 0;
    for (int x = s.left; x < s.right; ++x) run += black(x, y) ? 1 : 0;
    if (run > (s.right - s.left) / 2) {
      bottom = y;
      break;
    }
  }
  std::vector<Box> boxes;
  int blank = 1000;
  // The clef's tail reaches below the staff: the lyrics stand right of it.
  for (int x = s.left + 4 * s.space; x < s.right; ++x) {
    int colTop = -1, colBottom = -1;
    for (int y = top; y < bottom; ++y)
      if (ink.At(x, y) && black(x, y)) {
        if (colTop < 0) colTop = y;
        colBottom = y;
      }
    if (colTop < 0) {
      ++blank;
      continue;
    }
    if (blank > s.space) boxes.push_back({x, x, colTop, colBottom});
    Box& b = boxes.back();
    b.right = x;
    b.top = std::min(b.top, colTop);
    b.bottom = std::max(b.bottom, colBottom);
    blank = 0;
  }
  return boxes;
}

// A window's screen rectangle as a `list` line of the run's log shows it
// (`"TITLE" CLASS X,Y WxH`): the last such line for that title and class.
struct ListedBox {
  bool found = false;
  int x = 0, y = 0, w = 0, h = 0;
};
ListedBox Listed(const std::string& log, const std::string& title, const std::string& className) {
  ListedBox box;
  const std::string key = "\"" + title + "\" " + className + " ";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    int x, y, w, h;
    if (std::sscanf(log.c_str() + at + key.size(), "%d,%d %dx%d", &x, &y, &w, &h) == 4) box = {true, x, y, w, h};
  }
  return box;
}

class ScoreTextToolScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreTextToolScriptTest() : ScriptedRunTest("orvandel-score-text-tool") {}

  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes file = TwoNotes();
    std::ofstream out(dir_ / "Two.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  static constexpr const char* kOpen =
      "wait 200\n"
      "score open\n"
      "score size 700 640\n"
      "wait 300\n";

  // The first run: the window as it opens, read into `layout`.
  void ReadLayout(Layout* layout, host::Surface* picture) {
    const std::string shot = (dir_ / "first.png").string();
    orvandel::testing_support::ProgramRun run =
        RunScript(std::string(kOpen) + "in \"From Two:1\" screenshot " + shot + "\n", "Two.MID");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(host::ReadSurfacePng(shot, picture)) << run.output;
    // The toolbox: its foreground colour (light cyan) fills the pressed
    // cell (the first) and draws the other icons, and shows nowhere else;
    // its five cells of 16 pixels, the text tool the fourth, the last
    // cell's picture inside the fifth.
    constexpr uint32_t kToolboxFore = 0xCCFFFF;
    int left = picture->width, right = -1, top = picture->height;
    for (int y = 0; y < picture->height; ++y)
      for (int x = 0; x < 200 && x < picture->width; ++x)
        if ((picture->At(x, y) & 0x00FFFFFF) == kToolboxFore) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
        }
    ASSERT_GE(right, left) << "the toolbox is shown";
    ASSERT_GT(right - left + 1, 4 * 16) << "five cells of 16 pixels";
    ASSERT_LE(right - left + 1, 5 * 16) << "five cells of 16 pixels";
    layout->toolX = left + 3 * 16 + 8;
    layout->toolY = top + 8;
    // The content's left edge, as the lyric test finds it: the content's
    // background runs from the right to it along a row under its top.
    const int row = 40;
    const uint32_t background = picture->At(picture->width - 40, row);
    int contentLeft = picture->width - 40;
    while (contentLeft > 0 && picture->At(contentLeft - 1, row) == background) --contentLeft;
    const t::InkPicture ink = InkOf(*picture, contentLeft);
    const std::vector<t::FoundStaff> staves = t::FindStaves(ink, 60);
    ASSERT_EQ(staves.size(), 1u);
    const t::FoundStaff& s = staves[0];
    ASSERT_GE(s.space, 3);
    layout->staff = s;
    const std::vector<Box> lyrics = InkBelow(*picture, ink, s);
    ASSERT_EQ(lyrics.size(), 1u) << "the imported lyric alone";
    layout->lyricX = (lyrics[0].left + lyrics[0].right) / 2;
    layout->lyricY = (lyrics[0].top + lyrics[0].bottom) / 2;
    // The bar line between the two bars (the first right of the lyric under
    // the first note); the C5 head (three half spaces below the top line)
    // right of it.
    const std::vector<int> bars = t::FindBarLines(ink, s, std::max(2, s.space / 3));
    const auto bar = std::find_if(bars.begin(), bars.end(), [&](int x) { return x > lyrics[0].right; });
    ASSERT_NE(bar, bars.end()) << "a bar line right of the lyric";
    int hl = picture->width, hr = -1;
    for (int x = *bar + 2; x < s.right - 2; ++x)
      if (t::InkOffLines(ink, s, x, s.RowOf(3) - 1, x, s.RowOf(3) + 1) > 0) {
        hl = std::min(hl, x);
        hr = std::max(hr, x);
      }
    ASSERT_GT(hr, hl) << "the second note's head";
    ASSERT_LT(hr - hl, 3 * s.space) << "one head";
    layout->headLeft = hl;
    layout->headRight = hr;
  }

  // A picture point as a client point of the window (inside its sizing
  // frame, below its caption), as a script line's words.
  static std::string Client(int x, int y) {
    const int frameX = host::GetSystemMetrics(host::SM_CXFRAME);
    const int frameY = host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION);
    return std::to_string(x - frameX) + " " + std::to_string(y - frameY);
  }
  static std::string Export(const std::string& name) {
    return "midi-file export\n"
           "wait 100\n"
           "expect-dialog \"Save MIDI File as:\"\n"
           "choose-file \"" + name + "\"\n"
           "wait 100\n"
           "midi-file expect-result 0\n";
  }
};

TEST_F(ScoreTextToolScriptTest, TheTextToolPutsALyricUnderANoteThatIsDrawnAndExported) {
  Layout l;
  host::Surface first;
  ReadLayout(&l, &first);
  if (HasFatalFailure()) return;
  const t::FoundStaff& s = l.staff;
  const int headMiddle = (l.headLeft + l.headRight) / 2;
  // Below the second note, on the staff's band: two spaces under its
  // bottom line (the new text's template stands 6 pixels below the
  // pointer).
  const int newY = s.Bottom() + 2 * s.space;
  const std::string shot = (dir_ / "after.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      std::string(kOpen) +
          "in \"From Two:1\" click " + Client(l.toolX, l.toolY) + "\n"
          "wait 300\n"
          // The text tool on the imported lyric: selected and edited; Tab
          // commits it unchanged.
          "in \"From Two:1\" click " + Client(l.lyricX, l.lyricY) + "\n"
          "wait 300\n"
          "key tab\n"
          "wait 300\n"
          "in \"From Two:1\" click " + Client(headMiddle, newY) + "\n"
          "wait 300\n"
          "type Doo\n"
          "key tab\n"
          "wait 300\n"
          "in \"From Two:1\" screenshot " + shot + "\n" + Export("Out.MID"),
      "Two.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface after;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &after)) << run.output;
  const t::InkPicture ink = InkOf(after, s.left);
  const std::vector<Box> lyrics = InkBelow(after, ink, s);
  ASSERT_EQ(lyrics.size(), 2u) << "the imported lyric and the new one";
  const Box& doo = lyrics[1];
  EXPECT_GT(doo.left, l.headLeft - 3 * s.space);
  EXPECT_GT(doo.right - doo.left, 2 * s.space) << "three letters wide";
  EXPECT_LT(doo.bottom - doo.top, 4 * s.space) << "one line of text";
  EXPECT_GT(doo.top, s.Bottom()) << "below the staff";
  // Centred under the head: the head's middle within half a space of the
  // lyric's, the lyric reaching out on both sides of the head.
  const int middle = (doo.left + doo.right) / 2;
  EXPECT_LE(std::abs(middle - headMiddle), std::max(2, s.space / 2)) << doo.left << ".." << doo.right;
  EXPECT_LT(doo.left, l.headLeft);
  EXPECT_GT(doo.right, l.headRight);
  // The export: both lyrics as lyric events, at their notes' times.
  const std::vector<std::pair<double, std::string>> exported = Lyrics(ReadBytes(dir_ / "Out.MID"));
  EXPECT_EQ(exported, (std::vector<std::pair<double, std::string>>{{0.0, "Lah"}, {4.0, "Doo"}})) << run.output;
}

TEST_F(ScoreTextToolScriptTest, ALyricEmptiedInItsEditIsDeleted) {
  Layout l;
  host::Surface first;
  ReadLayout(&l, &first);
  if (HasFatalFailure()) return;
  // The pointer's double click on the lyric edits it in place; End and
  // three Backspaces empty it, Tab commits.  A first export before shows
  // the lyric there.
  orvandel::testing_support::ProgramRun run = RunScript(
      std::string(kOpen) + Export("Before.MID") +
          "in \"From Two:1\" dblclick " + Client(l.lyricX, l.lyricY) + "\n"
          "wait 300\n"
          "key end\n"
          "key backspace\n"
          "key backspace\n"
          "key backspace\n"
          "key tab\n"
          "wait 300\n" +
          Export("After.MID"),
      "Two.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Lyrics(ReadBytes(dir_ / "Before.MID")), (std::vector<std::pair<double, std::string>>{{0.0, "Lah"}}));
  EXPECT_TRUE(Lyrics(ReadBytes(dir_ / "After.MID")).empty()) << run.output;
}

TEST_F(ScoreTextToolScriptTest, ADoubleClickEditsTheLyricOverItselfAndTheBoxWidensWhileTyping) {
  Layout l;
  host::Surface first;
  ReadLayout(&l, &first);
  if (HasFatalFailure()) return;
  // The pointer's double click on the lyric; the edit box listed, then
  // again after " la la" is typed at its end; Tab commits.
  orvandel::testing_support::ProgramRun run = RunScript(
      std::string(kOpen) +
          "in \"From Two:1\" dblclick " + Client(l.lyricX, l.lyricY) + "\n"
          "wait 300\n"
          "list\n"
          "key end\n"
          "key space\n"
          "type la la\n"
          "wait 300\n"
          "list\n"
          "key tab\n"
          "wait 300\n" +
          Export("Out.MID"),
      "Two.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const ListedBox window = Listed(run.output, "From Two:1", "MdiChild");
  const ListedBox opened = Listed(run.output, "Lah", "Edit");
  const ListedBox typed = Listed(run.output, "Lah la la", "Edit");
  ASSERT_TRUE(window.found && opened.found && typed.found) << run.output;
  // The box opens over the lyric (its ink, in screen pixels, inside the
  // box), about as high as the lyric's font.
  const int inkX = window.x + l.lyricX, inkY = window.y + l.lyricY;
  EXPECT_LE(opened.x, inkX) << run.output;
  EXPECT_GE(opened.x + opened.w, inkX) << run.output;
  EXPECT_LE(opened.y, inkY) << run.output;
  EXPECT_GE(opened.y + opened.h, inkY) << run.output;
  EXPECT_GT(opened.w, 2 * l.staff.space) << "three letters wide";
  EXPECT_LT(opened.h, 4 * l.staff.space) << "one line in the lyric's font";
  // Typing widens it on the same line; the centred lyric grows on both
  // sides of its middle.
  EXPECT_GT(typed.w, opened.w * 3 / 2) << run.output;
  EXPECT_EQ(typed.y, opened.y);
  EXPECT_EQ(typed.h, opened.h);
  EXPECT_LE(std::abs((typed.x + typed.w / 2) - (opened.x + opened.w / 2)), 2) << run.output;
  EXPECT_EQ(Lyrics(ReadBytes(dir_ / "Out.MID")), (std::vector<std::pair<double, std::string>>{{0.0, "Lah la la"}}));
}

}  // namespace
}  // namespace score_text_tool_script_test
