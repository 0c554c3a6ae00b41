/*
 * Parses and runs the script command that drives the transport of the active song. Check judges
 * the words alone, with no song needed; RunTransportStep calls it again, makes the top song
 * current for the length of the step, then calls a transport handler or compares the song's state
 * with what the script expects. An empty string means success, other text is the reason for
 * failing. BarOf, TempoOf and SyncCodeOf mark a bad word with 0 or -1, so RunTransportStep can
 * parse again and rely on what Check let through.
 */
#include "engine/transport_script.h"

#include <cstdio>
#include <cstdlib>

#include "engine/external_sync.h"
#include "engine/transport_operations.h"
#include "host/automation/script_commands.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kLastBar = 9000;

// A bar number from 1 to 9000; 0 when the word is none.
int BarOf(const std::string& word) {
  // Five characters at most keep the number at 99999 or below, well inside an int, before the
  // range test. Leading zeros pass: "00012" is bar 12.
  if (word.empty() || word.size() > 5) return 0;
  for (char c : word) {
    // Signs and blanks, which atoi would take, are refused here.
    if (c < '0' || c > '9') return 0;
  }
  int bar = std::atoi(word.c_str());
  return bar >= 1 && bar <= kLastBar ? bar : 0;
}

// The Launches on the record track of the record folder whose sequence
// holds a note.
int RecordTrackObjectCount(SongPtr song) {
  SongHeaderRef h(song);
  Ptr32 first = ListItemEvents(song, kSequenceList, h.RecordFolder());
  CellSpan span = ListSpanIn(song, first);
  // When the span does not hold its own first cell there is nothing to walk, and the count is 0.
  if (!span.Holds(first)) return 0;
  int count = 0;
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    LaunchRef launch = LaunchRef::IfLaunch(c);
    if (!launch || launch.Track() != h.RecordTrack()) continue;
    Ptr32 events = ListItemEvents(song, kSequenceList, launch.Sequence());
    CellSpan notes = ListSpanIn(song, events);
    if (!notes.Holds(events)) continue;
    for (Ptr32 e = SkipContinuations(notes, events); !IsListEnd(notes, e); e = NextEvent(notes, e)) {
      // The low four bits of the status are masked off, so 0x90 to 0x9F all count as notes. The
      // first one settles it: the break leaves the inner walk, so a Launch adds one however many
      // notes its sequence holds.
      if ((CellStatus(e) & 0xF0) == 0x90) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// The start of a bar of four quarter notes, bar 1 the song's first.
int32_t BarPosition(int bar) { return kPositionBar1 + (bar - 1) * (4 * 960 << 8); }

// The Sync popup's code of a sync name; -1 when the word is none.
int SyncCodeOf(const std::string& word) {
  if (word == "internal") return kSyncInternal;
  if (word == "clock") return kSyncMidiClock;
  if (word == "mtc") return kSyncTimeCode;
  return -1;
}

// A tempo in BPM with up to four decimals, in the header's units (BPM x
// 10000); 0 when the word is none.
int32_t TempoOf(const std::string& word) {
  // Nine characters at most keep the whole part within 999999999, which an int32_t holds, until
  // the range test at the end.
  if (word.empty() || word.size() > 9) return 0;
  int32_t whole = 0, fraction = 0, scale = 10000;
  bool dot = false;
  for (char c : word) {
    // Only the first dot is taken here; a second one fails the digit test below and makes the word
    // invalid.
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') return 0;
    if (!dot) {
      whole = whole * 10 + (c - '0');
    } else if (scale > 1) {
      // Each decimal is worth a tenth of the one before. In "120.5" the scale is 1000 at the 5, so
      // the fraction is 5000 and the result 120 x 10000 + 5000 = 1205000. After four decimals the
      // scale is 1, and a fifth digit refuses the word.
      scale /= 10;
      fraction += (c - '0') * scale;
    } else {
      return 0;
    }
  }
  if (whole < 1 || whole > 999) return 0;
  return whole * 10000 + fraction;
}

// The actions with an argument are settled first and the rest must stand alone, so an unknown
// action followed by another word is reported as taking no argument, not as unknown.
std::string Check(const std::vector<std::string>& args) {
  if (args.empty()) return "transport needs an action";
  const std::string& verb = args[0];
  if (verb == "locate" || verb == "expect-bar")
    return args.size() == 2 && BarOf(args[1]) ? "" : "transport " + verb + " needs a bar from 1 to 9000";
  // BarOf answers 0 both for "0" and for a bad word, so a count of zero is accepted by its
  // spelling alone; "00" is refused.
  if (verb == "expect-takes")
    return args.size() == 2 && (args[1] == "0" || BarOf(args[1])) ? "" : "transport expect-takes needs a count from 0 to 9000";
  if (verb == "expect-tempo")
    return args.size() == 2 && TempoOf(args[1]) > 0 ? "" : "transport expect-tempo needs a tempo in BPM (1 to 999.9999)";
  if (verb == "sync") return args.size() == 2 && SyncCodeOf(args[1]) >= 0 ? "" : "transport sync needs internal, clock or mtc";
  if (args.size() != 1) return "transport " + verb + " takes no argument";
  for (const char* known : {"play", "stop", "pause", "rewind", "forward", "start", "record", "expect-playing",
                            "expect-stopped", "expect-recording"}) {
    if (verb == known) return "";
  }
  return "unknown transport action: " + verb;
}

// Registered when the program starts, before a script given on the command
// line is parsed (the engine start registers it again, which changes
// nothing).
[[maybe_unused]] const bool kTransportCommandRegistered = (RegisterTransportScriptCommands(), true);

}  // namespace

std::string RunTransportStep(const std::vector<std::string>& args) {
  // This function can be called without the command's own check, so the words are judged here
  // first; the later uses of args[1] rest on it.
  std::string problem = Check(args);
  if (!problem.empty()) return problem;
  SongPtr top = ActiveSong();
  if (!IsSong(top)) return "transport: no song is open";
  CurrentSongScope scope(top);
  const std::string& verb = args[0];
  if (verb == "play") {
    SetTransportClickCount(1);
    PlayButton();
  } else if (verb == "stop") {
    StopButton();
  } else if (verb == "pause") {
    PauseButton();
  } else if (verb == "rewind") {
    RewindCommand();
  } else if (verb == "forward") {
    ForwardCommand();
  } else if (verb == "start") {
    GoToBarOrStart();
  } else if (verb == "record") {
    RecordButton(false);
  } else if (verb == "expect-recording") {
    if (!SongHeaderRef(top).Recording()) return "transport: the song is not recording";
  } else if (verb == "expect-playing" || verb == "expect-stopped") {
    bool playing = SongHeaderRef(top).Playing() != 0;
    // One comparison serves both actions: expect-stopped on a playing song compares true with
    // false, and the message then names the state found.
    if (playing != (verb == "expect-playing")) return std::string("transport: the song is ") + (playing ? "playing" : "stopped");
  } else if (verb == "expect-takes") {
    int want = args[1] == "0" ? 0 : BarOf(args[1]);
    int have = RecordTrackObjectCount(top);
    if (have != want)
      return "transport: the record track holds " + std::to_string(have) + " objects with notes, not " + args[1];
  } else if (verb == "expect-tempo") {
    // What the transport's tempo field shows: the song's shown header.
    const int32_t shown = SongBlockRef(top).Display().Tempo();
    // Within half a hundredth: a file's microseconds per quarter rarely
    // give a whole tempo exactly.
    if (std::abs(shown - TempoOf(args[1])) > 50) {
      char text[40];
      std::snprintf(text, sizeof text, "%d.%04d", shown / 10000, std::abs(shown % 10000));
      return std::string("transport: the tempo shown is ") + text + ", not " + args[1];
    }
  } else if (verb == "sync") {
    // Check has refused the names that give -1, so the cast does not meet a negative code.
    SyncMenuItem(static_cast<uint32_t>(SyncCodeOf(args[1])));
  } else if (verb == "expect-bar") {
    int32_t want = BarPosition(BarOf(args[1]));
    int32_t at = SongHeaderRef(top).Position();
    // The whole position is compared, with the low eight bits that the message shifts away, so a
    // song a fraction of a tick past the bar fails too.
    if (at != want) return "transport: the song stands at " + std::to_string(at >> 8) + " ticks, not at bar " + args[1];
  } else {
    // Only locate is left here, as Check has refused unknown actions. A new action needs a branch
    // above as well as its place in Check, or it would land here and read args[1].
    SetTypedPosition(BarPosition(BarOf(args[1])) >> 8);
  }
  return "";
}

void RegisterTransportScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "transport";
  // These bounds cover the command as a whole; Check decides which actions take the second word.
  c.minArgs = 1;
  c.maxArgs = 2;
  c.check = [](const host::automation::ScriptStep& step) { return Check(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunTransportStep(step.args); };
  c.usage =
      "transport play|stop|pause|rewind|forward|start|record|locate BAR|sync internal|clock|mtc|expect-playing|"
      "expect-stopped|expect-recording|expect-bar BAR|expect-tempo BPM|expect-takes N";
  c.help = "runs the transport's Play, Stop, Pause, Rewind, Forward, to-start or Record handler on the top song, locates "
           "it to a bar (of four quarter notes from bar 1), chooses an entry of its Sync popup, or fails unless it "
           "plays, is stopped, records, stands at a bar, shows a tempo or holds N recorded objects on its record track";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
