#include "editors/arrange/arrange_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/arrange/arrange_window.h"
#include "editors/common/time_axis.h"
#include "host/automation/script_commands.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

constexpr uint8_t kMutedBit = 0x01;
constexpr uint8_t kLoopedBit = 0x02;

// The sequence's name (after its mark character), trailing blanks cut.
std::string NameOf(int32_t sequence) {
  Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return "";
  char field[kSeqNameBytes];
  SequenceRef(header).CopyNameBytes(field);
  std::string name(field + 1, strnlen(field + 1, kSeqNameBytes - 1));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The front arrange window.
WindowRecord* FrontArrange() {
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (w && EditorWindowRef(w).Type() == WT_ARRANGE) return r;
  }
  return nullptr;
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kArrangeCommandRegistered = (RegisterArrangeScriptCommands(), true);

}  // namespace

std::vector<std::string> ArrangeListLines(EditorWindowPtr window, int screenX, int screenY) {
  std::vector<std::string> lines;
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !IsSong(song) || !IsFolder(w.Sequence())) return lines;
  const int32_t folder = w.Sequence();
  const int32_t origin = SongHeaderRef(song).StartOffset();
  CellSpan span = ListSpan(SeqEvents(folder));
  for (Ptr32 e = SkipContinuations(span, SeqEvents(folder)); e && !IsListEnd(span, e); e = NextEvent(span, e)) {
    LaunchRef launch = LaunchRef::IfLaunch(e);
    if (!launch) continue;
    const int32_t sequence = launch.Sequence();
    const int64_t shown = int64_t{PositionOfWord(CellWord(e))} - origin + kBarOnePosition;
    SignatureState st;
    const int32_t at = static_cast<int32_t>(std::max<int64_t>(shown, kLeastPosition));
    GetSignatureState(at, folder, st);
    const int64_t barLength = std::max<int32_t>(st.barLength, 256);
    const int64_t into = std::max<int64_t>(0, at - st.start);
    const int64_t bar = st.barIndex + 1 + into / barLength;
    const int64_t tick = (into % barLength) >> 8;
    Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
    const int64_t length = header ? SequenceRef(header).Length() >> 8 : 0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "launch \"%s\" track %d bar %lld tick %lld length %lld selected %d muted %d looped %d ",
                  NameOf(sequence).c_str(), launch.Track(), static_cast<long long>(bar), static_cast<long long>(tick),
                  static_cast<long long>(length), IsCellSelected(e) ? 1 : 0, (launch.Mute() & kMutedBit) ? 1 : 0,
                  (launch.Flags() & kLoopedBit) ? 1 : 0);
    std::string line = text;
    const LaunchBoxPlace box = LaunchBoxOf(window, e);
    if (box.visible) {
      std::snprintf(text, sizeof text, "box %d %d %d %d", screenX + box.x, screenY + box.y, box.w, box.h);
      line += text;
    } else {
      line += "box none";
    }
    lines.push_back(line);
  }
  return lines;
}

std::string RunArrangeStep(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0] != "list") return "arrange: unknown step";
  WindowRecord* record = FrontArrange();
  if (!record) return "arrange: no arrange window is open";
  EditorWindowPtr window = FindEditorWindow(record);
  host::POINT origin{0, 0};
  if (record->window) host::ClientToScreen(record->window, &origin);
  SongPtr saved = CurrentSong();
  for (const std::string& line : ArrangeListLines(window, origin.x, origin.y)) host::automation::Log(line);
  SetCurrentSong(saved);
  return "";
}

void RegisterArrangeScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "arrange";
  c.minArgs = 1;
  c.maxArgs = 1;
  c.check = [](const host::automation::ScriptStep& step) {
    return step.args.size() == 1 && step.args[0] == "list" ? std::string() : std::string("arrange: list only");
  };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunArrangeStep(step.args); };
  c.usage = "arrange list";
  c.help = "logs each object of the front arrange window's folder with its box on the screen";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
