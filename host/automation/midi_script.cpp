// Script commands for the virtual MIDI ports:
//   list-midi-ports                                  log every input and output port
//   list-midi-out PORT                               log an output port's capture
//   expect-midi-out PORT ["[MS:] HEX..."|"[MS:] reset"]...
//                                                    the capture is exactly these messages
//   clear-midi-out PORT                              empty the capture; times count from here
//   inject-midi-in PORT MS HEX...                    bytes arrive on an input port MS from now
//   set-midi-ids in|out PORT MID PID                 the ids a port reports
//   fail-midi in|out PORT open|prepare|add CODE [TRIES]
//                                                    the next calls answer CODE
// PORT is a device number (from 0) or a port name.
#include <cstdlib>
#include <sstream>

#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/kernel/text_case.h"
#include "host/mm.h"

namespace host::automation {
namespace {

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

bool ParseNumber(const std::string& text, unsigned long max, unsigned long* out) {
  // strtoul would accept a sign and wrap "-1" to a huge value, so signs are refused first.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // Trailing characters and values above max are refused, and *out is then left untouched. Base 0
  // takes decimal, 0x hex and octal, so "0x10" is 16 and "010" is 8.
  if (*end != 0 || v > max) return false;
  *out = v;
  return true;
}

// Milliseconds with up to three decimals, as microseconds.
bool ParseMillis(const std::string& text, int64_t* micros) {
  // Works on digits instead of floating point, so that times can be compared exactly. "12.5"
  // splits into "12" and "5"; the fraction is padded to "500" and the result is 12 * 1000 + 500 =
  // 12500.
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // Twelve digits times 1000 still fit well within int64_t. More than three decimals are refused,
  // not rounded.
  if (whole.empty() || whole.size() > 12 || fraction.size() > 3) return false;
  // With digits only, a sign cannot get in and the std::stoll calls below cannot throw.
  for (char c : whole + fraction) {
    if (c < '0' || c > '9') return false;
  }
  // "12." is refused; an empty fraction is fine only when there is no dot.
  if (dot != std::string::npos && fraction.empty()) return false;
  while (fraction.size() < 3) fraction += '0';
  *micros = std::stoll(whole) * 1000 + std::stoll(fraction);
  return true;
}

std::string FormatMillis(int64_t micros) {
  // The sign is kept apart because -500 / 1000 is 0 and would lose it; -500 has to give "-0.5".
  std::string sign = micros < 0 ? "-" : "";
  int64_t a = micros < 0 ? -micros : micros;
  std::string text = sign + std::to_string(a / 1000);
  if (int64_t rest = a % 1000) {
    std::string digits = std::to_string(rest);
    // Leading zeros carry the value: 12050 leaves a rest of 50, which becomes "050" and, without
    // its trailing zero, "12.05". The rest is not zero here, so the stripping stops before the
    // text is empty.
    digits.insert(0, 3 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

std::string Hex(BYTE b) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[b >> 4], digits[b & 15]};
}

// Hex bytes from words that may each hold several bytes separated by blanks.
bool ParseBytes(const std::vector<std::string>& words, size_t from, std::vector<BYTE>* bytes) {
  // Accepts 90 3C 64 as three arguments or as one quoted argument. It succeeds without adding a
  // byte when there are no tokens, so callers that need bytes test for that themselves.
  for (size_t i = from; i < words.size(); ++i) {
    std::istringstream in(words[i]);
    std::string token;
    while (in >> token) {
      // Two hex digits at most keep the value within a byte, so the cast below loses nothing.
      if (token.size() > 2) return false;
      unsigned long v;
      char* end = nullptr;
      v = std::strtoul(token.c_str(), &end, 16);
      // strtoul would let a sign through, so "-1" has to be refused here. "0x" fails as well,
      // because parsing stops at the x.
      if (*end != 0 || token.empty() || token[0] == '-' || token[0] == '+') return false;
      bytes->push_back(static_cast<BYTE>(v));
    }
  }
  return true;
}

// Ignores case and writes *direction only when the word is known.
bool ParseDirection(const std::string& word, MidiDirection* direction) {
  std::string w = Lower(word);
  if (w == "in") *direction = MidiDirection::In;
  else if (w == "out") *direction = MidiDirection::Out;
  else return false;
  return true;
}

// A device that cannot be queried gives an empty name, the same as a port whose name is empty.
std::string InputName(UINT device) {
  MIDIINCAPS caps;
  return midiInGetDevCaps(device, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname : "";
}

std::string OutputName(UINT device) {
  MIDIOUTCAPS caps;
  return midiOutGetDevCaps(device, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname : "";
}

// A device number or name of the direction; answers the reason when none.
std::string FindPort(MidiDirection direction, const std::string& word, UINT* device) {
  UINT count = direction == MidiDirection::In ? midiInGetNumDevs() : midiOutGetNumDevs();
  const char* what = direction == MidiDirection::In ? "input" : "output";
  unsigned long n;
  // A word that reads as a number is taken as a device number and is not tried as a name, so a
  // port named "2" can only be reached by its number.
  if (ParseNumber(word, 0xFFFFFFFFul, &n)) {
    // Compared before the narrowing cast, so a large number cannot turn into a valid device.
    if (n >= count) return std::string("no MIDI ") + what + " port " + word;
    *device = static_cast<UINT>(n);
    return "";
  }
  for (UINT i = 0; i < count; ++i) {
    std::string name = direction == MidiDirection::In ? InputName(i) : OutputName(i);
    // Names must match exactly, including case. When several ports share a name the lowest number
    // wins, and the others need their device number.
    if (name == word) {
      *device = i;
      return "";
    }
  }
  return std::string("no MIDI ") + what + " port \"" + word + "\"";
}

// A command's run on the port args[0] of `direction`: fails with the reason
// when there is no such port, otherwise runs `body` with its device number.
template <class Body>
auto OnPort(MidiDirection direction, Body body) {
  // Captures by value because the function is kept after registration ends. The port is looked up
  // each time the step runs, so an unknown port is reported then and not by the command's check.
  return [direction, body](const ScriptStep& s, HWND) -> std::string {
    UINT device = 0;
    std::string why = FindPort(direction, s.args[0], &device);
    if (!why.empty()) return why;
    return body(s, device);
  };
}

// The same for a command whose args[0] is the direction ("in" or "out",
// checked when the script is parsed) and args[1] the port.
template <class Body>
auto OnChosenPort(Body body) {
  return [body](const ScriptStep& s, HWND) -> std::string {
    MidiDirection direction = MidiDirection::In;
    // The result is ignored: the commands using this wrapper refuse a bad direction in their
    // check.
    ParseDirection(s.args[0], &direction);
    UINT device = 0;
    std::string why = FindPort(direction, s.args[1], &device);
    if (!why.empty()) return why;
    return body(s, direction, device);
  };
}

// One expected capture entry: "[MS:] HEX..." or "[MS:] reset".
struct Expected {
  // micros has a meaning only when this is set; otherwise the message may have any time.
  bool timed = false;
  int64_t micros = 0;
  CapturedMidi::Kind kind = CapturedMidi::Kind::Short;
  std::vector<BYTE> bytes;
};

// Parses one quoted expectation; "12.5: 90 3C 64" gives timed, micros 12500 and three bytes. *e
// may be partly filled when the answer is false, so callers start from a fresh one.
bool ParseExpected(const std::string& text, Expected* e) {
  std::string body = text;
  size_t colon = text.find(':');
  if (colon != std::string::npos) {
    std::string time = text.substr(0, colon);
    size_t a = time.find_first_not_of(' ');
    size_t b = time.find_last_not_of(' ');
    // Blanks around the time are allowed, but a colon with nothing before it is refused.
    if (a == std::string::npos || !ParseMillis(time.substr(a, b - a + 1), &e->micros)) return false;
    e->timed = true;
    body = text.substr(colon + 1);
  }
  std::istringstream in(body);
  std::string first;
  // A time without a message after it is refused.
  if (!(in >> first)) return false;
  if (Lower(first) == "reset") {
    std::string more;
    e->kind = CapturedMidi::Kind::Reset;
    // "reset" has to stand alone, so "reset 90" is an error and not a reset followed by bytes.
    return !(in >> more);
  }
  if (!ParseBytes({body}, 0, &e->bytes) || e->bytes.empty()) return false;
  // A message that starts with 0xF0 went out as a long message.
  e->kind = e->bytes[0] == 0xF0 ? CapturedMidi::Kind::Long : CapturedMidi::Kind::Short;
  return true;
}

std::string Describe(const CapturedMidi& c, int64_t origin) {
  // Written in the form ParseExpected reads, so a line from list-midi-out can be used as an
  // expectation as long as its time is not negative.
  std::string line = FormatMillis(c.micros - origin) + ":";
  if (c.kind == CapturedMidi::Kind::Reset) return line + " reset";
  for (BYTE b : c.bytes) {
    line += ' ';
    line += Hex(b);
  }
  return line;
}

bool Matches(const Expected& e, const CapturedMidi& c, int64_t origin) {
  // Times must agree to the microsecond; there is no tolerance. A test that cannot know the exact
  // time leaves it out.
  if (e.timed && c.micros - origin != e.micros) return false;
  if (e.kind == CapturedMidi::Kind::Reset) return c.kind == CapturedMidi::Kind::Reset;
  // Short and long messages are not told apart here: only the bytes decide, once a reset is ruled
  // out.
  return c.kind != CapturedMidi::Kind::Reset && c.bytes == e.bytes;
}

}  // namespace

constexpr const char* kMidiSection = "MIDI ports";

void RegisterMidiScriptCommands() {
  ScriptCommand ports;
  ports.name = "list-midi-ports";
  ports.usage = "list-midi-ports";
  ports.section = kMidiSection;
  ports.help =
      "logs every port: `  in 0 \"MIDI In 1\" ids 65535 65535`, then the outputs as `  out N ...` "
      "(the manufacturer and product ids)";
  ports.run = [](const ScriptStep&, HWND) -> std::string {
    for (UINT i = 0; i < midiInGetNumDevs(); ++i) {
      MIDIINCAPS caps;
      midiInGetDevCaps(i, &caps, sizeof caps);
      Log("  in " + std::to_string(i) + " \"" + caps.szPname + "\" ids " + std::to_string(caps.wMid) + " " +
          std::to_string(caps.wPid));
    }
    for (UINT i = 0; i < midiOutGetNumDevs(); ++i) {
      MIDIOUTCAPS caps;
      midiOutGetDevCaps(i, &caps, sizeof caps);
      Log("  out " + std::to_string(i) + " \"" + caps.szPname + "\" ids " + std::to_string(caps.wMid) + " " +
          std::to_string(caps.wPid));
    }
    return "";
  };
  RegisterScriptCommand(ports);

  ScriptCommand list;
  list.name = "list-midi-out";
  list.usage = "list-midi-out PORT";
  list.section = kMidiSection;
  list.help =
      "logs the port's capture, one message a line: `  12.5: 90 3C 64`, the time counted from the "
      "last `clear-midi-out`; a reset shows as `  12.5: reset`";
  list.minArgs = 1;
  list.maxArgs = 1;
  list.run = OnPort(MidiDirection::Out, [](const ScriptStep&, UINT device) -> std::string {
    // Times are held as absolute clock values, and the origin turns them into times since the last
    // clear.
    int64_t origin = VirtualMidiCaptureOrigin(device);
    for (const CapturedMidi& c : VirtualMidiCapture(device)) Log("  " + Describe(c, origin));
    // Messages the capture could not keep are mentioned, so that a shortened list is not taken for
    // the whole output.
    if (size_t dropped = VirtualMidiCaptureDropped(device)) Log("  (" + std::to_string(dropped) + " not kept)");
    return "";
  });
  RegisterScriptCommand(list);

  ScriptCommand expect;
  expect.name = "expect-midi-out";
  expect.usage = "expect-midi-out PORT [\"[MS:] BYTES\"|\"[MS:] reset\"]...";
  expect.section = kMidiSection;
  expect.help =
      "fails unless the capture holds exactly these messages in this order (none given: fails "
      "unless it is empty); a message with a time must have been sent at that time after the last "
      "clear, one without a time may have been sent at any time; the failure names the first "
      "message that differs";
  expect.minArgs = 1;
  expect.maxArgs = 100000;
  expect.check = [](const ScriptStep& s) -> std::string {
    // Starts at 1 because args[0] is the port. Every expectation is parsed here, so a malformed
    // one is reported as a usage error and not as a failed comparison.
    for (size_t i = 1; i < s.args.size(); ++i) {
      Expected e;
      if (!ParseExpected(s.args[i], &e)) {
        return "expect-midi-out takes \"[MS:] HEX...\" or \"[MS:] reset\", not \"" + s.args[i] + "\"";
      }
    }
    return "";
  };
  expect.run = OnPort(MidiDirection::Out, [](const ScriptStep& s, UINT device) -> std::string {
    int64_t origin = VirtualMidiCaptureOrigin(device);
    std::vector<CapturedMidi> captured = VirtualMidiCapture(device);
    // minArgs guarantees the port argument, so this cannot wrap below zero. With the port alone it
    // is 0, and any captured message then fails the test at the end.
    size_t expectedCount = s.args.size() - 1;
    for (size_t i = 0; i < expectedCount; ++i) {
      Expected e;
      ParseExpected(s.args[i + 1], &e);
      // Must come before the comparison, which would otherwise read past the end of the capture.
      if (i >= captured.size()) {
        return "MIDI out " + s.args[0] + ": message " + std::to_string(i + 1) + " \"" + s.args[i + 1] +
               "\" was not sent (" + std::to_string(captured.size()) + " sent)";
      }
      // Message i is compared with entry i and the first difference ends the step. One extra
      // message early on is therefore reported at its own place, even if the rest would match once
      // shifted.
      if (!Matches(e, captured[i], origin)) {
        return "MIDI out " + s.args[0] + ": message " + std::to_string(i + 1) + " is \"" +
               Describe(captured[i], origin) + "\", not \"" + s.args[i + 1] + "\"";
      }
    }
    // All the expected messages matched, so what is left is surplus; captured[expectedCount] is
    // the first of it and exists because of this condition.
    if (captured.size() > expectedCount) {
      return "MIDI out " + s.args[0] + ": " + std::to_string(captured.size()) + " messages sent, " +
             std::to_string(expectedCount) + " expected; the next is \"" +
             Describe(captured[expectedCount], origin) + "\"";
    }
    return "";
  });
  RegisterScriptCommand(expect);

  ScriptCommand clear;
  clear.name = "clear-midi-out";
  clear.usage = "clear-midi-out PORT";
  clear.section = kMidiSection;
  clear.help =
      "empties the capture; its times count from now";
  clear.minArgs = 1;
  clear.maxArgs = 1;
  clear.run = OnPort(MidiDirection::Out, [](const ScriptStep&, UINT device) -> std::string {
    ClearVirtualMidiCapture(device);
    return "";
  });
  RegisterScriptCommand(clear);

  ScriptCommand inject;
  inject.name = "inject-midi-in";
  inject.usage = "inject-midi-in PORT MS BYTES...";
  inject.section = kMidiSection;
  inject.help =
      "the bytes arrive at the input port MS from now (0: at once) and reach the program the way "
      "a driver splits them: short messages with running status, SysEx into the program's "
      "buffers, real-time bytes at once";
  inject.minArgs = 3;
  inject.maxArgs = 100000;
  inject.check = [](const ScriptStep& s) -> std::string {
    int64_t micros;
    if (!ParseMillis(s.args[1], &micros)) return "inject-midi-in needs milliseconds, not '" + s.args[1] + "'";
    std::vector<BYTE> bytes;
    // ParseBytes accepts an empty or blank argument, so the missing bytes have to be caught
    // separately.
    if (!ParseBytes(s.args, 2, &bytes) || bytes.empty()) return "inject-midi-in needs hex bytes like 90 3C 64";
    return "";
  };
  inject.run = OnPort(MidiDirection::In, [](const ScriptStep& s, UINT device) -> std::string {
    int64_t micros = 0;
    ParseMillis(s.args[1], &micros);
    std::vector<BYTE> bytes;
    ParseBytes(s.args, 2, &bytes);
    // The delay is added to the clock when the step runs, not when the script is read. "0.5" thus
    // means 500 microseconds after this moment.
    if (!InjectVirtualMidiInput(device, ClockMicros() + micros, bytes)) {
      return "MIDI in " + s.args[0] + ": too much input waiting";
    }
    return "";
  });
  RegisterScriptCommand(inject);

  ScriptCommand ids;
  ids.name = "set-midi-ids";
  ids.usage = "set-midi-ids in|out PORT MID PID";
  ids.section = kMidiSection;
  ids.help =
      "the manufacturer and product id (0 to 65535, decimal or 0x...) the port reports, so "
      "multi-port interfaces can be built";
  ids.minArgs = 4;
  ids.maxArgs = 4;
  ids.check = [](const ScriptStep& s) -> std::string {
    MidiDirection direction;
    unsigned long n;
    if (!ParseDirection(s.args[0], &direction)) return "set-midi-ids takes in or out, not '" + s.args[0] + "'";
    // n is only scratch space here; both calls matter for their result alone.
    if (!ParseNumber(s.args[2], 0xFFFF, &n) || !ParseNumber(s.args[3], 0xFFFF, &n)) {
      return "set-midi-ids needs two ids from 0 to 65535";
    }
    return "";
  };
  ids.run = OnChosenPort([](const ScriptStep& s, MidiDirection direction, UINT device) -> std::string {
    unsigned long mid = 0, pid = 0;
    ParseNumber(s.args[2], 0xFFFF, &mid);
    ParseNumber(s.args[3], 0xFFFF, &pid);
    // ParseNumber has limited both ids to 0xFFFF, so the casts to WORD keep their value.
    SetVirtualMidiIds(direction, device, static_cast<WORD>(mid), static_cast<WORD>(pid));
    return "";
  });
  RegisterScriptCommand(ids);

  ScriptCommand fail;
  fail.name = "fail-midi";
  fail.usage = "fail-midi in|out PORT open|prepare|add CODE [TRIES]";
  fail.section = kMidiSection;
  fail.help =
      "the next TRIES (default 1) calls of that kind on the port answer error CODE (a number, "
      "e.g. 4 for \"already allocated\"); `add` (adding an input buffer) only for `in`; the call "
      "after them succeeds";
  fail.minArgs = 4;
  fail.maxArgs = 5;
  fail.check = [](const ScriptStep& s) -> std::string {
    MidiDirection direction;
    unsigned long n;
    if (!ParseDirection(s.args[0], &direction)) return "fail-midi takes in or out, not '" + s.args[0] + "'";
    std::string call = Lower(s.args[2]);
    // "add" concerns input buffers, so "fail-midi out 0 add 4" is refused while the same line with
    // "in" passes.
    if (call != "open" && call != "prepare" && (call != "add" || direction == MidiDirection::Out)) {
      return "fail-midi takes open, prepare or (for in) add, not '" + s.args[2] + "'";
    }
    // Zero is refused because it is MMSYSERR_NOERROR, the success code, and would make no call
    // fail.
    if (!ParseNumber(s.args[3], 0xFFFFFFFFul, &n) || n == 0) return "fail-midi needs an error code";
    if (s.args.size() == 5 && !ParseNumber(s.args[4], 1000000, &n)) return "fail-midi takes a number of tries";
    return "";
  };
  fail.run = OnChosenPort([](const ScriptStep& s, MidiDirection direction, UINT device) -> std::string {
    std::string word = Lower(s.args[2]);
    // Anything other than open and prepare becomes AddBuffer, which holds only because the check
    // let no other word through. A new kind of call has to be added in both places.
    MidiCall call = word == "open" ? MidiCall::Open : word == "prepare" ? MidiCall::Prepare : MidiCall::AddBuffer;
    unsigned long code = 0, tries = 1;
    ParseNumber(s.args[3], 0xFFFFFFFFul, &code);
    if (s.args.size() == 5) ParseNumber(s.args[4], 1000000, &tries);
    // The limit of 1000000 tries in ParseNumber keeps the value within an int; without a fifth
    // argument tries stays 1.
    FailVirtualMidiCall(direction, device, call, static_cast<MMRESULT>(code), static_cast<int>(tries));
    return "";
  });
  RegisterScriptCommand(fail);
}

}  // namespace host::automation
