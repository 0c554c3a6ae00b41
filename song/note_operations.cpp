/*
 * Edits notes and launches in place in the song's event lists. A menu command arrives through
 * NoteCommandInWindow, which prepares undo, lets NoteLengthCommand do the work and then posts the
 * change. The length commands walk a list and ask a helper where the next note starts, while the
 * voice commands group notes into chords by ChordCoreEnd. Demixing splits a launch's sequence by
 * channel into new launches and tracks, and the program transfer reads sequences to set up
 * instruments. Steps that add events can move a list, so the code there keeps byte offsets or
 * searches again instead of holding cell addresses.
 */
#include "song/note_operations.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/bank_select.h"
#include "song/change_notices.h"
#include "song/default_objects.h"
#include "song/editor_hooks.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/quiet_song_edit.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

// kChordNotAsked until the chord alert is answered, then the button number less one: 0 keep, 1
// delete, 2 shorten. The overlap helpers share it, so one answer serves a whole command.
uint8_t chordAnswer = kChordNotAsked;
// Stands for "no following note". Callers must test for it before subtracting a start, or the
// distance would come out as a huge gap.
constexpr int32_t kNoteOpNoStart = 0x7F000000;

// A note of the operations: velocity above 0, a length cell that is not
// marked 0xFE.
bool IsNoteOpNote(const CellSpan& span, Ptr32 c) {
  // A note-on of velocity 0 acts as a note-off, so it is not a note here. The cell count is
  // checked before the length cell is read, as a damaged or cut-off note may lack one.
  if ((CellStatus(c) & 0xF0) != 0x90 || Data2OfWord(CellData(c)) == 0) return false;
  if (CountEventCellsIn(span, c) < 2) return false;
  return (CellWord(c + kEventCellSize) & 0xFF) != kSkippedNoteMark;
}
// Looser than IsNoteOpNote: the length cell is neither needed nor read, which is enough where only
// the start of a following note matters.
bool IsNoteOpStart(Ptr32 c) { return (CellStatus(c) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0; }
int32_t NoteOpStart(Ptr32 c) { return PositionOfWord(CellWord(c)); }
int32_t NoteOpLength(Ptr32 c) { return NoteLengthOfCell(CellWord(c + kEventCellSize)); }
int NoteOpPitch(Ptr32 c) { return Data1OfWord(CellData(c)); }

void SetNoteOpLength(Ptr32 c, int32_t length) {
  QuietSongEdit edit;  // the engine reads the cell while it plays
  uint32_t word = CellWord(c + kEventCellSize);
  // Only the length is replaced. The low byte of the old word is handed back in, because it can
  // carry a mark such as the one IsNoteOpNote tests.
  SetCellWord(c + kEventCellSize, MakeNoteLengthCell(length, static_cast<uint8_t>(word)));
}

}  // namespace

uint8_t ChordNoteAnswer() { return chordAnswer; }
void SetChordNoteAnswer(uint8_t answer) { chordAnswer = answer; }

// Notes starting before this position count as sounding together with the note. The tail cut off
// is a sixth of the length, at most 61440 (240 ticks), plus 10240 (40 ticks). A length of 245760
// loses 40960 and 10240, so the core ends 194560 after the start. Below a length of 12288 the
// result lies before the note's own start, so callers can't assume a core of positive size.
int32_t ChordCoreEnd(Ptr32 note) {
  int32_t length = NoteOpLength(note);
  return NoteOpStart(note) + length - std::min(length / 6, 61440) - 10240;
}

// Returns the first later note that starts inside the core of this one, or 0. Stopping at the
// first event past the core relies on the list being in position order.
Ptr32 FindChordNote(Ptr32 note) {
  CellSpan span = ListSpan(note);
  int32_t core = ChordCoreEnd(note);
  for (Ptr32 c = NextEvent(span, note); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (NoteOpStart(c) >= core) break;
    if (IsNoteOpStart(c)) return c;
  }
  return 0;
}

