/*
 * Lets a script show a controller lane in an arrange box, log the lane's events and ask for the
 * screen point of a bar, tick and value. RunLaneStep resolves the object number through Find into
 * a Target, then hands that to Show, List or Point by verb. An empty string means success; other
 * text is the reason a step failed. The command registers itself during static initialisation. Its
 * check tests only the verb and the argument count, so the numbers are judged when the step runs.
 */
#include "editors/hyper/lane_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "editors/arrange/arrange_window.h"
#include "editors/arrange/launch_box_contents.h"
#include "editors/common/script_positions.h"
#include "editors/common/time_axis.h"
#include "editors/hyper/lane_definition.h"
#include "editors/hyper/lane_drawing.h"
#include "editors/hyper/lane_event.h"
#include "host/automation/script_commands.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/hyper_lane_definition.h"
#include "song/launch_record.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Takes the first arrange window met from FirstWindow on, so "front" rests on the order of that
// list. Records without an editor window are passed over before a type is read.
WindowRecord* FrontArrange() {
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (w && EditorWindowRef(w).Type() == WT_ARRANGE) return r;
  }
  return nullptr;
}

// The whole text must be one decimal number: strtoll stops at the first foreign character, so
// "12a" fails the test of *end. Empty text would pass that test and needs its own. Numbers too
// large are cut to the limits of long long, which the callers' range checks then refuse.
bool ParseNumber(const std::string& text, long long* out) {
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return end && *end == 0 && !text.empty();
}

// The Nth Launch (from 1) of the front arrange window's folder; 0 for none.
Ptr32 NthLaunch(WindowRecord* arrange, long long n) {
  if (!arrange) return 0;
  Ptr32 list = SeqEvents(EditorWindowRef(FindEditorWindow(arrange)).Sequence());
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  long long k = 0;
  for (Ptr32 e = SkipContinuations(span, list); !IsListEnd(span, e); e = NextEvent(span, e)) {
    // The counter rises only on Launches, so other events in the folder do not shift N: with
    // Launch, other event, Launch, N = 2 answers the third.
    LaunchRef launch = LaunchRef::IfLaunch(e);
    if (launch && ++k == n) return e;
  }
  return 0;
}

// What a step names: the arrange window and the Nth object's Launch and
// sequence.
struct Target {
  WindowRecord* arrange = nullptr;
  Ptr32 launch = 0;
  int32_t sequence = -1;
};
// Fills the target in stages and stops at the first failure, so it is complete only when "" comes
// back. Show relies on the sequence test here, as it uses the header pointer without testing it
// again.
std::string Find(const std::string& number, Target* t) {
  long long n = 0;
  if (!ParseNumber(number, &n) || n < 1) return "lane: N counts objects from 1";
  t->arrange = FrontArrange();
  if (!t->arrange) return "lane: no arrange window is open";
  t->launch = NthLaunch(t->arrange, n);
  if (!t->launch) return "lane: the folder has no such object";
  t->sequence = LaunchRef(t->launch).Sequence();
  if (t->sequence <= 0 || !GetSeqPtr(t->sequence)) return "lane: that object plays no sequence";
  return "";
}

std::string Show(const Target& t, long long kind, long long channel) {
  // Any byte is taken as KIND, not just the kinds a lane can show.
  if (kind < 0 || kind > 255 || channel < 0 || channel > 16) return "lane: show N KIND CHANNEL (0-16)";
  const Ptr32 header = GetSeqPtr(t.sequence);
  // Point answers "point none" while this setting is off, so a script shows the lane before it
  // asks for points.
  SequenceRef(header).SetInPlaceHyper(1);
  LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(header));
  lane.SetKind(static_cast<uint8_t>(kind));
  // Channel 0 stores no fixed-channel bit, which leaves the choice to the instrument. Channel 10
  // is stored as 0x10 | 9 = 0x19.
  lane.SetChannelByte(channel == 0 ? 0 : static_cast<uint8_t>(kLaneFixedChannel | (channel - 1)));
  // This only marks the client area for repainting; the lane appears when the window next paints.
  if (t.arrange->window) host::InvalidateRect(t.arrange->window, nullptr, host::FALSE);
  return "";
}

void List(const Target& t) {
  EditorWindowPtr window = FindEditorWindow(t.arrange);
  const EditorWindowPtr saved = CurrentEditorWindow();
  // The arrange window is current only while the definition is built. The previous one is put back
  // before the first event is logged.
  SetCurrentEditorWindow(window);
  const LaneEvent lane = LaneEventDefinition(t.sequence);
  SetCurrentEditorWindow(saved);
  const Ptr32 events = SeqEvents(t.sequence);
  if (!events) return;
  const CellSpan span = ListSpan(events);
  // Each search resumes at the event after the last hit; from the hit itself it would find the
  // same cell for ever.
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, kLaneWalkLimit); c;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) {
    long long bar = 0, tick = 0;
    ScriptBarAndTick(PositionOfWord(CellWord(c)), t.sequence, &bar, &tick);
    char text[128];
    // The line mark shares data byte 2 with the value, so the two are split: 0xC0 logs value 64
    // and marked 1.
    std::snprintf(text, sizeof text, "lane-event bar %lld tick %lld value %d marked %d", bar, tick,
                  LaneValueOf(CellData(c)), (CellData(c) & kLaneLineMark) ? 1 : 0);
    host::automation::Log(text);
  }
}

