// End to end: a song opened from a MIDI file, the port mixer opened from
// the Windows menu's mixer item with Shift and Ctrl held, the song played
// by the transport window's Play button (the notes captured at the port),
// the sample player's Wave strip muted, the panel switched to its knob
// style and back, the mixer switched to GS through its mode popup (the GS
// reset captured), screenshots checked at the panel's layout, then the
// track mixer opened, the song saved under a name and opened again: its
// windows come back in their places, the front one in front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/windows/mixer_panel.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "listed_windows.h"
#include "measured_transport.h"
#include "platform/knob_drawing.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace mixer_script_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using orvandel::MixerBox;
using orvandel::MixerControl;
using orvandel::MixerControlBox;
using orvandel::TransportField;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::OfClass;

using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// Division 480, tempo 120, 4/4: two eighth notes on channel 1.
Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04,
                     0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  Bytes lead = {0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 64, 0x00, 0x90, 64, 90,
                0x81, 0x70, 0x80, 64, 0,   0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", lead)});
}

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
    size_t colon = line.find(": ");
    if (line.rfind("  ", 0) == 0 && colon != std::string::npos) out.push_back(line.substr(colon + 2));
  }
  return out;
}

const ListedWindow* Titled(const std::vector<ListedWindow>& list, const std::string& title) {
  for (const ListedWindow& l : list) {
    if (l.title == title) return &l;
  }
  return nullptr;
}
// The answer points into the list: a list that goes at the end of the
// statement would leave it dangling.
const ListedWindow* Titled(std::vector<ListedWindow>&& list, const std::string& title) = delete;

class MixerScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  MixerScriptTest() : ScriptedRunTest("orvandel-mixer-run") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    Bytes source = SourceFile();
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  // The script lines that open the port mixer: the track mixer's menu item
  // chosen with Shift and Ctrl held.
  static std::string OpenPortMixer() {
    return "wait 300\n"
           "keydown shift\n"
           "keydown ctrl\n"
           "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\n"
           "keyup ctrl\n"
           "keyup shift\n"
           "wait 300\n";
  }
  // A preferences file of the current format, its display options byte
  // with or without the skin-off bit.
  void WritePreferences(bool skinsOff) {
    Bytes prefs(12524, 0);
    prefs[324] = 13;
    prefs[340] = skinsOff ? 0x08 : 0x00;
    fs::create_directories(dir_ / "home");
    std::ofstream out(dir_ / "home" / "Varno32.prf", std::ios::binary);
    out.write(reinterpret_cast<const char*>(prefs.data()), static_cast<std::streamsize>(prefs.size()));
  }
  orvandel::testing_support::ProgramRun Run(const std::string& name, const std::string& text, const std::string& file) {
    std::ofstream(dir_ / name) << text;
    return orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + (dir_ / name).string() + "' " + file);
  }
};