// Returns the start of the first note at or after `bound`, and treats the notes before it as chord
// notes, handled by the shared answer. With `selectedOnly`, unselected notes are passed over
// entirely: they neither end the search nor raise the question nor get deleted.
int32_t NextNoteStart(Ptr32 from, int32_t start, int32_t bound, bool selectedOnly) {
  if (!from) return kNoteOpNoStart;
  CellSpan span = ListSpan(from);
  bool again = true;
  while (again) {
    again = false;
    for (Ptr32 c = SkipContinuations(span, from); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsNoteOpStart(c)) continue;
      if (selectedOnly && !IsCellSelected(c)) continue;
      int32_t position = NoteOpStart(c);
      if (position >= bound) return position;
      // A note in the first half of the note: it sounds like a chord.
      if (chordAnswer == kChordNotAsked) {
        int button = Alert(2,
                           "[2][Some overlapped notes appear like chords!|Delete chord notes?|"
                           "Or Shorten overlapped notes?][Keep|Delete|Shorten]");
        chordAnswer = static_cast<uint8_t>(button - 1);
      }
      // Keep (0) falls through both branches and the search goes on to the next note. Deleting
      // only marks the event, so the walk can continue over unmoved cells and NoteLengthCommand
      // compacts the list later.
      if (chordAnswer == 1) {
        MarkEventDeleted(c);
      } else if (chordAnswer == 2 && bound > start + 768) {
        // Only notes in the first three ticks count as chord notes now.
        bound = start + 768;
        // The walk starts over with the smaller bound, since notes already passed over may now be
        // the wanted one. It happens at most once a call, as the bound is then no longer above
        // start + 768.
        again = true;
        break;
      }
    }
  }
  return kNoteOpNoStart;
}

// Other pitches and note-ons of velocity 0 are passed over. A note of equal pitch at the same
// position is returned too, which gives the caller a negative gap and so no change.
int32_t NextSamePitchStart(Ptr32 note) {
  CellSpan span = ListSpan(note);
  int pitch = NoteOpPitch(note);
  for (Ptr32 c = NextEvent(span, note); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsNoteOpStart(c) && NoteOpPitch(c) == pitch) return NoteOpStart(c);
  }
  return kNoteOpNoStart;
}

// The voice and sustain commands go to their own routines. The rest set each selected note's
// length from the start of the note after it, shortening overlaps or, for legato, also
// lengthening.
void NoteLengthCommand(int32_t sequence, int type) {
  switch (type) {
    case kNoteHighestVoice:
      SelectVoice(sequence, kVoiceAllNotes | kVoiceHighest | kVoiceSelect, 0);
      return;
    case kNoteLowestVoice:
      SelectVoice(sequence, kVoiceAllNotes | kVoiceSelect, 0);
      return;
    case kNoteVoicesToChannels:
      VoicesToChannels(sequence);
      return;
    case kNoteSustainToLengths:
      SustainToNoteLengths(sequence);
      return;
    default:
      break;
  }
  if (type < 0 || type > kNoteOverlapSamePitch) return;
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  Ptr32 header = GetSeqPtr(sequence);
  if (!list || !header) return;
  // Forgets the answer of the previous command, so the chord question can come up again, but only
  // once for this one.
  chordAnswer = kChordNotAsked;
  int32_t seqEnd = SequenceRef(header).Length() + kPositionBar1;
  bool legato = type == kNoteLegato || type == kNoteLegatoSelected;
  bool selectedOnly = type == kNoteOverlapSelected || type == kNoteLegatoSelected;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsCellSelected(c) || !IsNoteOpNote(span, c)) continue;
    int32_t start = NoteOpStart(c);
    int32_t length = NoteOpLength(c);
    // Half the note, held between 60 and 480 ticks, is the span in which a following note counts
    // as part of a chord. A length of 245760 gives 122880, and a length of 10000 gives 15360
    // instead of 5000.
    int32_t half = std::clamp(length / 2, 15360, 0x1E000);
    int32_t next;
    if (type == kNoteOverlapSamePitch) {
      next = NextSamePitchStart(c);
    } else {
      next = NextNoteStart(NextEvent(span, c), start, start + half, selectedOnly);
      // The last note has no follower. Only these two types then take the sequence end as the next
      // start; the others leave such a note as it is.
      if (next == kNoteOpNoStart && (type == kNoteOverlapCorrection || type == kNoteLegato)) next = seqEnd;
    }
    if (next == kNoteOpNoStart) continue;
    // Leaves 2048 (8 ticks) free before the next note. With starts 245760 apart the gap is 243712:
    // a length of 245760 is cut to it, while a length of 200000 changes only under legato. Gaps of
    // 10240 (40 ticks) or less are refused, so no note becomes tiny or negative.
    int32_t gap = next - start - 2048;
    if (gap > 10240 && (legato || gap < length)) SetNoteOpLength(c, gap);
  }
  // Compacting has to wait for the end of the walk, because it removes cells while `span` and `c`
  // still address them.
  if (chordAnswer == 1) CompactSeq(kSequenceList, sequence, true);
}

