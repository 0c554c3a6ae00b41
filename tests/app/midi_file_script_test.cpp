// End to end: a Standard MIDI File named on the command line opens as a new
// song, plays its notes to the first output port, and exports again as the
// file its song makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace midi_file_script_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Division 480: a conductor track (tempo 120, 4/4) and a track "Lead" of
// two eighth notes on channel 1, the first with release velocity 64.
Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  Bytes lead = Cat({{0x00, 0xFF, 0x03, 0x04}, Text("Lead"), {0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 64},
                    {0x00, 0x90, 64, 90, 0x81, 0x70, 0x80, 64, 0}, {0x00, 0xFF, 0x2F, 0x00}});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", lead)});
}

// What the song of that file exports: its one object as a format 0 file,
// the channel prefix and names first, the conductor at bar 1 (the SMPTE
// offset of 25 frames and the tempo first, then the song's key and time
// signatures), then the notes with their note-offs.
Bytes ExpectedExport() {
  Bytes track = Cat({{0x00, 0xFF, 0x20, 0x01, 0x00},
                     {0x00, 0xFF, 0x03, 0x04}, Text("Lead"),
                     {0x00, 0xFF, 0x04, 0x05}, Text("*New "),
                     {0x00, 0xFF, 0x54, 0x05, 0x20, 0x00, 0x00, 0x00, 0x00},
                     {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                     {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00},
                     {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08},
                     {0x00, 0x90, 60, 100, 0x81, 0x70, 0x80, 60, 64},
                     {0x00, 0x90, 64, 90, 0x81, 0x70, 0x80, 64, 0},
                     {0x00, 0xFF, 0x2F, 0x00}});
  return Cat({Chunk("MThd", {0, 0, 0, 1, 0x01, 0xE0}), Chunk("MTrk", track)});
}

// The channel messages of the capture log (clock bytes left out).
std::vector<std::string> ChannelMessages(const std::string& output) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  bool listing = false;
  while (std::getline(in, line)) {
    if (line == "captured") {
      listing = true;
      continue;
    }
    if (line == "end of capture") listing = false;
    if (!listing) continue;
    size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string bytes = line.substr(colon + 2);
    if (bytes.size() >= 2 && bytes[0] >= '8' && bytes[0] <= 'E') out.push_back(line.substr(2));
  }
  return out;
}

class MidiFileScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  MidiFileScriptTest() : ScriptedRunTest("orvandel-midifile") {}
};

TEST_F(MidiFileScriptTest, AnOpenedMidiFilePlaysItsNotesAndExportsAgain) {
  Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  orvandel::testing_support::ProgramRun run = RunScript("wait 300\n"
                                                        "expect-window \"From Tune\"\n"
                                                        "transport expect-stopped\n"
                                                        "clear-midi-out 0\n"
                                                        "transport play\n"
                                                        "wait 1000\n"
                                                        "transport stop\n"
                                                        "log captured\n"
                                                        "list-midi-out 0\n"
                                                        "log end of capture\n"
                                                        "midi-file export\n"
                                                        "wait 100\n"
                                                        "expect-dialog \"Save MIDI File as:\"\n"
                                                        "choose-file \"Out.MID\"\n"
                                                        "wait 100\n"
                                                        "midi-file expect-result 0\n", "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The notes at the tempo of the file: 120 beats a minute, 250 ms an
  // eighth, from the start of the playing.
  EXPECT_EQ(ChannelMessages(run.output),
            (std::vector<std::string>{"1: 90 3C 64", "251: 80 3C 40", "251: 90 40 5A", "501: 80 40 00"}))
      << run.output;
  std::ifstream in(dir_ / "Out.MID", std::ios::binary);
  Bytes exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(exported, ExpectedExport());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 4)
      << "the file, its export, the script and the home folder: no partial file";
}

// The export's Save dialog opens at the next turn of the idle hook, after
// the step has ended: the line after the export waits for it, so a script
// answers the dialog on the very next line.
TEST_F(MidiFileScriptTest, TheLineAfterAnExportAnswersItsSaveDialog) {
  Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  orvandel::testing_support::ProgramRun run = RunScript("midi-file export\n"
                                                        "choose-file \"Out.MID\"\n"
                                                        "midi-file expect-result 0\n", "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("common-dialog save \"Save MIDI File as:\""), std::string::npos) << run.output;
  std::ifstream in(dir_ / "Out.MID", std::ios::binary);
  Bytes exported((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(exported, ExpectedExport());
}

}  // namespace
}  // namespace midi_file_script_test