TEST_F(MixerScriptTest, ThePortMixerSendsWhatItShowsAndTheSongReopensItsWindows) {
  // Where the panel and the transport are: a first look.
  orvandel::testing_support::ProgramRun look = Run("look.txt",
                                                   "wait 300\n"
                                                   "keydown shift\n"
                                                   "keydown ctrl\n"
                                                   "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\n"
                                                   "keyup ctrl\n"
                                                   "keyup shift\n"
                                                   "wait 300\n"
                                                   "log windows\n"
                                                   "list\n",
                                                   "Tune.MID");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> looked = ListedWindowsAfter(look.output, "windows");
  const ListedWindow* panel = Titled(looked, "General MIDI Mixer");
  ASSERT_NE(panel, nullptr) << "Shift and Ctrl open the port mixer\n" << look.output;

  // The client area lies centred between the side frames, on the bottom.
  const int side = (panel->width - orvandel::kMixerPanelWidth) / 2;
  const int px = panel->x + side, py = panel->y + panel->height - side - orvandel::kMixerPanelHeight;
  auto on = [](int ox, int oy, int x, int y, int w, int h) {
    return std::to_string(ox + x + w / 2) + " " + std::to_string(oy + y + h / 2);
  };
  const MixerBox mode = MixerControlBox(MixerControl::Mode);
  const std::vector<ListedWindow> children = OfClass(looked, "MdiChild");
  ASSERT_EQ(children.size(), 1u) << "the song's arrange\n" << look.output;
  // A click on the panel's title bar makes it the front window again
  // before its mode field is clicked.
  auto title = [](const ListedWindow& w) { return std::to_string(w.x + w.width / 2) + " " + std::to_string(w.y + 6); };
  auto at = [&](const MixerBox& b) { return on(px, py, b.x, b.y, b.w, b.h); };
  const MixerBox waveMute = MixerControlBox(MixerControl::WaveMute), style = MixerControlBox(MixerControl::Style);

  // The transport window's Play and Stop buttons, as the program lays them
  // out.
  const orvandel::TransportWindowState transport = orvandel::testing_support::MeasuredTransportOfANewRun();
  const orvandel::TransportLayout layout = orvandel::LayoutTransport(
      4, 3, transport.clientWidth - 8, transport.clientHeight - 6,
      static_cast<uint16_t>(transport.options | orvandel::kTransportWindowLayout),
      orvandel::TransportMetricsOf(transport.sizeLevel), {});
  const orvandel::TransportBox play = layout.Of(TransportField::kPlay), stop = layout.Of(TransportField::kStop);
  ASSERT_TRUE(play.shown && stop.shown);
  const ListedWindow* transportWindow = nullptr;
  for (const ListedWindow& w : OfClass(looked, "Dialog")) {
    if (&w != panel && w.title != panel->title) transportWindow = Titled(looked, w.title);
  }
  ASSERT_NE(transportWindow, nullptr) << "the song's transport\n" << look.output;
  const int tside = (transportWindow->width - transport.clientWidth) / 2;
  const int tx = transportWindow->x + tside,
            ty = transportWindow->y + transportWindow->height - tside - transport.clientHeight;
  auto button = [&](const orvandel::TransportBox& b) { return on(tx, ty, b.x, b.y, b.w, b.h); };

  const std::string gm = (dir_ / "gm.png").string(), gs = (dir_ / "gs.png").string();
  const std::string muted = (dir_ / "muted.png").string(), knobs = (dir_ / "knobs.png").string();
  orvandel::testing_support::ProgramRun run = Run(
      "mix.txt",
      "wait 300\n"
      "keydown shift\n"
      "keydown ctrl\n"
      "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\n"
      "keyup ctrl\n"
      "keyup shift\n"
      "wait 300\n"
      "expect-window \"General MIDI Mixer\"\n"
      "screenshot " + gm + "\n"
      "clear-midi-out 0\n"
      "click " + button(play) + "\n"
      "wait 800\n"
      "click " + button(stop) + "\n"
      "wait 100\n"
      "transport expect-stopped\n"
      "log played\n"
      "list-midi-out 0\n"
      "log end of played\n"
      // The Wave strip's mute, then the knob style (the right button
      // steps the style field) and back to the standard one.
      "click " + title(*panel) + "\n"
      "wait 100\n"
      "click " + at(waveMute) + "\n"
      "wait 200\n"
      "screenshot " + muted + "\n"
      "click " + at(style) + " right\n"
      "wait 300\n"
      "screenshot " + knobs + "\n"
      "log styled\n"
      "list\n"
      "click " + at(style) + " right\n"
      "wait 200\n"
      "click " + at(style) + " right\n"
      "wait 300\n"
      "log standard again\n"
      "list\n"
      "clear-midi-out 0\n"
      // The mode's popup list: GM, GS, XG, the current entry (GM)
      // selected; the next one by the keys.
      "click " + title(*panel) + "\n"
      "wait 100\n"
      "click " + on(px, py, mode.x, mode.y, mode.w, mode.h) + "\n"
      "wait 200\n"
      "key down\n"
      "key return\n"
      "wait 300\n"
      "expect-window \"GS MIDI Mixer\"\n"
      "log switched\n"
      "list-midi-out 0\n"
      "log end of switched\n"
      "screenshot " + gs + "\n"
      "close \"GS MIDI Mixer\"\n"
      "wait 100\n"
      "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\n"
      "wait 300\n"
      "log saved windows\n"
      "list\n"
      "menu \"ORVANDEL \" \"File/Save as...\"\n"
      "wait 200\n"
      "expect-dialog \"Save Document as:\"\n"
      "choose-file \"Mix.ZSG\"\n"
      "wait 300\n",
      "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // Play sent the song's notes to the port.
  std::vector<std::string> played = CapturedBetween(run.output, "played", "end of played");
  std::vector<std::string> notes;
  for (const std::string& b : played) {
    if (b.size() >= 2 && b[0] >= '8' && b[0] <= 'E') notes.push_back(b);
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"90 3C 64", "80 3C 40", "90 40 5A", "80 40 00"})) << run.output;

  // The knob style widened the panel by what its layout needs; the
  // standard style gave the panel its size back.
  const orvandel::MixerPanelSize knobSize = orvandel::MixerPanelSizeOf(orvandel::MixerLayout(true, false));
  const std::vector<ListedWindow> styledList = ListedWindowsAfter(run.output, "styled");
  const std::vector<ListedWindow> againList = ListedWindowsAfter(run.output, "standard again");
  const ListedWindow* styled = Titled(styledList, "General MIDI Mixer");
  const ListedWindow* again = Titled(againList, "General MIDI Mixer");
  ASSERT_TRUE(styled && again) << run.output;
  EXPECT_EQ(styled->width - panel->width, knobSize.w - orvandel::kMixerPanelWidth) << run.output;
  EXPECT_EQ(styled->height, panel->height);
  EXPECT_EQ(again->width, panel->width);
  EXPECT_EQ(again->height, panel->height);
  // The switch to GS sent the GS reset and the effects it sets, and nothing
  // but SysEx.
  std::vector<std::string> switched = CapturedBetween(run.output, "switched", "end of switched");
  ASSERT_FALSE(switched.empty()) << run.output;
  EXPECT_EQ(switched.front(), "F0 41 10 42 12 40 00 7F 00 41 F7") << run.output;
  for (const std::string& b : switched) EXPECT_EQ(b.rfind("F0", 0), 0u) << b;

  // The screenshots at the panel's layout: in GM the mode field shows ink
  // and the master section has no reverb field (the panel's grey); in GS
  // the reverb field is there (a light box with its text).
  host::Surface gmShot, gsShot, mutedShot, knobShot;
  ASSERT_TRUE(host::ReadSurfacePng(gm, &gmShot));
  ASSERT_TRUE(host::ReadSurfacePng(gs, &gsShot));
  ASSERT_TRUE(host::ReadSurfacePng(muted, &mutedShot));
  ASSERT_TRUE(host::ReadSurfacePng(knobs, &knobShot));
  auto rgb = [](const host::Surface& s, int x, int y) { return s.At(x, y) & 0xFFFFFFu; };
  auto ink = [&](const host::Surface& s, const MixerBox& b) {
    int n = 0;
    for (int y = py + b.y; y < py + b.y + b.h; ++y)
      for (int x = px + b.x; x < px + b.x + b.w; ++x) n += rgb(s, x, y) == 0x000000;
    return n;
  };
  const MixerBox reverb = MixerControlBox(MixerControl::Reverb);
  EXPECT_GT(ink(gmShot, mode), 5) << "\"GM\" in the mode field";
  EXPECT_EQ(ink(gmShot, reverb), 0) << "no reverb field in General MIDI";
  EXPECT_EQ(rgb(gmShot, px + reverb.x + 2, py + reverb.y + 2), rgb(gmShot, px + 1, py + 1)) << "the panel's background";
  EXPECT_GT(ink(gsShot, reverb), 5) << "the GS reverb choice";

  // A mute switch's inner box is filled while it is on: the Wave strip's
  // after its click, in the standard layout and again in the knob layout
  // where its strip moved right; channel 1's stays off.
  const MixerBox mute1 = MixerControlBox(MixerControl::Mute, 0);
  const int off = ink(gmShot, waveMute);
  EXPECT_GT(off, 5) << "the Wave strip's switch is drawn";
  EXPECT_EQ(ink(gmShot, mute1), off) << "like channel 1's, both off";
  EXPECT_GT(ink(mutedShot, waveMute), off + 10) << "muted: its inner box filled";
  EXPECT_EQ(ink(mutedShot, mute1), off) << "channel 1's stays off";
  orvandel::MixerPanelLayout knobLayout = orvandel::MixerLayout(true, false);
  MixerBox knobWave{orvandel::MixerWaveStripX(knobLayout), knobLayout.muteTop, knobLayout.stripWidth, knobLayout.muteHeight};
  ASSERT_GT(knobWave.x, waveMute.x + waveMute.w);
  EXPECT_GT(ink(knobShot, knobWave), off + 10) << "the muted Wave strip drawn in the knob layout";
  EXPECT_NE(rgb(gsShot, px + reverb.x + 2, py + reverb.y + 2), rgb(gsShot, px + 1, py + 1));

  // The saved song opens with its windows where they were, the front one
  // in front.
  const std::vector<ListedWindow> saved = OfClass(ListedWindowsAfter(run.output, "saved windows"), "MdiChild");
  ASSERT_GE(saved.size(), 2u) << "the arrange and the track mixer\n" << run.output;
  ASSERT_TRUE(fs::exists(dir_ / "Mix.ZSG"));
  orvandel::testing_support::ProgramRun reopen = Run("reopen.txt",
                                                     "wait 400\n"
                                                     "log reopened\n"
                                                     "list\n",
                                                     "Mix.ZSG");
  ASSERT_EQ(reopen.exitCode, 0) << reopen.output;
  const std::vector<ListedWindow> reopened = OfClass(ListedWindowsAfter(reopen.output, "reopened"), "MdiChild");
  ASSERT_EQ(reopened.size(), saved.size()) << run.output << reopen.output;
  // The transport is back where it was.
  bool transportBack = false;
  for (const ListedWindow& w : OfClass(ListedWindowsAfter(reopen.output, "reopened"), "Dialog")) {
    transportBack |= w.x == transportWindow->x && w.y == transportWindow->y && w.width == transportWindow->width &&
                     w.height == transportWindow->height;
  }
  EXPECT_TRUE(transportBack) << reopen.output;
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(reopened[i].x, saved[i].x) << i << "\n" << reopen.output;
    EXPECT_EQ(reopened[i].y, saved[i].y) << i;
    EXPECT_EQ(reopened[i].width, saved[i].width) << i;
    EXPECT_EQ(reopened[i].height, saved[i].height) << i;
  }
}