void NoteCommandInWindow(int type) {
  EditorWindowPtr window = CurrentEditorWindow();
  // A score window gets the command first, and when its hook reports it handled, neither undo nor
  // notice is made here.
  if (window && EditorWindowType(window) == WT_SCORE && EditorHooksTable().scoreNoteCommand(type)) return;
  int32_t sequence = WindowShownSequence(window);
  if (sequence < 0) return;
  // Undo must be prepared before the edit. Picking the highest or lowest voice changes only the
  // selection, so it needs none.
  if (type != kNoteHighestVoice && type != kNoteLowestVoice) MakeUndoWin(kUndoFolder);
  NoteLengthCommand(sequence, type);
  PostCurWindowNotice(type == kNoteSustainToLengths ? CN_EVENTS_REMOVED : CN_SEQUENCE_CONTENT, sequence);
}

void SelectVoice(int32_t sequence, int flags, int channel) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return;
  CellSpan span = ListSpan(list);
  QuietSongEdit edit;  // the engine reads the cells while it plays
  // Clearing comes before `taken` looks at any note, so kVoiceSelect belongs together with
  // kVoiceAllNotes; by selection alone nothing would be left to take.
  if (flags & kVoiceSelect) DeselectAll(list);
  auto taken = [&](Ptr32 c) {
    if (!IsNoteOpNote(span, c)) return false;
    // While rechannelling, status 0x9F marks the notes still waiting for a channel, whatever their
    // selection.
    if (flags & kVoiceRechannel) return CellStatus(c) == 0x9F;
    return (flags & kVoiceAllNotes) || IsCellSelected(c);
  };
  // Each round takes the first eligible note, picks the highest or lowest among the eligible notes
  // starting within its core, and resumes behind the core of the note picked.
  Ptr32 from = SkipContinuations(span, list);
  while (!IsListEnd(span, from)) {
    Ptr32 r = 0;
    for (Ptr32 c = from; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (taken(c)) {
        r = c;
        break;
      }
    }
    if (!r) break;
    int32_t end = NoteOpStart(r) + NoteOpLength(r);
    int32_t core = ChordCoreEnd(r);
    Ptr32 chosen = r;
    for (Ptr32 c = NextEvent(span, r); !IsListEnd(span, c); c = NextEvent(span, c)) {
      int32_t position = NoteOpStart(c);
      if (position >= end || position >= core) break;
      if (!taken(c)) continue;
      int p = NoteOpPitch(c), best = NoteOpPitch(chosen);
      // Equal pitches: the later one for the lowest voice, the earlier for
      // the highest.
      if ((flags & kVoiceHighest) ? p > best : p <= best) chosen = c;
    }
    if (flags & kVoiceSelect) SetCellSelected(chosen, true);
    if (flags & kVoiceRechannel) SetCellWord(chosen, (CellWord(chosen) & ~0xFFu) | (0x90u | (channel & 0x0F)));
    int32_t resume = ChordCoreEnd(chosen);
    // Starting from the event after `r` guarantees progress, even when a very short note has a
    // core that ends before it starts.
    Ptr32 next = NextEvent(span, r);
    while (!IsListEnd(span, next) && NoteOpStart(next) < resume) next = NextEvent(span, next);
    from = next;
  }
}

