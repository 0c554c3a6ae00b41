// The one decision routine of the backend choices: each of a choice's words
// lands in its place in the line, and the kinds keep their order.
#include "host/mm/backend_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

// The expected lines of the test print the four names in this order, and the second, alsa, is the
// one that answers K::Alsa. Moving a name changes which kind its word stands for.
const BackendChoiceWords kTestChoiceWords = {"test backend", "TEST_VAR", {"quiet", "alsa", "jack", "auto"},
                                             "so the fallback serves", "the fallback", "ALSA has it"};

TEST(BackendChoice, EachWordOfTheChoiceIsSaidInItsPlace) {
  using K = BackendChoiceKind;
  struct Case {
    const char* environment;
    const char* setting;
    bool virtualTime, jack, alsa;
    K chosen;
    const char* line;
  };
  // In the fourth row an unknown word is quoted back with the list of names; the choice then goes
  // on as auto, both probes fail, and quiet is chosen with both reasons. In the last row virtual
  // time wins although both probes would succeed.
  const Case cases[] = {
      {"Quiet", "", false, true, true, K::Fallback, "test backend: quiet (TEST_VAR)"},
      {nullptr, "jack", false, false, true, K::Fallback,
       "test backend: jack from win.ini is not available (no server); so the fallback serves"},
      {nullptr, "", false, false, true, K::Alsa, "test backend: alsa (auto from default: no server; ALSA has it)"},
      {"loud", "", false, false, false, K::Fallback,
       "test backend: \"loud\" from TEST_VAR names no backend (quiet, alsa, jack, auto); "
       "quiet (auto from TEST_VAR: no server; no device)"},
      {"alsa", "", true, true, true, K::Fallback,
       "test backend: virtual time uses the fallback (alsa from TEST_VAR is not used)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BackendProbes probes;
    // A probe writes its reason just when it fails, so a reason in the line proves that this probe
    // was asked and refused.
    probes.jack = [&](std::string* why) {
      if (!c.jack) *why = "no server";
      return c.jack;
    };
    probes.alsa = [&](std::string* why) {
      if (!c.alsa) *why = "no device";
      return c.alsa;
    };
    BackendChoiceDecision d = DecideBackend(kTestChoiceWords, c.environment, c.setting, c.virtualTime, probes);
    EXPECT_EQ(d.chosen, c.chosen);
    EXPECT_EQ(d.line, c.line);
  }
  // Spaces around the name and its case do not matter.
  EXPECT_EQ(ParseBackendName(kTestChoiceWords, " QUIET "), K::Fallback);
  EXPECT_EQ(ParseBackendName(kTestChoiceWords, "virtual"), std::nullopt) << "only the choice's own names";
}

}  // namespace
}  // namespace host
