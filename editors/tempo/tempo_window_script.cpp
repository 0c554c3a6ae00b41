/*
 * Makes the tempo window scriptable through one command that opens it, sets a field or compares a
 * field's shown text. A static initialiser registers the command, CheckTempoWindowArgs judges the
 * words of a step, and RunTempoWindowStep checks them again before it acts. Setting goes through
 * SetTempoField, so the clamping and the rerun happen as for a click, while expecting reads
 * TempoFieldText. Results are strings, and an empty one means success.
 */
#include "editors/tempo/tempo_window_script.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "editors/tempo/tempo_window.h"
#include "host/automation/script_commands.h"

namespace orvandel {
namespace {

constexpr int kMaxBar = 9000;

struct NamedField {
  const char* name;
  TempoField field;
  enum Unit { kNumber, kBar, kBpm, kPercent, kOnOff } unit;
};
// Two names may stand for one field: width and curvature set the same value, as do stretch and
// scale, whichever label the window shows. The time fields and the average tempo have no name
// here, so a script cannot read them.
constexpr NamedField kTempoFieldNames[] = {
    {"operation", TempoField::kOperation, NamedField::kNumber},
    {"start-bar", TempoField::kStartPosition, NamedField::kBar},
    {"end-bar", TempoField::kEndPosition, NamedField::kBar},
    {"start-tempo", TempoField::kStartTempo, NamedField::kBpm},
    {"end-tempo", TempoField::kEndTempo, NamedField::kBpm},
    {"randomize", TempoField::kRandomize, NamedField::kBpm},
    {"curve-type", TempoField::kCurveType, NamedField::kNumber},
    {"curvature", TempoField::kCurvature, NamedField::kNumber},
    {"width", TempoField::kCurvature, NamedField::kNumber},
    {"density", TempoField::kDensity, NamedField::kNumber},
    {"scale", TempoField::kScale, NamedField::kPercent},
    {"stretch", TempoField::kScale, NamedField::kPercent},
    {"continue", TempoField::kContinue, NamedField::kOnOff},
};

const NamedField* FieldNamed(const std::string& name) {
  for (const NamedField& n : kTempoFieldNames)
    if (name == n.name) return &n;
  return nullptr;
}

// A decimal number with up to two decimals, times 100; none when malformed
// or beyond +-10,000,000.
std::optional<int64_t> Hundredths(const std::string& text) {
  // Sixteen characters hold at most sixteen digits, so whole cannot overflow before it is compared
  // with the limit.
  if (text.empty() || text.size() > 16) return std::nullopt;
  size_t i = 0;
  bool negative = text[0] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + (text[i] - '0');
  int64_t fraction = 0;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    // Stops after two decimals, so a third digit leaves i short of the end and "1.234" is refused.
    // In "120.5" one decimal is read and the 5 is then scaled to 50, giving 12050.
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && decimals < 2; ++i, ++decimals)
      fraction = fraction * 10 + (text[i] - '0');
  }
  if (i != text.size() || digits == 0 || whole > 10'000'000) return std::nullopt;
  while (decimals++ < 2) fraction *= 10;
  int64_t v = whole * 100 + fraction;
  return negative ? -v : v;
}

// The field's value for a script value; none when it does not parse.
std::optional<int32_t> ValueFor(const NamedField& n, const std::string& text) {
  if (n.unit == NamedField::kOnOff) {
    if (text == "on") return 1;
    if (text == "off") return 0;
    return std::nullopt;
  }
  std::optional<int64_t> h = Hundredths(text);
  if (!h) return std::nullopt;
  // h is the number times 100. "5" as a bar is 0x960000 + 4 * 0xF0000 = 0xD20000, "120.5" BPM is
  // 12050 * 100 = 1205000, and "-12.5" percent is -1250 * 100 = -125000.
  switch (n.unit) {
    case NamedField::kNumber:
      if (*h % 100) return std::nullopt;
      return static_cast<int32_t>(*h / 100);
    case NamedField::kBar:
      if (*h % 100 || *h < 100 || *h > int64_t{kMaxBar} * 100) return std::nullopt;
      return static_cast<int32_t>(kTempoBar1 + (*h / 100 - 1) * kTempoBarLength);
    case NamedField::kBpm: return static_cast<int32_t>(*h * 100);       // TempoValue: BPM x 10000
    case NamedField::kPercent: return static_cast<int32_t>(*h * 100);  // millionths: percent x 10000
    default: return std::nullopt;
  }
}

// The text of expect is not parsed, because it is compared as shown: a start bar set with 5 is
// expected as "5 1 1 1", and continue as 1 or 0, not on or off.
std::string CheckTempoWindowArgs(const std::vector<std::string>& args) {
  if (args.empty()) return "tempo-window needs open, set or expect";
  const std::string& verb = args[0];
  if (verb == "open") return args.size() == 1 ? "" : "tempo-window open takes no argument";
  if (verb != "set" && verb != "expect") return "unknown tempo-window action: " + verb;
  if (args.size() != 3) return "tempo-window " + verb + " needs a field and a value";
  const NamedField* n = FieldNamed(args[1]);
  if (!n) return "unknown tempo-window field: " + args[1];
  if (verb == "set" && !ValueFor(*n, args[2])) return "tempo-window set " + args[1] + ": bad value " + args[2];
  return "";
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kTempoWindowCommandRegistered = (RegisterTempoWindowScriptCommands(), true);

}  // namespace

// The check is repeated because the code below dereferences the results of FieldNamed and ValueFor
// without a test.
std::string RunTempoWindowStep(const std::vector<std::string>& args) {
  std::string problem = CheckTempoWindowArgs(args);
  if (!problem.empty()) return problem;
  if (args[0] == "open") {
    OpenTempoWindow();
    return TempoWindow() ? "" : "tempo-window: the window did not open";
  }
  if (!TempoWindow()) return "tempo-window: the window is not open";
  const NamedField& n = *FieldNamed(args[1]);
  if (!TempoFieldShown(n.field)) return "tempo-window: " + args[1] + " is not shown for this operation";
  if (args[0] == "expect") {
    std::string shown = TempoFieldText(n.field);
    return shown == args[2] ? "" : "tempo-window: " + args[1] + " shows \"" + shown + "\", not \"" + args[2] + "\"";
  }
  int32_t value = *ValueFor(n, args[2]);
  // The answer is not used: false may only mean that the field already held the value. A value
  // outside the field's range is clamped and the step still succeeds.
  SetTempoField(n.field, value);
  return "";
}

void RegisterTempoWindowScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "tempo-window";
  c.minArgs = 1;
  c.maxArgs = 3;
  c.check = [](const host::automation::ScriptStep& step) { return CheckTempoWindowArgs(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunTempoWindowStep(step.args); };
  c.usage = "tempo-window open|set FIELD VALUE|expect FIELD TEXT";
  c.help = "opens the tempo operations window, sets one of its fields as a click on it does (the operation runs "
           "again), or fails unless a field shows TEXT";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
