// The choice of the MIDI backend: the decision for every kind of request,
// and the program's own choice when the backend asked for is not there.
#include "host/mm/midi_backend_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/automation/script_commands.h"
#include "host/kernel/profile.h"
#include "host/mm.h"

namespace host {
namespace {

TEST(MidiBackendChoiceTest, NamesParseWithoutRegardToCaseOrBlanks) {
  struct Case {
    const char* text;
    std::optional<MidiBackendKind> kind;
  };
  const Case cases[] = {
      {"virtual", MidiBackendKind::Virtual}, {"ALSA", MidiBackendKind::Alsa}, {" Jack ", MidiBackendKind::Jack},
      {"auto", MidiBackendKind::Auto},       {"", std::nullopt},              {"jackd", std::nullopt},
      {"al sa", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseMidiBackendName(c.text), c.kind);
  }
}

struct DecisionCase {
  const char* environment;  // null: not set
  const char* setting;
  bool virtualTime;
  bool jack;  // a JACK server answers
  bool alsa;  // the kernel has a sequencer
  MidiBackendKind chosen;
  const char* probes;  // the probes asked, in order: j and a
  const char* line;
};

TEST(MidiBackendChoiceTest, DecisionForEachRequest) {
  using K = MidiBackendKind;
  const DecisionCase cases[] = {
      {"virtual", "", false, true, true, K::Virtual, "", "MIDI backend: virtual (ORVANDEL_MIDI)"},
      {"JACK", "", false, true, true, K::Jack, "j", "MIDI backend: jack (ORVANDEL_MIDI)"},
      {"jack", "", false, false, true, K::Virtual, "j",
       "MIDI backend: jack from ORVANDEL_MIDI is not available (no server); using the virtual ports"},
      {"alsa", "", false, true, true, K::Alsa, "a", "MIDI backend: alsa (ORVANDEL_MIDI)"},
      {"alsa", "", false, true, false, K::Virtual, "a",
       "MIDI backend: alsa from ORVANDEL_MIDI is not available (no sequencer); using the virtual ports"},
      {"auto", "", false, true, true, K::Jack, "j",
       "MIDI backend: jack (auto from ORVANDEL_MIDI: a JACK server answers)"},
      {"auto", "", false, false, true, K::Alsa, "ja",
       "MIDI backend: alsa (auto from ORVANDEL_MIDI: no server; the kernel has a sequencer)"},
      {"auto", "", false, false, false, K::Virtual, "ja",
       "MIDI backend: virtual (auto from ORVANDEL_MIDI: no server; no sequencer)"},
      // The win.ini key when the variable is not set (or empty).
      {nullptr, "alsa", false, true, true, K::Alsa, "a", "MIDI backend: alsa (win.ini)"},
      {"", "Virtual", false, true, true, K::Virtual, "", "MIDI backend: virtual (win.ini)"},
      // The variable wins over the key.
      {"jack", "alsa", false, true, true, K::Jack, "j", "MIDI backend: jack (ORVANDEL_MIDI)"},
      // Neither: auto.
      {nullptr, "", false, false, false, K::Virtual, "ja",
       "MIDI backend: virtual (auto from default: no server; no sequencer)"},
      {nullptr, "", false, true, false, K::Jack, "j", "MIDI backend: jack (auto from default: a JACK server answers)"},
      {"midi", "", false, false, false, K::Virtual, "ja",
       "MIDI backend: \"midi\" from ORVANDEL_MIDI names no backend (virtual, alsa, jack, auto); "
       "virtual (auto from ORVANDEL_MIDI: no server; no sequencer)"},
      // Virtual time: always the virtual ports, said only when another was
      // asked for; nothing is probed.
      {"jack", "", true, true, true, K::Virtual, "",
       "MIDI backend: virtual time uses the virtual ports (jack from ORVANDEL_MIDI is not used)"},
      {nullptr, "alsa", true, true, true, K::Virtual, "",
       "MIDI backend: virtual time uses the virtual ports (alsa from win.ini is not used)"},
      {nullptr, "", true, true, true, K::Virtual, "", ""},
      {"virtual", "", true, true, true, K::Virtual, "", ""},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " / " + c.setting +
                 (c.virtualTime ? " / virtual time" : ""));
    std::string asked;
    MidiBackendProbes probes;
    probes.jack = [&](std::string* why) {
      asked += 'j';
      if (!c.jack) *why = "no server";
      return c.jack;
    };
    probes.alsa = [&](std::string* why) {
      asked += 'a';
      if (!c.alsa) *why = "no sequencer";
      return c.alsa;
    };
    MidiBackendDecision d = DecideMidiBackend(c.environment, c.setting, c.virtualTime, probes);
    EXPECT_EQ(d.chosen, c.chosen);
    EXPECT_EQ(asked, c.probes);
    EXPECT_EQ(d.line, c.line);
  }
}

TEST(MidiBackendChoiceTest, ABackendNotBuiltInIsNotAvailable) {
  MidiBackendDecision d = DecideMidiBackend("jack", "", false, MidiBackendProbes{});
  EXPECT_EQ(d.chosen, MidiBackendKind::Virtual);
  EXPECT_EQ(d.line, "MIDI backend: jack from ORVANDEL_MIDI is not available (not built in); using the virtual ports");
}

// The program's choice, in a process of its own (the choice is made once a
// process): the backend named by the variable is not there, so the line is
// said and the virtual ports serve.  Exits 0 when the virtual ports took a
// note and the automation log holds the line.
[[noreturn]] void ChooseInChild(const char* backend, const char* setting) {
  namespace fs = std::filesystem;
  std::string home = (fs::temp_directory_path() / ("orvandel-choice-" + std::to_string(getpid()))).string();
  fs::create_directories(home);
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  // A server name nobody runs, so no JACK server can answer.
  setenv("JACK_DEFAULT_SERVER", ("orvandel-nobody-" + std::to_string(getpid())).c_str(), 1);
  if (backend) setenv(kMidiBackendVariable, backend, 1);
  else unsetenv(kMidiBackendVariable);
  if (setting) WriteProfileString(kMidiBackendSection, kMidiBackendKey, setting);
  MidiBackendChoice choice = ChooseMidiBackend();
  int status = 0;
  if (!choice.made || choice.backend != &VirtualMidiBackend() || choice.decision.chosen != MidiBackendKind::Virtual) {
    status = 3;
  }
  std::vector<std::string> log = automation::LogLines();
  if (std::find(log.begin(), log.end(), choice.decision.line) == log.end()) status = 4;
  HMIDIOUT out = 0;
  if (midiOutOpen(&out, 0, nullptr, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) status = 5;
  midiOutShortMsg(out, 0x00403C90);
  std::vector<CapturedMidi> captured = VirtualMidiCapture(0);
  if (captured.size() != 1 || captured[0].bytes != std::vector<BYTE>{0x90, 0x3C, 0x40}) status = 6;
  midiOutClose(out);
  std::error_code ec;
  fs::remove_all(home, ec);
  std::exit(status);
}

std::string RegexEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

TEST(MidiBackendChoiceDeathTest, JackWithNoServerSaysSoAndUsesTheVirtualPorts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ChooseInChild("jack", nullptr), ::testing::ExitedWithCode(0),
              "orvandel: MIDI backend: jack from ORVANDEL_MIDI is not available \\((no JACK server answers as "
              "\"orvandel-nobody-[0-9]+\" \\(status 0x[0-9a-f]+\\)|JACK MIDI is not built in)\\); using the "
              "virtual ports");
}

TEST(MidiBackendChoiceDeathTest, AlsaWithoutASequencerSaysSoAndUsesTheVirtualPorts) {
  std::string why;
  if (AlsaSequencerAvailable(&why)) {
    GTEST_SKIP() << "this kernel has an ALSA sequencer: the fallback without one is not seen here";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ChooseInChild("alsa", nullptr), ::testing::ExitedWithCode(0),
              "orvandel: MIDI backend: alsa from ORVANDEL_MIDI is not available \\(" + RegexEscape(why) +
                  "\\); using the virtual ports");
}

TEST(MidiBackendChoiceDeathTest, TheWinIniKeyNamesTheBackendWhenTheVariableIsNotSet) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ChooseInChild(nullptr, "virtual"), ::testing::ExitedWithCode(0),
              "orvandel: MIDI backend: virtual \\(win.ini\\)");
}

}  // namespace
}  // namespace host
