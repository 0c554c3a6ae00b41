/*
 * Sends single events to the engine as a preview and remembers the one note that may still be
 * sounding. PlaySequenceEvent ends the previous note, rejects what cannot be heard, finds the
 * instrument object and records a new note-on; EventPreviewDue only reports that its time is up,
 * and a call with event 0 then ends it. The undo and typed-entry columns are kept here as plain
 * values, with -1 for none.
 */
#include "editors/event_list/event_list_editing.h"

#include "editors/event_list/event_list_view.h"
#include "engine/engine_commands.h"
#include "forms/mouse_input.h"
#include "platform/editor_windows.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/launch_parameters.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr uint8_t kPreviewRestMark = 0xFE;
constexpr uint8_t kScoreStatus = 0x70;
constexpr uint8_t kSilentScoreKind = 49;

// The object is cached for lastSequence. recompute starts true, so the first preview computes it
// even for a folder.
struct PreviewState {
  SoundingPreview note;
  int32_t lastSequence = -1;
  int32_t object = 0;
  bool recompute = true;
};

PreviewState& Preview() {
  static PreviewState state;
  return state;
}

int listUndoColumn = -1;
int listTypedColumn = -1;

// Uses the recorded object, status and key, so the note ends correctly even if its event was
// edited or deleted meanwhile.
void EndSoundingPreview() {
  SoundingPreview& n = Preview().note;
  if (!n.sounding) return;
  n.sounding = false;
  n.endTick = 0;
  SendEventNow(n.object, 0, 0, 0, n.status, n.key, 0, 0);
}

// The window's MIDI thru switch: only the event and tempo lists have one.
bool PreviewThruAllowed() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return true;
  uint16_t type = EditorWindowRef(window).Type();
  if (type != WT_EVENT_LIST && type != WT_TEMPO_LIST) return true;
  return (EventListWindowRef(window).CatchAndLink() & kListThru) != 0;
}

// A folder reuses the object of the last computed sequence unless a recompute is pending. After
// sequence 5, folder 7 plays through 5's object, and 5 itself is still cached afterwards. A
// negative sequence also answers the old object.
int32_t PreviewObjectOf(int32_t sequence) {
  PreviewState& p = Preview();
  if (sequence < 0) {
    p.recompute = true;
    return p.object;
  }
  if (IsFolder(sequence) && !p.recompute) return p.object;
  if (sequence != p.lastSequence || p.recompute) {
    WaitEngineIdle();
    p.object = ComputeEffectiveParameters(sequence).instrument;
    p.lastSequence = sequence;
    p.recompute = false;
  }
  return p.object;
}

}  // namespace

void PlaySequenceEvent(Ptr32 event, int32_t sequence, int flags) {
  // Comes before every check, so a null or rejected event still silences the previous note.
  EndSoundingPreview();
  if (!event) return;
  CellSpan span = ListSpan(event);
  if (!span.Holds(event)) return;
  uint32_t word = CellWord(event);
  if (IsContinuationWord(word) || IsEndWord(word) || !PreviewThruAllowed()) return;
  uint8_t status = StatusOfWord(word);
  uint16_t data = CellData(event);
  if (status == kScoreStatus && Data1OfWord(data) == kSilentScoreKind) return;
  int32_t object = PreviewObjectOf(sequence);
  if ((status & 0xF0) == 0x90) {
    // A note-on whose following continuation cell has the mark in its low byte makes no sound.
    Ptr32 next = event + kEventCellSize;
    if (span.Holds(next) && IsContinuationWord(CellWord(next)) && static_cast<uint8_t>(CellWord(next)) == kPreviewRestMark)
      return;
  }
  // Events from 0xF0 up are passed by reference, with status and data bytes left 0.
  if (status >= 0xF0) {
    SendEventNow(object, 0, 0, event, 0, 0, 0, 0);
    return;
  }
  if (status < 0x80) return;  // meta kinds are not sent
  const uint8_t key = Data1OfWord(data);
  const uint8_t velocity = Data2OfWord(data);
  if ((status & 0xF0) == 0x90 && velocity > 0) {
    // The note-on alone (a length asks the engine for no note-off): the
    // preview ends it itself.
    SendEventNow(object, 0, 0, 0, status, key, velocity, 1);
    SoundingPreview& n = Preview().note;
    n.sounding = true;
    n.object = object;
    n.status = status;
    n.key = key;
    // From tick 1000 a timed note ends at 1201. The sum is 64-bit, so it cannot wrap, and -1 stays
    // free for notes held until release.
    n.endTick = (flags & kPreviewUntilRelease) ? -1 : int64_t{TickCount()} + kPreviewTicks;
    return;
  }
  // Everything else from 0x80 up, including a note-on of velocity 0, is sent without being
  // recorded, so nothing has to be ended later.
  SendEventNow(object, 0, 0, 0, status, key, velocity, 0);
}

void PlaySelectedEvent(uint32_t event, int flags) {
  // The -1 for a null event is not looked at: PlaySequenceEvent returns before it needs a
  // sequence.
  PlaySequenceEvent(event, event ? WindowShownSequence(CurrentEditorWindow()) : -1, flags);
}

bool EventPreviewDue() {
  const SoundingPreview& n = Preview().note;
  // The engine's panic command (code 1) asks for the end at the next pass.
  const bool ended = TakeEndPreviewRequest();
  if (!n.sounding) return false;
  if (ended) return true;
  if (n.endTick < 0) return (Input().buttons & (kButtonLeft | kButtonRight | kButtonMiddle)) == 0;
  return int64_t{TickCount()} >= n.endTick;
}

SoundingPreview CurrentPreview() { return Preview().note; }
void ForcePreviewRecompute() { Preview().recompute = true; }

void ResetCreateState() { listUndoColumn = -1; }
int UndoColumn() { return listUndoColumn; }
void SetUndoColumn(int code) { listUndoColumn = code; }
int TypedEntryColumn() { return listTypedColumn; }
void SetTypedEntryColumn(int code) { listTypedColumn = code; }

// Drops the record of a sounding note without sending its end.
void ResetEventListEditingForTesting() {
  Preview() = PreviewState{};
  listUndoColumn = -1;
  listTypedColumn = -1;
}

}  // namespace orvandel
