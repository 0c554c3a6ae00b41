// End to end: value fields worked by the mouse and the keys in the running
// program.  The transport window's tempo dragged upwards, then the song
// played: the notes come at the new tempo.  In the port mixer a knob is
// dragged, a program field pressed and stepped by the keypad's '+', and a
// row's controller chosen from its popup list by the keys (the list's
// screenshot checked at its entries): the port receives each change.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/windows/mixer_panel.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "listed_windows.h"
#include "measured_transport.h"
#include "played_notes.h"
#include "program_run.h"
#include "scripted_run.h"

// Named so that the unity build keeps these helpers apart from other
// program tests' ones.
namespace value_fields_script {

using orvandel::MixerBox;
using orvandel::MixerControl;
using orvandel::MixerControlBox;
using orvandel::TransportField;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::NoteOn;
using orvandel::testing_support::NoteOnsAfter;
using orvandel::testing_support::OfClass;
using orvandel::testing_support::QuarterNotesMidiFile;

// The bytes of the capture lines between two log lines ("  MS: BYTES").
std::vector<std::string> CapturedBetween(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == from) {
      inside = true;
      continue;
    }
    if (line == to) inside = false;
    if (!inside) continue;
    const size_t colon = line.find(": ");
    if (line.rfind("  ", 0) == 0 && colon != std::string::npos) out.push_back(line.substr(colon + 2));
  }
  return out;
}

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

class ValueFieldsScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ValueFieldsScriptTest() : ScriptedRunTest("orvandel-value-fields") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    // Quarters 0, 2, 4, 6 and 8 at 120 beats a minute.
    out << QuarterNotesMidiFile({{0, 0x3C}, {2, 0x3D}, {4, 0x3E}, {6, 0x40}, {8, 0x43}});
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) { return RunScript(script, "Tune.MID"); }
  // The port mixer opened from the Windows menu's mixer item with Shift
  // and Ctrl held.
  static std::string OpenPortMixer() {
    return "wait 300\n"
           "keydown shift\n"
           "keydown ctrl\n"
           "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\n"
           "keyup ctrl\n"
           "keyup shift\n"
           "wait 300\n";
  }
};

TEST_F(ValueFieldsScriptTest, ADraggedTempoIsTheTempoTheSongPlaysAt) {
  const orvandel::TransportWindowState state = orvandel::testing_support::MeasuredTransportOfANewRun();
  const orvandel::TransportLayout layout = orvandel::LayoutTransport(
      4, 3, state.clientWidth - 8, state.clientHeight - 6,
      static_cast<uint16_t>(state.options | orvandel::kTransportWindowLayout),
      orvandel::TransportMetricsOf(state.sizeLevel), {});
  const orvandel::TransportBox tempo = layout.Of(TransportField::kTempo);
  const orvandel::TransportBox play = layout.Of(TransportField::kPlay), stop = layout.Of(TransportField::kStop);
  ASSERT_TRUE(tempo.shown && play.shown && stop.shown);
  orvandel::testing_support::ProgramRun look = Run("wait 300\nlog windows\nlist\n");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> dialogs = OfClass(ListedWindowsAfter(look.output, "windows"), "Dialog");
  ASSERT_FALSE(dialogs.empty()) << look.output;
  const ListedWindow& w = dialogs[0];
  const int side = (w.width - state.clientWidth) / 2;
  const int cx = w.x + side, cy = w.y + w.height - side - state.clientHeight;
  auto at = [&](const orvandel::TransportBox& b) { return Point(cx + b.x + b.w / 2, cy + b.y + b.h / 2); };
  // 20 pixels of travel, 2 a step: 10 beats a minute faster (slower when
  // the field lies too near the screen's top edge to move up).
  const int x = cx + tempo.x + tempo.w / 2, y = cy + tempo.y + tempo.h / 2;
  const int direction = y > 40 ? -1 : 1;
  const double bpm = 120 - 10 * direction;
  const std::string script = "wait 300\n"
                             "down " + Point(x, y) + "\n"
                             "move " + Point(x, y + direction * 10) + "\n"
                             "move " + Point(x, y + direction * 20) + "\n"
                             "up " + Point(x, y + direction * 20) + "\n"
                             "wait 100\n"
                             "log == dragged\n"
                             "clear-midi-out 0\n"
                             "click " + at(play) + "\n"
                             "wait 2300\n"
                             "click " + at(stop) + "\n"
                             "wait 100\n"
                             "transport expect-stopped\n"
                             "list-midi-out 0\n";
  orvandel::testing_support::ProgramRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<NoteOn> notes = NoteOnsAfter(run.output, "dragged");
  // Two quarters apart at the dragged tempo.
  const double apart = 2 * 60000.0 / bpm;
  ASSERT_GE(notes.size(), 3u) << run.output;
  const unsigned keys[] = {0x3C, 0x3D, 0x3E};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[i].key, keys[i]) << i << "\n" << run.output;
    EXPECT_NEAR(notes[i].ms - notes[0].ms, apart * static_cast<double>(i), 5) << i << "\n" << run.output;
  }
}

