/*
 * Checks and runs the steps of a script's score command. A step passes through two stages:
 * CheckScoreStep judges the words alone, then RunScoreStep repeats that check, asks for an open
 * song and hands the step to one helper chosen by its first word. Results travel as strings, empty
 * for success and otherwise the reason for the failure. The window that `open` made is kept in one
 * static handle which the later window steps share, so `open` has to run before them. The command
 * registers itself while the program's statics are initialized.
 */
#include "score/window/score_script.h"

#include <cstdlib>

#include "host/automation/script_commands.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/edit/score_heads_script.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_sequence.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format_record.h"
#include "score/model/score_settings_forms.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/window/go_to_page_dialog.h"
#include "score/window/page_numbers.h"
#include "score/window/score_view_commands.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// The score window the last `score open` opened (0 none).
EditorWindowPtr& ScriptScoreWindow() {
  // The handle outlives the step that stored it and the window may be closed in between, so the
  // helpers that work on it test IsEditorWindow and the window type again first.
  static EditorWindowPtr window = 0;
  return window;
}

// True only when the whole text is one decimal number: "12" gives 12, while "12x" stops at the x
// and fails. The empty text needs its own test, because its end pointer also rests on a
// terminating zero. A number too large for a long comes back as the largest long rather than as a
// failure, so limits are up to the caller. The value is written on failure too.
bool ScoreStepNumber(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == 0;
}

// Looks at neither song nor window, which lets it serve as the command's check callback as well as
// the first stage of RunScoreStep. Its promise to RunScoreStep is that the arguments a verb needs
// are present and numeric, so nothing is tested again there.
std::string CheckScoreStep(const std::vector<std::string>& args) {
  if (args.empty()) return "score needs an action";
  const std::string& verb = args[0];
  long n = 0;
  if (verb == "open") return args.size() == 1 ? "" : "score open takes nothing more";
  if (verb == "heads") return args.size() == 1 ? "" : "score heads takes nothing more";
  if (verb == "expect-styles") return args.size() >= 2 ? "" : "score expect-styles needs the style names";
  if (verb == "page-view" || verb == "go-to-page") return args.size() == 1 ? "" : "score " + verb + " takes nothing more";
  if (verb == "expect-page")
    return args.size() == 2 && ScoreStepNumber(args[1], &n) && n >= 1 ? "" : "score expect-page needs a page number from 1";
  // Both sides must lie in 1 to 4000: "size 4000 1" passes and "size 4001 1" does not. This also
  // keeps the later casts to int lossless.
  if (verb == "size") {
    long h = 0;
    return args.size() == 3 && ScoreStepNumber(args[1], &n) && ScoreStepNumber(args[2], &h) && n > 0 && h > 0 &&
                   n <= 4000 && h <= 4000
               ? ""
               : "score size needs a width and a height in pixels";
  }
  // The message spells out its limit as text, as those for settings and expect-format-byte do, so
  // a changed constant needs its message changed too.
  if (verb == "zoom")
    return args.size() == 2 && ScoreStepNumber(args[1], &n) && n >= 0 && n <= kScoreZoomStepMax
               ? ""
               : "score zoom needs a zoom step from 0 to 10";
  if (verb == "expect-format-version" || verb == "expect-staff-lines")
    return args.size() == 2 && ScoreStepNumber(args[1], &n) ? "" : "score " + verb + " needs a number";
  if (verb == "settings")
    return args.size() == 2 && ScoreStepNumber(args[1], &n) && n >= 0 && n < kScoreSettingsDialogs
               ? ""
               : "score settings needs a dialog number from 0 to 5";
  // The offset is limited because it addresses a byte inside the format record. The value is not,
  // since one that no byte can have merely fails the comparison.
  if (verb == "expect-format-byte") {
    long v = 0;
    return args.size() == 3 && ScoreStepNumber(args[1], &n) && ScoreStepNumber(args[2], &v) && n >= 0 &&
                   n < static_cast<long>(kGlobalFormatSize)
               ? ""
               : "score expect-format-byte needs an offset below 1288 and a value";
  }
  return "unknown score action: " + verb;
}

