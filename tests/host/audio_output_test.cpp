// The choice of the audio sink at start: each value and where it comes
// from, named backends that are not there, virtual time.
#include <gtest/gtest.h>

#include <string>

#include "host/dsound/audio_output.h"

namespace host {
namespace {

// One row: the inputs of the decision, then the expected backend and a part of the expected line.
// An empty `lineHas` demands an empty line.
struct AudioChoiceCase {
  const char* environment;
  std::string setting;
  bool virtualTime;
  bool jack;  // a server answers
  bool alsa;  // a PCM device exists
  AudioBackendKind chosen;
  std::string lineHas;
};

// The rows fix the precedence: the environment beats the setting, an empty environment value
// counts as unset, and names match without regard to case or outer blanks. With no choice made,
// JACK is tried before ALSA. A named backend that is missing gives the null sink even if the other
// one is there.
TEST(AudioBackendChoice, EveryValueAndWhereItComesFrom) {
  const AudioChoiceCase cases[] = {
      {nullptr, "", false, false, false, AudioBackendKind::Null, "null (auto from default: no server; no device)"},
      {nullptr, "", false, true, true, AudioBackendKind::Jack, "jack (auto from default: a JACK server answers)"},
      {nullptr, "", false, false, true, AudioBackendKind::Alsa, "alsa (auto from default: no server; the kernel has a PCM device)"},
      {"null", "jack", false, true, true, AudioBackendKind::Null, "null (ORVANDEL_AUDIO)"},
      {"", " JACK ", false, true, false, AudioBackendKind::Jack, "jack (win.ini)"},
      {"jack", "", false, false, true, AudioBackendKind::Null, "jack from ORVANDEL_AUDIO is not available (no server); the program goes on silent"},
      {"alsa", "", false, true, false, AudioBackendKind::Null, "alsa from ORVANDEL_AUDIO is not available (no device); the program goes on silent"},
      {"Alsa", "", false, false, true, AudioBackendKind::Alsa, "alsa (ORVANDEL_AUDIO)"},
      {"loud", "", false, false, false, AudioBackendKind::Null, "\"loud\" from ORVANDEL_AUDIO names no backend"},
      {"jack", "", true, true, true, AudioBackendKind::Null, "virtual time uses the null sink (jack from ORVANDEL_AUDIO is not used)"},
      {nullptr, "", true, true, true, AudioBackendKind::Null, ""},
  };
  for (const AudioChoiceCase& c : cases) {
    AudioBackendProbes probes;
    // The probes stand in for a real server and device. The reason they write on failure must
    // reappear in the line, as in "not available (no server)".
    probes.jack = [&](std::string* why) {
      if (!c.jack) *why = "no server";
      return c.jack;
    };
    probes.alsa = [&](std::string* why) {
      if (!c.alsa) *why = "no device";
      return c.alsa;
    };
    AudioBackendDecision d = DecideAudioBackend(c.environment, c.setting, c.virtualTime, probes);
    // A null `environment` is a legal row, but a std::string cannot be built from null.
    SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " / " + c.setting);
    EXPECT_EQ(d.chosen, c.chosen);
    // Searching for an empty string succeeds in every line, so this case needs a comparison of its
    // own.
    if (c.lineHas.empty()) {
      EXPECT_EQ(d.line, "");
    } else {
      EXPECT_NE(d.line.find(c.lineHas), std::string::npos) << d.line;
    }
  }
}

// The probes are left empty here, and an empty probe must be reported differently from one that
// ran and failed.
TEST(AudioBackendChoice, ABackendNotBuiltInIsNotAvailable) {
  AudioBackendDecision d = DecideAudioBackend("jack", "", false, AudioBackendProbes{});
  EXPECT_EQ(d.chosen, AudioBackendKind::Null);
  EXPECT_NE(d.line.find("not available (not built in)"), std::string::npos) << d.line;
}

}  // namespace
}  // namespace host