void VoicesToChannels(int32_t sequence) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return;
  CellSpan span = ListSpan(list);
  {
    QuietSongEdit edit;  // the engine reads the cells while it plays
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      // Marks the selected notes with status 0x9F, keeping their positions in the upper bits. Each
      // pass below gives the highest marked note of every chord its channel and so takes it out of
      // the next pass. For equally long notes 60, 64 and 67 struck together, 67 gets 0x90, 64 gets
      // 0x91 and 60 gets 0x92. Whatever is left after the last pass keeps 0x9F.
      if (IsCellSelected(c) && IsNoteOpNote(span, c)) SetCellWord(c, (CellWord(c) & ~0xFFu) | 0x9Fu);
    }
  }
  for (int channel = 0; channel < 16; ++channel) SelectVoice(sequence, kVoiceHighest | kVoiceRechannel, channel);
}

void DemixLaunch(uint32_t launchOffset, int32_t folder) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t startOffset = SongHeaderRef(song).StartOffset();
  // The launch is named by its byte offset in the folder's list, as an address would not survive
  // the list moving.
  auto launchAt = [&]() -> Ptr32 {
    Ptr32 list = ItemEventList(kSequenceList, folder);
    return list ? list + launchOffset : 0;
  };
  Ptr32 source = launchAt();
  if (!source || CellStatus(source) != kStatusLaunch || CountEventCells(source) < 4) return;
  // Everything needed from the source launch is copied out now, because each part placed below
  // adds a launch to the same list.
  LaunchRef l(source);
  int32_t played = l.Sequence();
  int16_t trackWord = l.TrackWord();
  int32_t ownTrack = l.Track();
  int16_t instrument = l.Instrument();
  uint8_t parameters[6];
  for (uint32_t k = 0; k < 6; ++k) parameters[k] = l.Parameter(k);
  int32_t position = PositionOfWord(CellWord(source));
  int32_t eventTime = position + kPositionBar1 - startOffset;
  int32_t length = GetSeqLength(played);
  int parts = 0;
  for (int n = 0; n < 16; ++n) {
    int32_t channelTrack = FindTrackOfChannel(folder, n);
    // Events of the channel that already belongs to the launch's own track stay in the source
    // sequence.
    if (channelTrack > 0 && channelTrack == ownTrack) continue;
    if (SelectByChannel(played, 0, n) == 0) continue;
    int32_t made = MoveSelectedToNewSeq(kSequenceList, played, folder, eventTime, length, 0, 0, false, 0, true);
    Ptr32 launch = LastPlacedLaunch();
    if (made < 0 || !launch) continue;
    Ptr32 list = ItemEventList(kSequenceList, folder);
    uint32_t at = launch - list;
    // A part placed in front of the source moves the source on.
    if (at <= launchOffset) launchOffset += kLaunchBytes;
    LaunchRef part(launch);
    part.SetTrackWord(static_cast<int16_t>(trackWord - 1));
    part.SetInstrument(instrument);
    for (uint32_t k = 0; k < 6; ++k) part.SetParameter(k, parameters[k]);
    SetCellSelected(launch, true);
    char name[] = "*Demixed 88";
    // Writes the channel from 1 to 16 over the two digits: n = 4 gives "05", n = 9 gives "10".
    name[9] = static_cast<char>('0' + (n + 1) / 10);
    name[10] = static_cast<char>('0' + (n + 1) % 10);
    SetSeqName(GetSeqPtr(made), name);
    int32_t model = ownTrack;
    if (channelTrack > 0) {
      part.SetTrack(channelTrack);
      Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), channelTrack);
      int channelByte = -1;
      if (entry) {
        Ptr32 object = GetEnvObject(TrackEntryRef(entry).Instrument());
        if (object && object != NullObjectOf(song) && EnvObjectRef(object).HoldsColorIndex())
          channelByte = EnvObjectRef(object).ColorIndex();
      }
      if (channelByte >= 0) SequenceRef(GetSeqPtr(made)).SetChannelByte(static_cast<uint8_t>(channelByte & 0x7F));
      // A track already set to this channel and holding no launches takes the part directly.
      // Otherwise a new track is inserted, copied from the channel's track or, if there is none,
      // from the launch's own.
      if (entry && TrackEntryRef(entry).LaunchCount() == 0) {
        ++parts;
        continue;
      }
      model = channelTrack;
    }
    int32_t track = InsertTrackAndShiftObjects(folder, ownTrack + 1 + parts);
    ++parts;
    if (track < 0) continue;
    // The insertion pushed tracks from `track` on down by one, so a model at 7 is found at 8 after
    // inserting track 5.
    if (model >= track) ++model;
    Ptr32 header = GetSeqPtr(folder);
    CopyTrackEntry(header, model, header, track);
    // The launch is located again through its offset, since inserting the track may have moved the
    // list.
    LaunchRef(ItemEventList(kSequenceList, folder) + at).SetTrack(track);
  }
}

