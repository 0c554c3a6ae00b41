/*
 * Provides the script command "arrange", which logs the state of the front arrange window as text
 * lines. RunArrangeStep finds the window, takes its client origin on the screen and passes both to
 * one of three line builders: Launches, tracks or parameter box rows. The first two read song
 * memory and layout directly. The third has to walk the window's form in that window's context, so
 * it exchanges its request and result with the walk through a static search record.
 */
#include "editors/arrange/arrange_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editors/arrange/arrange_parameter_rows.h"
#include "editors/arrange/arrange_window.h"
#include "editors/arrange/track_list_drawing.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/parameter_box.h"
#include "editors/common/time_axis.h"
#include "forms/editor_frame.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/walk_context.h"
#include "host/automation/script_commands.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/parameter_block.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

constexpr uint8_t kMutedBit = 0x01;
constexpr uint8_t kLoopedBit = 0x02;

// The sequence's name (after its mark character), trailing blanks cut.
std::string NameOf(int32_t sequence) {
  // Sequence numbers of 0 and below name no sequence and give an empty name.
  Ptr32 header = sequence > 0 ? GetSeqPtr(sequence) : 0;
  if (!header) return "";
  char field[kSeqNameBytes];
  SequenceRef(header).CopyNameBytes(field);
  // The length is bounded by the field, because a name that fills it need not end in a zero byte.
  std::string name(field + 1, strnlen(field + 1, kSeqNameBytes - 1));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The front arrange window.
WindowRecord* FrontArrange() {
  // Windows without an editor window are passed over; the first arrange window in the window
  // manager's order is taken, and null is answered when there is none.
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

// Walks the folder's event list and makes one line for each Launch, leaving out other events.
// Without a window record, a valid song or a folder the answer has no lines.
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
    // Computed in 64 bits, so that subtracting the song's start offset cannot overflow.
    const int64_t shown = int64_t{PositionOfWord(CellWord(e))} - origin + kBarOnePosition;
    SignatureState st;
    const int32_t at = static_cast<int32_t>(std::max<int64_t>(shown, kLeastPosition));
    GetSignatureState(at, folder, st);
    // At least one tick (256 position units), so the divisions below never divide by zero.
    const int64_t barLength = std::max<int32_t>(st.barLength, 256);
    const int64_t into = std::max<int64_t>(0, at - st.start);
    // Counts whole bars from the start of the signature in force. With a bar of 983040 units (3840
    // ticks), barIndex 0 and 1967360 units into the signature, this gives bar 3, and the remainder
    // of 1280 units gives tick 5.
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
    // Copied out first, because the same buffer is used again for the box.
    std::string line = text;
    const LaunchBoxPlace box = LaunchBoxOf(window, e);
    if (box.visible) {
      std::snprintf(text, sizeof text, "box %d %d %d %d", screenX + box.x, screenY + box.y, box.w, box.h);
      line += text;
    } else {
      // A Launch whose box is not visible still gets its line, so the list covers the whole folder
      // and not just what is on the screen.
      line += "box none";
    }
    lines.push_back(line);
  }
  return lines;
}

// Makes one line for each track of the folder, with two screen points at half the row's height:
// the middle of the switch column and a spot 8 pixels into the name column. The points come from
// the layout alone, so a row scrolled out of view gets coordinates as well.
std::vector<std::string> ArrangeTrackLines(EditorWindowPtr window, int screenX, int screenY) {
  std::vector<std::string> lines;
  EditorFrameRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !IsSong(song) || !IsFolder(w.Sequence())) return lines;
  Ptr32 header = GetSeqPtr(w.Sequence());
  const int32_t count = TrackCount(header);
  const TrackListColumns c = TrackListColumnsOf(ContentLeft(window), w.TrackListWidth());
  const int h = ArrangeRowHeight(window);
  for (int32_t k = 1; k <= count; ++k) {
    // The sequence's address is fetched again for every track instead of being kept across the
    // loop.
    Ptr32 entry = GetTrackEntry(GetSeqPtr(w.Sequence()), k);
    if (!entry) break;
    TrackEntryRef track(entry);
    const int32_t object = track.Instrument();
    Ptr32 address = object >= 0 ? GetEnvObject(object) : 0;
    // Stays -1 unless the track's object exists, is not the song's null object and lies in the
    // song block far enough for its program to be read.
    int program = -1;
    if (address && address != NullObjectOf(song) && InSongBlock(song, address, InstrumentPartRef::kBytesThroughProgram))
      program = InstrumentPartRef(address).Program();
    const int y = screenY + GetTrackRowTop(window, k) + h / 2;
    char text[256];
    std::snprintf(text, sizeof text, "track %d flag %d instrument %d program %d switch %d %d name %d %d", k,
                  track.Flags3() & 1, object, program, screenX + c.switchX + c.switchW / 2, y,
                  screenX + c.nameX + 8, y);
    lines.push_back(text);
  }
  return lines;
}

