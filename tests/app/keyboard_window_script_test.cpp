// End to end: a song opened from a MIDI file, the keyboard window opened
// from the Windows menu, a key of it pressed with the mouse and a drag
// across three keys: each note-on heard once at the captured port and
// ended by a velocity-0 note-on before the next; a screenshot of the
// window checked at its keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/keyboard/keyboard_keys.h"
#include "editors/keyboard/keyboard_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace keyboard_window_script_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// Division 480, one note on channel 1.
Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  Bytes lead = {0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", lead)});
}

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

class KeyboardWindowScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  KeyboardWindowScriptTest() : ScriptedRunTest("orvandel-keyboard-run") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    Bytes source = SourceFile();
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

// A point of a key in the window's client area.
std::string At(int dx, int dy) {
  return std::to_string(orvandel::kKeyboardItemX + dx) + " " + std::to_string(orvandel::kKeyboardItemY + dy);
}

TEST_F(KeyboardWindowScriptTest, TheMousePlaysTheKeysThroughTheRecordTracksInstrument) {
  const std::string shot = (dir_ / "keyboard.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "menu \"ORVANDEL \" \"Windows/Open Keyboard Window\"\n"
      "wait 300\n"
      "expect-window \"Keyboard\"\n"
      "in \"Keyboard\" screenshot " + shot + "\n"
      "clear-midi-out 0\n"
      "in \"Keyboard\" click " + At(3, 40) + "\n"
      "wait 100\n"
      "log clicked\n"
      "list-midi-out 0\n"
      "clear-midi-out 0\n"
      "in \"Keyboard\" down " + At(3, 40) + "\n"
      "in \"Keyboard\" move " + At(16, 40) + "\n"
      "wait 50\n"
      "in \"Keyboard\" move " + At(18, 42) + "\n"
      "wait 50\n"
      "in \"Keyboard\" move " + At(10, 10) + "\n"
      "wait 50\n"
      "in \"Keyboard\" up " + At(10, 10) + "\n"
      "wait 100\n"
      "log dragged\n"
      "list-midi-out 0\n"
      "log end\n",
      "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Note-ons and their ends, whatever the instrument's channel.
  auto notes = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      if (l.size() >= 8 && l[0] == '9') out.push_back(l.substr(3));
    }
    return out;
  };
  const std::vector<std::string> clicked = CapturedAfter(run.output, "clicked");
  EXPECT_EQ(notes(clicked), (std::vector<std::string>{"24 40", "24 00"})) << run.output;
  const std::vector<std::string> dragged = CapturedAfter(run.output, "dragged");
  EXPECT_EQ(notes(dragged), (std::vector<std::string>{"24 40", "24 00", "26 40", "26 00", "25 40", "25 00"}))
      << run.output;
  host::Surface s;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &s));
  // The client area lies inside the window's frame, at the bottom; the keys
  // sit in it at the item's place.
  const int ox = (s.width - 429) / 2, oy = s.height - 46 - (s.width - 429) / 2;
  auto rgb = [&](int dx, int dy) {
    return s.At(ox + orvandel::kKeyboardItemX + dx, oy + orvandel::kKeyboardItemY + dy) & 0xFFFFFFu;
  };
  EXPECT_EQ(rgb(8 + 3, 10), 0x000000u) << "a black key";
  EXPECT_EQ(rgb(4, 20), 0xFFFFFFu) << "a white key";
  EXPECT_EQ(rgb(84 + 43 + 3, 10), 0x000000u) << "F# of the second octave";
}

}  // namespace
}  // namespace keyboard_window_script_test