// The targets are collected first and demixed afterwards, because demixing adds launches to the
// list being walked. A sequence played by several selected launches is demixed once, for the first
// of them.
void DemixSelected(int32_t folder) {
  CompileArrangement();
  MarkAllUnvisited(kSequenceList);
  std::vector<std::pair<int32_t, int32_t>> targets;  // sequence, position
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != kStatusLaunch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 4) continue;
    int32_t played = LaunchRef(c).Sequence();
    if (VisitSeq(played) != 0) continue;
    targets.push_back({played, PositionOfWord(CellWord(c))});
  }
  for (const std::pair<int32_t, int32_t>& target : targets) {
    // Plain variables, not structured bindings: clang 14 does not let the
    // lambda below capture those.
    const int32_t played = target.first;
    const int32_t position = target.second;
    // Finds the target again by played sequence and position, the two things noted before any
    // cells moved.
    auto find = [&]() -> Ptr32 {
      Ptr32 events = ItemEventList(kSequenceList, folder);
      if (!events) return 0;
      CellSpan s = ListSpan(events);
      for (Ptr32 c = SkipContinuations(s, events); !IsListEnd(s, c); c = NextEvent(s, c)) {
        if (CellStatus(c) == kStatusLaunch && CountEventCellsIn(s, c) >= 4 && LaunchRef(c).Sequence() == played &&
            PositionOfWord(CellWord(c)) == position)
          return c;
      }
      return 0;
    };
    Ptr32 launch = find();
    if (!launch) continue;
    DemixLaunch(launch - ItemEventList(kSequenceList, folder), folder);
    Ptr32 events = ItemEventList(kSequenceList, played);
    // When every event went to the parts, the source sequence is empty and is deleted along with
    // its launch.
    if (events && IsListEnd(ListSpan(events), SkipContinuations(ListSpan(events), events))) {
      if ((launch = find()) != 0) DeleteEventWithSequence(launch, folder);
    }
  }
  EditorHooksTable().checkLaunchTrackNumbers(folder - 4);
  RefreshObjectsFromTracks(folder);
  CompileArrangement();
  PostSongNoticeValue(CN_SEQUENCE_CONTENT, folder);
  PostSongNoticeValue(CN_TRACKS, folder);
}

