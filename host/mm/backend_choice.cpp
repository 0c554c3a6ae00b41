/*
 * Turns a request and a set of probes into one backend and one line of text that explains it.
 * DecideBackend takes the environment value, else the setting, has ParseBackendName turn it into a
 * kind, then lets virtual time or the probes decide. The fallback is the result's initial value,
 * so a path on which no probe succeeds leaves it in place. No state is kept between calls.
 */
#include "host/mm/backend_choice.h"

#include <cctype>

namespace host {
namespace {

// The cast to unsigned char matters: tolower is undefined for negative char values. Text of blanks
// alone gives an empty string, which DecideBackend takes as not set.
std::string TrimmedLower(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  std::string out;
  if (first == std::string_view::npos) return out;
  for (char c : text.substr(first, last - first + 1)) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// The kind's number is the index, so the names must stand in the order of the enum.
const char* KindName(const BackendChoiceWords& words, BackendChoiceKind kind) {
  return words.names[static_cast<int>(kind)];
}

// `why` is written without a check, so callers pass a real string.
bool Ask(const std::function<bool(std::string*)>& probe, std::string* why) {
  if (!probe) {
    *why = "not built in";
    return false;
  }
  return probe(why);
}

}  // namespace

// Only the text is lowered, so a name in the table has to be lower case to match: "\t JACK "
// becomes "jack" and equals names[2].
std::optional<BackendChoiceKind> ParseBackendName(const BackendChoiceWords& words, std::string_view text) {
  const std::string value = TrimmedLower(text);
  for (BackendChoiceKind kind : {BackendChoiceKind::Fallback, BackendChoiceKind::Alsa, BackendChoiceKind::Jack,
                                 BackendChoiceKind::Auto}) {
    if (value == KindName(words, kind)) return kind;
  }
  return std::nullopt;
}

BackendChoiceDecision DecideBackend(const BackendChoiceWords& words, const char* environment,
                                    const std::string& setting, bool virtualTime, const BackendProbes& probes) {
  using K = BackendChoiceKind;
  BackendChoiceDecision d;
  std::string value;
  // A variable holding only blanks counts as not set, and the setting gets its turn.
  if (environment && !TrimmedLower(environment).empty()) {
    value = environment;
    d.askedBy = words.variable;
  } else if (!TrimmedLower(setting).empty()) {
    value = setting;
    d.askedBy = "win.ini";
  }
  std::string prefix = std::string(words.subject) + ": ";
  // An unknown word leaves `asked` at Auto. The complaint joins the prefix, so whichever line is
  // built below carries it.
  if (!d.askedBy.empty()) {
    if (std::optional<K> kind = ParseBackendName(words, value)) {
      d.asked = *kind;
    } else {
      prefix += "\"" + value + "\" from " + d.askedBy + " names no backend (" + KindName(words, K::Fallback) + ", " +
                KindName(words, K::Alsa) + ", " + KindName(words, K::Jack) + ", " + KindName(words, K::Auto) + "); ";
    }
  }
  const std::string by = d.askedBy.empty() ? std::string("default") : d.askedBy;
  const std::string fallback = KindName(words, K::Fallback);

  // Decided before any probe runs. The line stays empty when nobody asked for anything or the
  // fallback itself was asked for.
  if (virtualTime) {
    d.chosen = K::Fallback;
    if (d.asked != K::Fallback && !d.askedBy.empty()) {
      d.line = prefix + "virtual time uses " + words.virtualTime + " (" + KindName(words, d.asked) + " from " + by +
               " is not used)";
    }
    return d;
  }

  std::string jackWhy;
  std::string alsaWhy;
  // On failure `chosen` is not touched and stays Fallback; only the line tells that another
  // backend was wanted.
  auto named = [&](K kind, const std::function<bool(std::string*)>& probe, std::string* why) {
    if (Ask(probe, why)) {
      d.chosen = kind;
      d.line = prefix + KindName(words, kind) + " (" + by + ")";
    } else {
      d.line = prefix + KindName(words, kind) + " from " + by + " is not available (" + *why + "); " +
               words.fallbackUse;
    }
  };
  switch (d.asked) {
    case K::Fallback:
      d.line = prefix + fallback + " (" + by + ")";
      break;
    case K::Jack:
      named(K::Jack, probes.jack, &jackWhy);
      break;
    case K::Alsa:
      named(K::Alsa, probes.alsa, &alsaWhy);
      break;
    // ALSA is probed only after JACK has failed, so jackWhy is filled by the time the later lines
    // quote it.
    case K::Auto:
      if (Ask(probes.jack, &jackWhy)) {
        d.chosen = K::Jack;
        d.line = prefix + KindName(words, K::Jack) + " (auto from " + by + ": a JACK server answers)";
      } else if (Ask(probes.alsa, &alsaWhy)) {
        d.chosen = K::Alsa;
        d.line = prefix + KindName(words, K::Alsa) + " (auto from " + by + ": " + jackWhy + "; " + words.alsaHas + ")";
      } else {
        d.line = prefix + fallback + " (auto from " + by + ": " + jackWhy + "; " + alsaWhy + ")";
      }
      break;
  }
  return d;
}

}  // namespace host