// The port mixer switched to its fader style, once with the skins and once
// with the preferences file's skin-off bit: with the skins the strips lie
// on the texture and the faders are the skin faders with their plates as
// caps; with the bit set the flat grey and the plain faders.  Then the
// first channel's fader is pressed, moved up and released by separate
// script lines: the volume reaches the port, and with the skins the plate
// follows it.
TEST_F(MixerScriptTest, TheFaderStyleDrawsTheSkinsUnlessThePreferencesTurnThemOffAndItsFadersFollowADrag) {
  const orvandel::MixerPanelLayout faders = orvandel::MixerLayout(false, true);
  const orvandel::MixerPanelSize size = orvandel::MixerPanelSizeOf(faders);
  const int fx = orvandel::MixerStripX(faders, 0), fx1 = orvandel::MixerStripX(faders, 1);
  // Where a volume puts the skin fader's cap (its plate), from the panel's
  // top.
  auto capTop = [&](int volume) {
    return faders.faderTop + orvandel::SkinFaderCapPosition(volume, faders.faderHeight, 0, 127);
  };
  constexpr int kStartVolume = 100;
  struct Shot {
    host::Surface before, after;
    int px = 0, py = 0;
    std::vector<std::string> sent;
  };
  auto shoot = [&](bool skinsOff, Shot* shot) {
    WritePreferences(skinsOff);
    const std::string open = OpenPortMixer();
    orvandel::testing_support::ProgramRun look = Run("look.txt", open + "log windows\nlist\n", "Tune.MID");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const std::vector<ListedWindow> lookedList = ListedWindowsAfter(look.output, "windows");
    const ListedWindow* panel = Titled(lookedList, "General MIDI Mixer");
    ASSERT_NE(panel, nullptr) << look.output;
    const int side = (panel->width - orvandel::kMixerPanelWidth) / 2;
    const int px = panel->x + side, py = panel->y + panel->height - side - orvandel::kMixerPanelHeight;
    const MixerBox style = MixerControlBox(MixerControl::Style);
    const std::string at = std::to_string(px + style.x + style.w / 2) + " " + std::to_string(py + style.y + style.h / 2);
    const std::string title = std::to_string(panel->x + panel->width / 2) + " " + std::to_string(panel->y + 6);
    // The panel grows downwards when the style changes: its origin stays.
    // The press on the middle of the first fader's plate, then two moves
    // of 10 pixels upwards and the release.
    const int dragX = px + fx + faders.stripWidth / 2, dragY = py + capTop(kStartVolume) + orvandel::kFaderPlate / 2;
    auto point = [&](int up) { return std::to_string(dragX) + " " + std::to_string(dragY - up); };
    const std::string before = (dir_ / (skinsOff ? "plain.png" : "skins.png")).string();
    const std::string after = (dir_ / (skinsOff ? "plain-dragged.png" : "skins-dragged.png")).string();
    orvandel::testing_support::ProgramRun run =
        Run("faders.txt",
            open + "click " + title + "\nwait 100\n" + "click " + at + " right\nwait 300\n" + "click " + at +
                " right\nwait 300\n" + "log styled\nlist\n" + "screenshot " + before + "\n" +
                "clear-midi-out 0\n" + "down " + point(0) + "\n" + "move " + point(10) + "\n" + "move " +
                point(20) + "\n" + "up " + point(20) + "\n" + "wait 100\n" +
                "log dragged\nlist-midi-out 0\nlog end of dragged\n" + "screenshot " + after + "\n",
            "Tune.MID");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<ListedWindow> styledList = ListedWindowsAfter(run.output, "styled");
    const ListedWindow* styled = Titled(styledList, "General MIDI Mixer");
    ASSERT_NE(styled, nullptr) << run.output;
    ASSERT_EQ(styled->width - panel->width, size.w - orvandel::kMixerPanelWidth) << "the fader style's size\n"
                                                                                  << run.output;
    const int sside = (styled->width - size.w) / 2;
    shot->px = styled->x + sside;
    shot->py = styled->y + styled->height - sside - size.h;
    ASSERT_EQ(shot->px, px) << run.output;
    ASSERT_EQ(shot->py, py) << run.output;
    shot->sent = CapturedBetween(run.output, "dragged", "end of dragged");
    ASSERT_TRUE(host::ReadSurfacePng(before, &shot->before));
    ASSERT_TRUE(host::ReadSurfacePng(after, &shot->after));
  };
  Shot skins, plain;
  shoot(false, &skins);
  if (HasFatalFailure()) return;
  shoot(true, &plain);
  if (HasFatalFailure()) return;
  auto rgb = [](const Shot& s, const host::Surface& surface, int x, int y) {
    return surface.At(s.px + x, s.py + y) & 0xFFFFFFu;
  };
  // Left of the first strip, down the fader rows: texture or flat grey.
  auto colours = [&](const Shot& s) {
    std::vector<uint32_t> seen;
    for (int y = faders.faderTop; y < faders.faderTop + 40; ++y) {
      const uint32_t c = rgb(s, s.before, fx - 2, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return seen.size();
  };
  EXPECT_GT(colours(skins), 1u) << "the texture behind the strips";
  EXPECT_EQ(colours(plain), 1u) << "the flat grey";
  // The first fader's middle column: the skin fader and the plain one
  // differ.
  int differing = 0;
  for (int y = faders.faderTop; y < faders.faderTop + faders.faderHeight; ++y) {
    differing += rgb(skins, skins.before, fx + faders.stripWidth / 2, y) !=
                 rgb(plain, plain.before, fx + faders.stripWidth / 2, y);
  }
  EXPECT_GT(differing, faders.faderHeight / 4) << "the skin fader, not the plain one";

  // The volume the drag sent: controller 7 of channel 1, upwards, the same
  // with the skins and without.
  auto lastVolume = [](const Shot& s) {
    for (auto it = s.sent.rbegin(); it != s.sent.rend(); ++it) {
      if (it->rfind("B0 07 ", 0) == 0) return std::stoi(it->substr(6), nullptr, 16);
    }
    return -1;
  };
  const int volume = lastVolume(skins);
  EXPECT_GT(volume, kStartVolume) << "the fader moved up";
  EXPECT_LE(volume, 127);
  EXPECT_EQ(lastVolume(plain), volume) << "without the skins the fader moves the same";
  ASSERT_GE(skins.sent.size(), 2u) << "each move sent its value";

  // A plate's pixels: the strip's width, the plate's height.
  auto block = [&](const Shot& s, const host::Surface& surface, int x, int top) {
    std::vector<uint32_t> px;
    for (int y = top; y < top + orvandel::kFaderPlate; ++y)
      for (int i = 0; i < faders.stripWidth; ++i) px.push_back(rgb(s, surface, x + i, y));
    return px;
  };
  // The second channel's plate stays where volume 100 puts it; the first
  // channel's is there before the drag and where the sent volume puts it
  // after, its old place showing the track again.
  const std::vector<uint32_t> plate = block(skins, skins.after, fx1, capTop(kStartVolume));
  ASSERT_NE(capTop(volume), capTop(kStartVolume));
  EXPECT_EQ(block(skins, skins.before, fx, capTop(kStartVolume)), plate) << "the plate before the drag";
  EXPECT_EQ(block(skins, skins.after, fx, capTop(volume)), plate) << "the plate where the volume puts it";
  EXPECT_NE(block(skins, skins.after, fx, capTop(kStartVolume)), plate) << "the plate left its old place";
  // The plain panel has no plates.
  EXPECT_NE(block(plain, plain.before, fx1, capTop(kStartVolume)), plate) << "no plate without the skins";
  // The plain fader moved as well.
  differing = 0;
  for (int y = faders.faderTop; y < faders.faderTop + faders.faderHeight; ++y) {
    differing += rgb(plain, plain.before, fx + faders.stripWidth / 2, y) !=
                 rgb(plain, plain.after, fx + faders.stripWidth / 2, y);
  }
  EXPECT_GT(differing, 0) << "the plain fader's cap moved";
}

// The port mixer in its standard and knob styles and the track mixer, once
// with the skins and once with the preferences file's skin-off bit: with
// the skins the texture lies behind the strips, without them the flat
// grey (the panel) or the plain strips (the track mixer).
TEST_F(MixerScriptTest, ThePanelInEachStyleAndTheTrackMixerLieOnTheTextureUnlessTheSkinsAreOff) {
  const std::string open = OpenPortMixer();
  orvandel::testing_support::ProgramRun look = Run("look.txt", open + "log windows\nlist\n", "Tune.MID");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> lookedList = ListedWindowsAfter(look.output, "windows");
  const ListedWindow* panel = Titled(lookedList, "General MIDI Mixer");
  ASSERT_NE(panel, nullptr) << look.output;
  const int side = (panel->width - orvandel::kMixerPanelWidth) / 2;
  const int px = panel->x + side, py = panel->y + panel->height - side - orvandel::kMixerPanelHeight;
  const MixerBox style = MixerControlBox(MixerControl::Style);
  const std::string at = std::to_string(px + style.x + style.w / 2) + " " + std::to_string(py + style.y + style.h / 2);
  const std::string title = std::to_string(panel->x + panel->width / 2) + " " + std::to_string(panel->y + 6);

  struct Shots {
    host::Surface standard, knobs, tracks;
    ListedWindow trackMixer;
  };
  auto shoot = [&](bool skinsOff, Shots* shots) {
    WritePreferences(skinsOff);
    const std::string tag = skinsOff ? "plain" : "skins";
    const std::string standard = (dir_ / (tag + "-standard.png")).string();
    const std::string knobs = (dir_ / (tag + "-knobs.png")).string();
    const std::string tracks = (dir_ / (tag + "-tracks.png")).string();
    orvandel::testing_support::ProgramRun run =
        Run("styles.txt",
            open + "click " + title + "\nwait 100\n" + "screenshot " + standard + "\n" + "click " + at +
                " right\nwait 300\n" + "screenshot " + knobs + "\n" + "close \"General MIDI Mixer\"\nwait 100\n" +
                "menu \"ORVANDEL \" \"Windows/Open Track Mixer\"\nwait 300\n" + "log tracks\nlist\n" +
                "screenshot " + tracks + "\n",
            "Tune.MID");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<ListedWindow> children = OfClass(ListedWindowsAfter(run.output, "tracks"), "MdiChild");
    ASSERT_EQ(children.size(), 2u) << "the arrange and the track mixer\n" << run.output;
    shots->trackMixer = children.front();
    ASSERT_TRUE(host::ReadSurfacePng(standard, &shots->standard));
    ASSERT_TRUE(host::ReadSurfacePng(knobs, &shots->knobs));
    ASSERT_TRUE(host::ReadSurfacePng(tracks, &shots->tracks));
  };
  Shots skins, plain;
  shoot(false, &skins);
  if (HasFatalFailure()) return;
  shoot(true, &plain);
  if (HasFatalFailure()) return;

  // Left of the first strip, down the knob rows and the faders: the
  // colours the panel shows there.
  auto panelColours = [&](const host::Surface& s, bool knobStyle) {
    const orvandel::MixerPanelLayout l = orvandel::MixerLayout(knobStyle, false);
    std::vector<uint32_t> seen;
    for (int y = l.rowTop; y < l.faderTop + l.faderHeight; ++y) {
      const uint32_t c = s.At(px + orvandel::MixerStripX(l, 0) - 2, py + y) & 0xFFFFFFu;
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return seen.size();
  };
  EXPECT_GT(panelColours(skins.standard, false), 1u) << "the texture behind the standard strips";
  EXPECT_GT(panelColours(skins.knobs, true), 1u) << "the texture behind the knob style's strips";
  EXPECT_EQ(panelColours(plain.standard, false), 1u) << "the flat grey";
  EXPECT_EQ(panelColours(plain.knobs, true), 1u) << "the flat grey in the knob style";

  // The track mixer: the grain of the texture gives its strips many more
  // colours than the plain strips have.
  auto trackColours = [](const host::Surface& s, const ListedWindow& w) {
    std::vector<uint32_t> seen;
    for (int y = w.y + 30; y < std::min(w.y + w.height, s.height) - 8; ++y)
      for (int x = w.x + 8; x < std::min(w.x + w.width, s.width) - 8; ++x) {
        const uint32_t c = s.At(x, y) & 0xFFFFFFu;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
      }
    return seen.size();
  };
  EXPECT_EQ(skins.trackMixer.x, plain.trackMixer.x);
  EXPECT_EQ(skins.trackMixer.y, plain.trackMixer.y);
  const size_t textured = trackColours(skins.tracks, skins.trackMixer), flat = trackColours(plain.tracks, plain.trackMixer);
  EXPECT_GT(textured, flat + 8) << "the track mixer's strips on the texture: " << textured << " colours against "
                                << flat;
}

}  // namespace
}  // namespace mixer_script_test