// Walks the folder's tracks from 1 until an entry is missing. Returns the instrument number of the
// last track reached, or -1 if there is no song or track, or a track has no real object, which
// also ends the walk.
int32_t TransferProgramsToInstruments(int32_t folder, bool all, const SequenceFactsTable* known) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return -1;
  int method = SongHeaderRef(song).BankSelectMethod();
  int32_t result = -1;
  for (int32_t k = 1;; ++k) {
    Ptr32 header = GetSeqPtr(folder);
    Ptr32 entry = header ? GetTrackEntry(header, k) : 0;
    if (!entry) break;
    int32_t number = TrackEntryRef(entry).Instrument();
    Ptr32 object = GetEnvObject(number);
    result = object && object != NullObjectOf(song) ? number : -1;
    if (result < 0) break;
    EnvObjectRef ref(object);
    if (ref.Size() < InstrumentPartRef::kBytesThroughProgram || (ref.Type() != 0 && ref.Type() != 5)) continue;
    if (InstrumentPartRef(object).Channel() < 0) continue;
    // The track's Launch that plays a sequence.
    Ptr32 list = ItemEventList(kSequenceList, folder);
    CellSpan span = ListSpan(list);
    int32_t played = -1;
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      // The first matching launch in list order decides. Launches of folders don't count, and
      // without `all` neither do unselected ones.
      if (CellStatus(c) != kStatusLaunch || CountEventCellsIn(span, c) < 3 || LaunchRef(c).Track() != k) continue;
      if (!all && !IsCellSelected(c)) continue;
      int32_t s = LaunchRef(c).Sequence();
      if (s >= 0 && !IsFolder(s)) {
        played = s;
        break;
      }
    }
    if (played < 0) continue;
    Ptr32 events = ItemEventList(kSequenceList, played);
    if (!events) continue;
    CellSpan seqSpan = ListSpan(events);
    bool programDone = false, bankDone = false;
    // Nothing in the walk moves memory: the object is looked up once and
    // the cells are read in place.
    object = GetEnvObject(number);
    size_t count = seqSpan.end > seqSpan.begin ? (seqSpan.end - seqSpan.begin) / kEventCellSize : 0;
    uint8_t* cells = count ? host::HostPtr(seqSpan.begin) : nullptr;
    if (!cells) count = 0;
    auto cell = [cells](size_t i) { return EventCellImageRef(cells + i * kEventCellSize); };
    // Known facts end the walk where nothing more is to be found.
    const SequenceFacts* facts = known ? known->Of(played) : nullptr;
    const bool noProgram = facts && !facts->hasProgramChange;
    const bool noBank = facts && !facts->hasBankSelect;
    // With neither event present there is nothing to read, but the channel 10 icon below is still
    // set.
    if (noProgram && noBank) count = 0;
    for (size_t i = 0; i < count; ++i) {
      uint32_t word = cell(i).Word();
      if (IsContinuationWord(word)) continue;
      if (IsEndWord(word)) break;
      uint8_t nibble = StatusOfWord(word) & 0xF0;
      // Only program changes and controllers are looked at: every other
      // event is passed over without reading its data.
      if (nibble != 0xC0 && nibble != 0xB0) continue;
      uint16_t data = cell(i).Data();
      if (!programDone && nibble == 0xC0 && !(Data1OfWord(data) & 0x40)) {
        uint16_t program = static_cast<uint16_t>(data & 0x7F7F);
        uint16_t old = InstrumentPartRef(object).Program();
        // The low byte holds the program and the high byte the bank plus one. A bank found earlier
        // in the sequence is kept over the one in the program change.
        if (bankDone) program = static_cast<uint16_t>((program & 0x00FF) | (old & 0xFF00));
        InstrumentPartRef(object).SetProgram(program);
        EnvObjectRef(object).SetIcon(IconForGmProgram(program & 0x7F));
        programDone = true;
      } else if (!bankDone && nibble == 0xB0 && Data1OfWord(data) == 0) {
        // The bank of the controller pair this one begins, under the song's
        // method; no readable second cell, or no match, gives none (-1,
        // stored as 0).
        const Ptr32 c = seqSpan.begin + static_cast<uint32_t>(i * kEventCellSize);
        int32_t bank = seqSpan.Holds(c + kEventCellSize) ? FindBankNumber(method, c) : -1;
        uint16_t old = InstrumentPartRef(object).Program();
        // Replaces only the high byte: bank 3 turns a stored 0x0005 into 0x0405, and -1 leaves the
        // high byte 0.
        InstrumentPartRef(object).SetProgram(static_cast<uint16_t>((old & 0x00FF) | ((bank + 1) << 8)));
        bankDone = true;
      }
      if ((programDone || noProgram) && (bankDone || noBank)) break;
    }
    object = GetEnvObject(number);
    // Runs after the walk so that the channel 10 icon wins over one chosen from a program change.
    if (InstrumentPartRef(object).Channel() == 9) EnvObjectRef(object).SetIcon(13);
    if (!facts) CompactSeq(kSequenceList, played, false);
  }
  return result;
}

}  // namespace orvandel
