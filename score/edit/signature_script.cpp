// The script's `signature` command (score/edit/signature_script.h): opens the time and key signature
// dialogs of the current song's signature list at a bar (to insert or to
// edit), deletes the time or key signature of a bar as the eraser does, and
// checks what the list holds at a bar.  The dialogs themselves are driven
// with the dialog steps (set-text, pick, press).
#include "score/edit/signature_script.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/automation/script_commands.h"
#include "platform/song_pointers.h"
#include "score/edit/signature_clicks.h"
#include "score/edit/signature_dialogs.h"
#include "song/event_edit.h"
#include "song/signature_events.h"
#include "song/signature_state.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

constexpr int32_t kScriptSongSignatures = 0;  // the song's own item

bool SignatureScriptNumber(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == 0;
}

// The song position of bar n (1-based) by the signatures in force.
int32_t SignatureScriptBarPosition(long bar) {
  SignatureState st;
  GetSignatureState(static_cast<int32_t>(-(bar - 1)), kSignatureOfRoot, st);
  const int64_t at = int64_t{st.startAbsolute} + (bar - 1 - st.barIndex) * int64_t{st.barLength};
  return static_cast<int32_t>(std::max<int64_t>(at, 0));
}

// The event of a status standing at a position (the first one at bar 1 or
// before for bar 1), 0 when none.
Ptr32 SignatureScriptEventAt(uint8_t status, int32_t position) {
  const Ptr32 first = ItemEventList(kSignatureList, kScriptSongSignatures);
  if (!first) return 0;
  const CellSpan span = ListSpan(first);
  for (Ptr32 c = first; span.Holds(c); c += kEventCellSize) {
    if (CellWord(c) & 0x80000000u) continue;
    if (CellStatus(c) != status) continue;
    const int32_t at = PositionOfWord(CellWord(c));
    if (at == position || (position <= kPositionBar1 && at <= kPositionBar1)) return c;
  }
  return 0;
}

// The signature in force at a position (for a new one's starting fields).
Ptr32 SignatureScriptInForce(uint8_t status, int32_t position) {
  const Ptr32 first = ItemEventList(kSignatureList, kScriptSongSignatures);
  if (!first) return 0;
  const CellSpan span = ListSpan(first);
  Ptr32 found = 0;
  for (Ptr32 c = first; span.Holds(c); c += kEventCellSize) {
    if ((CellWord(c) & 0x80000000u) || CellStatus(c) != status) continue;
    if (PositionOfWord(CellWord(c)) > position) break;
    found = c;
  }
  return found;
}

std::string SignatureScriptCheck(const std::vector<std::string>& a) {
  long n = 0;
  if (a.empty()) return "signature needs an action";
  const std::string& verb = a[0];
  if (verb == "time-dialog" || verb == "key-dialog")
    return a.size() == 3 && SignatureScriptNumber(a[1], &n) && n >= 1 && (a[2] == "new" || a[2] == "edit")
               ? ""
               : "signature " + verb + " needs a bar and new or edit";
  if (verb == "delete")
    return a.size() == 3 && (a[1] == "time" || a[1] == "key") && SignatureScriptNumber(a[2], &n) && n >= 1
               ? ""
               : "signature delete needs time or key and a bar";
  if (verb == "expect-time")
    return a.size() >= 3 && a.size() <= 4 && SignatureScriptNumber(a[1], &n) && n >= 1 ? "" : "signature expect-time needs BAR N/D";
  if (verb == "expect-key")
    return a.size() == 3 && SignatureScriptNumber(a[1], &n) && SignatureScriptNumber(a[2], &n) ? "" : "signature expect-key needs BAR KEY";
  return "unknown signature action: " + verb;
}

std::string SignatureScriptRun(const std::vector<std::string>& a) {
  std::string problem = SignatureScriptCheck(a);
  if (!problem.empty()) return problem;
  if (!IsSong(CurrentSong())) return "signature: no song is open";
  long bar = 0;
  SignatureScriptNumber(a[0] == "delete" ? a[2] : a[1], &bar);
  const int32_t position = SignatureScriptBarPosition(bar);
  const std::string& verb = a[0];
  if (verb == "time-dialog" || verb == "key-dialog") {
    const bool key = verb == "key-dialog";
    const uint8_t status = key ? kStatusKeySignature : kStatusTimeSignature;
    const bool isNew = a[2] == "new";
    const Ptr32 event = isNew ? SignatureScriptInForce(status, position) : SignatureScriptEventAt(status, position);
    if (!event) return "signature: no " + std::string(key ? "key" : "time") + " signature at bar " + a[1];
    if (key) OpenKeySignatureDialog(kScriptSongSignatures, event, isNew);
    else OpenTimeSignatureDialog(kScriptSongSignatures, event, isNew);
    if (isNew) SignatureDialog().position = position;
    return "";
  }
  if (verb == "delete") {
    const Ptr32 event = SignatureScriptEventAt(a[1] == "key" ? kStatusKeySignature : kStatusTimeSignature, position);
    if (!event) return "signature: no " + a[1] + " signature at bar " + a[2];
    DeleteSignatureEvent(kScriptSongSignatures, event, true);
    return "";
  }
  if (verb == "expect-time") {
    const Ptr32 event = SignatureScriptEventAt(kStatusTimeSignature, position);
    if (!event) return "signature: no time signature at bar " + a[1];
    const TimeSignatureFields f = ReadTimeSignature(ListSpan(event), event);
    std::string shown = std::to_string(f.numerator) + "/" + std::to_string(1 << f.code);
    if (f.displayFlags & 0x02) shown += " symbol";
    if (f.displayFlags & 0x01) shown += " hidden";
    std::string asked = a[2] + (a.size() == 4 ? " " + a[3] : "");
    return shown == asked ? "" : "signature: bar " + a[1] + " has " + shown;
  }
  const Ptr32 event = SignatureScriptEventAt(kStatusKeySignature, position);
  if (!event) return "signature: no key signature at bar " + a[1];
  const int byte = Data1OfWord(CellData(event));
  return std::to_string(byte) == a[2] ? "" : "signature: bar " + a[1] + " has the key byte " + std::to_string(byte);
}

}  // namespace

void RegisterSignatureScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "signature";
  c.minArgs = 1;
  c.maxArgs = 4;
  c.check = [](const host::automation::ScriptStep& step) { return SignatureScriptCheck(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return SignatureScriptRun(step.args); };
  c.usage = "signature time-dialog|key-dialog BAR new|edit | delete time|key BAR | expect-time BAR N/D [symbol|hidden] | "
            "expect-key BAR KEY";
  c.help = "opens the time or key signature dialog at a bar of the song to insert or edit, deletes a bar's time or "
           "key signature as the eraser does, or fails unless the bar holds that time signature or key byte";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

namespace {
// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kSignatureCommandRegistered = (RegisterSignatureScriptCommands(), true);
}  // namespace

}  // namespace orvandel