namespace {

// The row the box walk looks for and where the walk found its field.
struct BoxRowSearch {
  int row = -1;
  bool found = false;
  int x = 0, y = 0, w = 0, h = 0;
};
// Static because the window handler takes no arguments: ArrangeBoxLines puts the row in before the
// call and reads the place out after it.
BoxRowSearch& RowSearch() {
  static BoxRowSearch search;
  return search;
}

// In the window's context: its form is walked for the row's value field
// over the row's data in the folder's parameter block.
void LocateBoxRow() {
  BoxRowSearch& s = RowSearch();
  WindowRecord* record = CurrentWindowRecord();
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!record || !record->form || !window || s.row < 0 || s.row >= kArrangeParameterRowCount) return;
  ParameterBlockRef block = FolderParameterBlock(EditorWindowRef(window).Sequence());
  if (!block) return;
  const ParameterBoxRow& r = ArrangeBoxRows()[static_cast<size_t>(s.row)];
  // Must be formed just as the box forms it, since the walk looks for this field over this very
  // address. Transpose (row 2) has the second data flag and offset 1, so its data is
  // LaunchParameters() + 1; Loop (row 1) is Bytes() + 7.
  DataPtr data = ((r.flags & kRowSecondData) ? block.LaunchParameters() : block.Bytes()) + r.dataOffset;
  WalkContext& walk = Walk();
  SpecItem* savedRoot = walk.formRoot;
  // The walk starts from formRoot, so this window's form is put there for the search and the
  // former root is set back afterwards.
  walk.formRoot = record->form;
  FieldHitRecord found;
  if (WalkToField(&found, r.field, data)) {
    s.found = true;
    s.x = found.x;
    s.y = found.context.y;
    s.w = found.context.w;
    s.h = found.context.h;
  }
  Walk().formRoot = savedRoot;
}

}  // namespace

// Reports every row's value, with the middle of its field as the point: a field at x 40 with width
// 30 gives 55 plus the window's screen x. A row the walk does not find is logged with "point
// none".
std::vector<std::string> ArrangeBoxLines(WindowRecord* record, int screenX, int screenY) {
  std::vector<std::string> lines;
  const EditorWindowPtr window = record ? FindEditorWindow(record) : 0;
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song) || !IsFolder(EditorWindowRef(window).Sequence())) return lines;
  for (int row = 0; row < kArrangeParameterRowCount; ++row) {
    // A fresh record for each row, so that a place found for the row before cannot pass for this
    // one's.
    RowSearch() = BoxRowSearch{row};
    CallWindowHandler(record, LocateBoxRow);
    const BoxRowSearch found = RowSearch();
    // Back to row -1, which LocateBoxRow ignores.
    RowSearch() = BoxRowSearch{};
    // The block is looked up again: the walk may have moved song memory.
    ParameterBlockRef block = FolderParameterBlock(EditorWindowRef(window).Sequence());
    if (!block) break;
    const ParameterBoxRow& r = ArrangeBoxRows()[static_cast<size_t>(row)];
    const int32_t value =
        GetFieldValue(r.field, ((r.flags & kRowSecondData) ? block.LaunchParameters() : block.Bytes()) + r.dataOffset);
    char text[128];
    if (found.found)
      std::snprintf(text, sizeof text, "param %d value %d point %d %d", row, static_cast<int>(value),
                    screenX + found.x + found.w / 2, screenY + found.y + found.h / 2);
    else
      std::snprintf(text, sizeof text, "param %d value %d point none", row, static_cast<int>(value));
    lines.push_back(text);
  }
  return lines;
}

// Tests the arguments itself as well, so a direct call with a wrong word gets a message instead of
// falling through to the Launch list.
std::string RunArrangeStep(const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "list" && args[0] != "tracks" && args[0] != "box"))
    return "arrange: unknown step";
  WindowRecord* record = FrontArrange();
  if (!record) return "arrange: no arrange window is open";
  EditorWindowPtr window = FindEditorWindow(record);
  // Stays 0, 0 when the record has no host window; the logged places are then client coordinates.
  host::POINT origin{0, 0};
  if (record->window) host::ClientToScreen(record->window, &origin);
  // The current song is put back after logging, so the step leaves it as it was even if a window
  // handler switched it.
  SongPtr saved = CurrentSong();
  const std::vector<std::string> lines = args[0] == "tracks" ? ArrangeTrackLines(window, origin.x, origin.y)
                                         : args[0] == "box"  ? ArrangeBoxLines(record, origin.x, origin.y)
                                                             : ArrangeListLines(window, origin.x, origin.y);
  for (const std::string& line : lines) host::automation::Log(line);
  SetCurrentSong(saved);
  return "";
}

void RegisterArrangeScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "arrange";
  c.minArgs = 1;
  c.maxArgs = 1;
  // Accepts the same three words as RunArrangeStep; a new one has to be added in both places and
  // in the usage and help texts.
  c.check = [](const host::automation::ScriptStep& step) {
    return step.args.size() == 1 && (step.args[0] == "list" || step.args[0] == "tracks" || step.args[0] == "box")
               ? std::string()
               : std::string("arrange: list, tracks or box only");
  };
  // The window handle handed in is ignored: the step works on the front arrange window.
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunArrangeStep(step.args); };
  c.usage = "arrange list|tracks|box";
  c.help = "logs each object (list) or track (tracks) of the front arrange window's folder, or each row of its "
           "parameter box (box), with its place on the screen";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