// Collects the names of the valid styles in list order and compares them as a whole, so order,
// number and repeated names all count. With styles A and B, asking for "B A" fails and reports "A,
// B". The byte offset of a slot, a multiple of 4, is also what identifies the style in the calls.
std::string ExpectStyles(const std::vector<std::string>& args) {
  std::string found;
  std::vector<std::string> names;
  for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4) {
    if (!IsValidStyle(static_cast<int32_t>(off))) continue;
    names.push_back(GetScoreStyle(static_cast<int32_t>(off)).Name());
    found += (found.empty() ? "" : ", ") + names.back();
  }
  if (names != std::vector<std::string>(args.begin() + 1, args.end()))
    return "score: the song's styles are " + (found.empty() ? std::string("none") : found);
  return "";
}

// An absent format shows itself as 0 or as the song's null object, and both are refused. A record
// shorter than kGlobalFormatSize is refused as well, so the read stays inside the item.
std::string ExpectFormatVersion(long version) {
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  if (item == 0 || item == NullObjectOf(CurrentSong()) || static_cast<uint32_t>(ListItemRef(item).RawSize()) < kGlobalFormatSize)
    return "score: the song has no global format";
  const int shown = GlobalFormatRef(item).Version();
  return shown == version ? "" : "score: the global format's version is " + std::to_string(shown);
}

std::string ExpectFormatByte(long offset, long value) {
  const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
  if (item == 0 || item == NullObjectOf(CurrentSong()) || static_cast<uint32_t>(ListItemRef(item).RawSize()) < kGlobalFormatSize)
    return "score: the song has no global format";
  // In range because CheckScoreStep limited the offset to the format's size and the guard above
  // made sure the item is at least that long.
  const int shown = GlobalFormatRef(item).Byte(static_cast<uint32_t>(offset));
  return shown == value ? "" : "score: byte " + std::to_string(offset) + " of the global format is " + std::to_string(shown);
}

// Builds the staff list anew and counts the result, so the answer does not depend on whether a
// refresh has already run since the last change.
std::string ExpectStaffLines(long count) {
  const EditorWindowPtr window = ScriptScoreWindow();
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE)
    return "score: no score window is open";
  if (PrepareScoreWindow(window, true) < 0) return "score: the score window has no buffers";
  // An answer of 1 asks for a second build with the relayout pass marked as running, and a
  // negative one is a failure. The scope object lives only for that second build.
  int built = BuildStaffList(window);
  if (built == 1) {
    // Style copies wanted: built as the relayout pass builds them.
    ScoreRelayoutRunningScope running;
    built = BuildStaffList(window);
  }
  if (built < 0) return "score: the staff list could not be built";
  const int lines = ScoreWindowRef(window).StaffCount();
  return lines == count ? "" : "score: the score window has " + std::to_string(lines) + " staff lines";
}

// A zoom change rebuilds the staff list and the layout and redraws the
// whole window.
constexpr uint32_t kZoomRefresh = 0x01C4;

// Both zoom steps of the script's score window set to `step`, the window
// laid out and drawn again at once.
std::string ZoomScoreWindow(long step) {
  const EditorWindowPtr window = ScriptScoreWindow();
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE)
    return "score: no score window is open";
  EditorWindowRef record(window);
  // CheckScoreStep limited the step to kScoreZoomStepMax, so the cast to a byte loses nothing.
  record.SetZoomH(static_cast<uint8_t>(step));
  record.SetZoomV(static_cast<uint8_t>(step));
  RecalcScoreExtent(window);
  ScoreWindowRef w(window);
  // Joined to the flags already there, so work requested earlier and not yet done is kept.
  w.SetRefreshFlags(w.RefreshFlags() | kZoomRefresh | kScoreRefreshRelayoutPending);
  // Called directly instead of being requested, so the next script step already finds the new
  // layout.
  RelayoutScoreWindow(window);
  return "";
}

// The script's score window resized (its content width by height).
std::string SizeScoreWindow(long width, long height) {
  const EditorWindowPtr window = ScriptScoreWindow();
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE)
    return "score: no score window is open";
  WindowRecord* record = RecordOfEditorWindow(window);
  if (!record) return "score: the score window has no window";
  ResizeWindow(record, static_cast<int>(width), static_cast<int>(height), false);
  return "";
}

// The view bit of the page view.
constexpr uint16_t kScriptPageViewFlag = 0x0800;