TEST_F(ValueFieldsScriptTest, ThePortMixersKnobProgramAndRowControllerSendWhatTheyAreGiven) {
  orvandel::testing_support::ProgramRun look = Run(OpenPortMixer() + "log windows\nlist\n");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> looked = ListedWindowsAfter(look.output, "windows");
  const ListedWindow* panel = orvandel::testing_support::FindListed(looked, "General MIDI Mixer");
  ASSERT_NE(panel, nullptr) << look.output;
  // The client area lies centred between the side frames, on the bottom.
  const int side = (panel->width - orvandel::kMixerPanelWidth) / 2;
  const int px = panel->x + side, py = panel->y + panel->height - side - orvandel::kMixerPanelHeight;
  auto middle = [&](const MixerBox& b) { return Point(px + b.x + b.w / 2, py + b.y + b.h / 2); };
  const std::string title = Point(panel->x + panel->width / 2, panel->y + 6);
  const MixerBox knob = MixerControlBox(MixerControl::KnobA, 0);
  const MixerBox program = MixerControlBox(MixerControl::Program, 0);
  const MixerBox label = MixerControlBox(MixerControl::LabelA);
  const int kx = px + knob.x + knob.w / 2, ky = py + knob.y + knob.h / 2;
  // Row A's knob of channel 1 (reverb send, 0) dragged up 10 and 20
  // pixels: two steps of 5.
  auto drag = [&] {
    return "down " + Point(kx, ky) + "\nmove " + Point(kx, ky - 10) + "\nmove " + Point(kx, ky - 20) + "\nup " +
           Point(kx, ky - 20) + "\nwait 100\n";
  };
  const std::string shot = (dir_ / "list.png").string();
  const std::string script =
      OpenPortMixer() + "click " + title + "\nwait 100\n" + "clear-midi-out 0\n" + drag() +
      "log knob\nlist-midi-out 0\nlog end of knob\n" + "clear-midi-out 0\n" +
      // The program field pressed with the right button (the left opens its
      // list), then the keypad's '+'.
      "click " + middle(program) + " right\nwait 100\n" + "key add\nwait 200\n" +
      "log program\nlist-midi-out 0\nlog end of program\n" +
      // Row A's controller list: the next controller by the keys.
      "click " + middle(label) + "\nwait 300\n" + "log popup\nlist\n" + "screenshot " + shot + "\n" +
      "key down\nkey return\nwait 300\n" + "clear-midi-out 0\n" + drag() +
      "log row\nlist-midi-out 0\nlog end of row\n";
  orvandel::testing_support::ProgramRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  EXPECT_EQ(CapturedBetween(run.output, "knob", "end of knob"), (std::vector<std::string>{"B0 5B 05", "B0 5B 0A"}))
      << run.output;
  const std::vector<std::string> programs = CapturedBetween(run.output, "program", "end of program");
  ASSERT_FALSE(programs.empty()) << run.output;
  EXPECT_EQ(programs.back(), "C0 01") << "program 2 of channel 1\n" << run.output;
  // The row took the controller after reverb (91): 92, which the knob now
  // sends from its value 10.
  EXPECT_EQ(CapturedBetween(run.output, "row", "end of row"), (std::vector<std::string>{"B0 5C 0F", "B0 5C 14"}))
      << run.output;

  // The open list: a window of class "List" whose entries show the
  // controllers' names, the row's controller (91) highlighted.
  const std::vector<ListedWindow> lists = OfClass(ListedWindowsAfter(run.output, "popup"), "List");
  ASSERT_EQ(lists.size(), 1u) << run.output;
  const ListedWindow& list = lists[0];
  host::Surface surface;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &surface));
  const uint32_t c = host::GetSysColor(host::COLOR_HIGHLIGHT);
  const uint32_t highlight = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  const uint32_t paperColour = host::GetSysColor(host::COLOR_WINDOW);
  const uint32_t paper = ((paperColour & 0xFF) << 16) | (paperColour & 0xFF00) | ((paperColour >> 16) & 0xFF);
  // Rows of the list: how many show ink on the paper, and the highlighted
  // row with its text in it.
  int inkedRows = 0, highlightedRows = 0, textInHighlight = 0;
  for (int y = list.y + 2; y < list.y + list.height - 2; ++y) {
    int ink = 0, lit = 0, other = 0;
    for (int x = list.x + 2; x < list.x + list.width - 2; ++x) {
      const uint32_t p = surface.At(x, y) & 0xFFFFFF;
      if (p == highlight)
        ++lit;
      else if (p != paper)
        ++(lit > 0 ? other : ink);
    }
    inkedRows += ink > 2;
    // The list stands in columns: the highlight fills one entry's width.
    if (lit > 40) {
      ++highlightedRows;
      textInHighlight += other;
    }
  }
  EXPECT_GT(inkedRows, 40) << "the entries show their names";
  EXPECT_GE(highlightedRows, 10) << "one entry highlighted";
  EXPECT_LE(highlightedRows, 20) << "one entry highlighted";
  EXPECT_GT(textInHighlight, 10) << "the highlighted entry shows its name";
}

}  // namespace value_fields_script
