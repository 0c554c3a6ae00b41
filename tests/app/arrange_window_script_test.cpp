// End to end: a format-1 Standard MIDI File with three named tracks opens
// in the arrange window; `arrange list` logs each of its objects with its
// box on the screen, and the screenshot shows the ruler strip above the
// rows with a bar line at the left edge of each box that starts on a bar,
// and the song position line through the rows at bar 1; after two seconds
// of playing the line stands a bar further on, and after thirty (Play
// switches catch on) the window has scrolled on past its right edge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"

namespace arrange_window_script_test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Chunk(const char* tag, const Bytes& body) {
  return Cat({Bytes(tag, tag + 4), Be32(static_cast<uint32_t>(body.size())), body});
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A track named `name` of four quarter notes on `key` (division 480).
Bytes NamedTrack(const std::string& name, uint8_t channel, uint8_t key) {
  Bytes t = Cat({{0x00, 0xFF, 0x03, static_cast<uint8_t>(name.size())}, Text(name)});
  for (int i = 0; i < 4; ++i) {
    t = Cat({t, {0x00, static_cast<uint8_t>(0x90 | channel), key, 100, 0x83, 0x60, static_cast<uint8_t>(0x80 | channel),
                 key, 0}});
  }
  return Cat({t, {0x00, 0xFF, 0x2F, 0x00}});
}

Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 4, 0x01, 0xE0}), Chunk("MTrk", conductor),
              Chunk("MTrk", NamedTrack("Piano", 0, 60)), Chunk("MTrk", NamedTrack("Bass", 1, 36)),
              Chunk("MTrk", NamedTrack("Strings", 2, 67))});
}

// One `arrange list` line, read back.
struct Listed {
  std::string name;
  int track = 0, bar = 0;
  bool boxed = false;
  int x = 0, y = 0, w = 0, h = 0;
};
std::vector<Listed> ListedLaunches(const std::string& output) {
  std::vector<Listed> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("launch \"");
    if (at == std::string::npos) continue;
    Listed l;
    const size_t nameEnd = line.find('"', at + 8);
    if (nameEnd == std::string::npos) continue;
    l.name = line.substr(at + 8, nameEnd - at - 8);
    std::istringstream words(line.substr(nameEnd + 1));
    std::string word;
    while (words >> word) {
      if (word == "track") words >> l.track;
      if (word == "bar") words >> l.bar;
      if (word == "box") {
        std::string first;
        words >> first;
        if (first != "none") {
          l.boxed = true;
          l.x = std::stoi(first);
          words >> l.y >> l.w >> l.h;
        }
      }
    }
    out.push_back(l);
  }
  return out;
}

class ArrangeWindowScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeWindowScriptTest() : ScriptedRunTest("orvandel-arrangewindow") {}
};

TEST_F(ArrangeWindowScriptTest, TheListedBoxesStandUnderTheRuler) {
  Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string shot = (dir_ / "arrange.png").string(), played = (dir_ / "played.png").string();
  orvandel::testing_support::ProgramRun run =
      RunScript("wait 300\n"
                "arrange list\n"
                "screenshot " + shot + "\n"
                "transport play\n"
                "wait 2000\n"
                "screenshot " + played + "\n"
                "wait 28000\n"
                "transport stop\n"
                "log scrolled\n"
                "arrange list\n",
                "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t scrolledAt = run.output.find("scrolled");
  ASSERT_NE(scrolledAt, std::string::npos) << run.output;
  const std::vector<Listed> listed = ListedLaunches(run.output.substr(0, scrolledAt));
  const std::vector<Listed> later = ListedLaunches(run.output.substr(scrolledAt));
  ASSERT_EQ(later.size(), listed.size()) << run.output;
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(later[i].name, listed[i].name);
    ASSERT_TRUE(listed[i].boxed && later[i].boxed) << listed[i].name;
    EXPECT_LT(later[i].x, listed[i].x - 200) << "the window scrolled on";
  }
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  for (const char* name : {"Piano", "Bass", "Strings"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << run.output;
  }
  host::Surface screen, after;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  ASSERT_TRUE(host::ReadSurfacePng(played, &after));
  auto rgb = [](const host::Surface& s, int x, int y) { return s.At(x, y) & 0xFFFFFFu; };
  int checked = 0;
  for (const Listed& l : listed) {
    if (!l.boxed || l.track != 1 || l.bar != 1) continue;
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(screen.Contains(l.x + 80, l.y + 5));
    // The rows lie below the ruler strip; the box starts on bar 1, whose
    // line stands in the strip above its left edge, in another colour
    // than the strip beside it.
    EXPECT_NE(rgb(screen, l.x, l.y - 8), rgb(screen, l.x + 4, l.y - 8));
    EXPECT_EQ(rgb(screen, l.x + 4, l.y - 8), rgb(screen, l.x + 8, l.y - 8)) << "the strip's background";
    // The song position line at bar 1 through the row (3 pixels, inverted
    // over the box), and after the play further right: the two shots differ
    // only where the line was and where it is.
    EXPECT_NE(rgb(screen, l.x, l.y + 5), rgb(screen, l.x + 20, l.y + 5));
    EXPECT_NE(rgb(after, l.x, l.y + 5), rgb(screen, l.x, l.y + 5)) << "the line has moved on";
    int moved = -1;
    for (int x = l.x + 8; x < l.x + 200 && moved < 0; ++x) {
      if (rgb(after, x, l.y + 5) != rgb(screen, x, l.y + 5)) moved = x - l.x;
    }
    EXPECT_GT(moved, 20) << "the line's new place, right of bar 1";
    ++checked;
  }
  EXPECT_EQ(checked, 1) << run.output;
}

}  // namespace
}  // namespace arrange_window_script_test