// The script's score window switched to its page view (nothing when it
// shows it already).
std::string ShowPageView() {
  const EditorWindowPtr window = ScriptScoreWindow();
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE)
    return "score: no score window is open";
  EditorWindowRef w(window);
  // Needed because SwitchScoreView resets the scroll position and, run twice in the page view,
  // would save a header height of 0 over the one it has to bring back.
  if (w.ViewFlags() & kScriptPageViewFlag) return "";
  // The bit has to be set first, because SwitchScoreView reads it to choose its branch.
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() | kScriptPageViewFlag));
  SwitchScoreView(window);
  return "";
}

std::string OpenGoToPage() {
  const EditorWindowPtr window = ScriptScoreWindow();
  return OpenGoToPageDialog(window) ? "" : "score: no score window is open";
}

// The song position at the start of page n of the script's score window.
std::string ExpectPage(long n) {
  const EditorWindowPtr window = ScriptScoreWindow();
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE)
    return "score: no score window is open";
  const int page = static_cast<int>(n);
  // A page is refused only when both signs speak against it. A start of 0 is therefore fine for a
  // page that exists, as it is for one beginning at position 0.
  if (!PageExists(window, page) && PageStartPosition(window, page) == 0) return "score: the page view has no page " + std::to_string(n);
  const int32_t start = PageStartPosition(window, page);
  const int32_t position = SongHeaderRef(CurrentSong()).Position();
  return position == start ? ""
                           : "score: the song position is " + std::to_string(position) + ", page " + std::to_string(n) +
                                 " starts at " + std::to_string(start);
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kScoreCommandRegistered = (RegisterScoreScriptCommands(), true);

}  // namespace

// Callable without the registered check, so the words are checked here again before any of them is
// used as an index.
std::string RunScoreStep(const std::vector<std::string>& args) {
  std::string problem = CheckScoreStep(args);
  if (!problem.empty()) return problem;
  if (!IsSong(CurrentSong())) return "score: no song is open";
  const std::string& verb = args[0];
  long n = 0;
  if (verb == "open") {
    // Stored before it is tested: a failed open leaves 0, and later steps then report a missing
    // window instead of acting on the previous one.
    ScriptScoreWindow() = OpenWindowOfTypeKeepPort(WT_SCORE, -1);
    return ScriptScoreWindow() ? "" : "score: the score window did not open";
  }
  if (verb == "heads") return LogScoreHeads(ScriptScoreWindow());
  if (verb == "expect-styles") return ExpectStyles(args);
  if (verb == "page-view") return ShowPageView();
  if (verb == "go-to-page") return OpenGoToPage();
  // The verbs without a number have returned by now, so args[1] exists and is known to convert.
  ScoreStepNumber(args[1], &n);
  if (verb == "expect-page") return ExpectPage(n);
  if (verb == "settings")
    return OpenScoreSettings(static_cast<int>(n)) ? "" : "score: the settings dialog did not open";
  if (verb == "expect-format-byte") {
    long value = 0;
    ScoreStepNumber(args[2], &value);
    return ExpectFormatByte(n, value);
  }
  if (verb == "expect-format-version") return ExpectFormatVersion(n);
  if (verb == "zoom") return ZoomScoreWindow(n);
  if (verb == "size") {
    long height = 0;
    ScoreStepNumber(args[2], &height);
    return SizeScoreWindow(n, height);
  }
  // Only expect-staff-lines is left here. A new verb accepted by CheckScoreStep but given no
  // branch above would end up in this call.
  return ExpectStaffLines(n);
}

// Runs from a static initializer, when globals of other source files may not be constructed yet,
// so it should use nothing but its own locals and the registry. A new verb needs its place in the
// usage and help texts too.
void RegisterScoreScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "score";
  c.minArgs = 1;
  c.maxArgs = 16;
  c.check = [](const host::automation::ScriptStep& step) { return CheckScoreStep(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunScoreStep(step.args); };
  c.usage = "score open|zoom STEP|size W H|settings N|expect-styles NAME...|expect-format-version N|expect-format-byte OFFSET VALUE|"
            "expect-staff-lines N|page-view|go-to-page|expect-page N|heads";
  c.help = "opens a score window on the song's root folder or score settings dialog N (0-5), sets the score window's "
           "zoom step (0-10) or its size, or fails unless the "
           "song's styles are those named (in list order), its global format has that version or that byte value "
           "at the offset, or the score window builds that many staff lines; switches the score window to its page view, "
           "opens its go-to-page dialog, or fails unless the song position is the start of page N; heads logs each note "
           "head the score window shows (pitch, tick from bar 1, selected, centre in the window's client pixels)";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