// Only numbers out of range are errors. A lane that cannot be seen logs "point none" and still
// counts as success.
std::string Point(const Target& t, long long bar, long long tick, long long value) {
  if (bar < 1 || tick < 0 || value < 0 || value > 127) return "lane: point N BAR TICK VALUE";
  EditorWindowPtr window = FindEditorWindow(t.arrange);
  const LaunchBoxPlace box = LaunchBoxOf(window, t.launch);
  // The lane stands one pixel inside the view's area of the box's
  // interior (under the name line, above the frame's bottom line).
  const int x0 = box.x + 2, y0 = box.y + kBoxNameLine + 1, w = box.w - 3, h = box.h - 20;
  // A box 3 wide or 20 high leaves no room for the lane, and is turned away before an x or y is
  // worked out in it.
  if (!box.visible || !SequenceRef(GetSeqPtr(t.sequence)).InPlaceHyper() || w <= 0 || h <= 0) {
    host::automation::Log("point none");
    return "";
  }
  // The position counts from the start of the sequence; the Launch's shift is added below to place
  // it on the arrange window's time axis.
  const int32_t position = ScriptPositionOf(t.sequence, bar, tick);
  const int x = PositionToX(window, position + LaneShiftOfLaunch(t.launch));
  const int y = LaneYOfValue(static_cast<int>(value), y0, h);
  host::POINT origin{0, 0};
  // Without a native window the origin stays 0, 0 and the logged point is relative to the window.
  if (t.arrange->window) host::ClientToScreen(t.arrange->window, &origin);
  char text[64];
  // The right edge is exclusive: with box.x 100 and box.w 53, columns 102 to 151 count as in view.
  if (x < x0 || x >= x0 + w) std::snprintf(text, sizeof text, "point none");
  else std::snprintf(text, sizeof text, "point %d %d", origin.x + x, origin.y + y);
  host::automation::Log(text);
  return "";
}

// The comma expression runs the registration for its effect and yields true as the value. It runs
// with the other static initialisers, so RegisterScriptCommand must already work at that time.
[[maybe_unused]] const bool kLaneCommandRegistered = (RegisterLaneScriptCommands(), true);

}  // namespace

// Counts are tested here too, since callers can come without the command's check. The object is
// resolved before the verb is judged, so a wrong verb with a wrong N reports the object.
std::string RunLaneStep(const std::vector<std::string>& args) {
  if (args.size() < 2) return "lane: show, list or point";
  Target t;
  if (std::string why = Find(args[1], &t); !why.empty()) return why;
  if (args[0] == "show" && args.size() == 4) {
    long long kind = 0, channel = 0;
    if (!ParseNumber(args[2], &kind) || !ParseNumber(args[3], &channel)) return "lane: show N KIND CHANNEL";
    return Show(t, kind, channel);
  }
  if (args[0] == "list" && args.size() == 2) {
    List(t);
    return "";
  }
  if (args[0] == "point" && args.size() == 5) {
    long long bar = 0, tick = 0, value = 0;
    if (!ParseNumber(args[2], &bar) || !ParseNumber(args[3], &tick) || !ParseNumber(args[4], &value))
      return "lane: point N BAR TICK VALUE";
    return Point(t, bar, tick, value);
  }
  return "lane: show N KIND CHANNEL, list N or point N BAR TICK VALUE";
}

void RegisterLaneScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "lane";
  c.minArgs = 2;
  c.maxArgs = 5;
  c.check = [](const host::automation::ScriptStep& step) {
    // The conditional yields a temporary string in both cases, and the const reference keeps it
    // alive to the end of the lambda.
    const std::string& verb = step.args.empty() ? std::string() : step.args[0];
    const size_t n = step.args.size();
    // The counts include the verb itself: show, N, KIND and CHANNEL make 4.
    const bool ok = (verb == "show" && n == 4) || (verb == "list" && n == 2) || (verb == "point" && n == 5);
    return ok ? std::string() : std::string("lane: show N KIND CHANNEL, list N or point N BAR TICK VALUE");
  };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunLaneStep(step.args); };
  c.usage = "lane show N KIND CHANNEL | lane list N | lane point N BAR TICK VALUE";
  c.help = "shows an object's lane in its arrange box, logs the lane's events or the screen point of a value";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
