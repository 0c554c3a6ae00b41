#include "song/track_objects.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "platform/interface_hooks.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/cell_walk.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/engine_hooks.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "song/undo.h"

namespace orvandel {
namespace {

int mismatchMode = kMismatchFindTrack;
int32_t pendingInsert = -1;
Ptr32 lastFoundObject = 0;

// The folder's header when it is a folder of the current song.
Ptr32 TrackFolderHeader(int32_t folder) {
  if (folder < 0) return 0;
  Ptr32 header = GetSeqPtr(folder);
  if (!header || header == NullObjectOf(CurrentSong()) || !SequenceRef(header).IsFolder()) return 0;
  return header;
}

// The span of a folder's events and its first event.
struct TrackFolderEvents {
  Ptr32 first = 0;
  CellSpan span{};
};
TrackFolderEvents TrackFolderEventsOf(int32_t folder) {
  TrackFolderEvents e;
  Ptr32 list = ItemEventList(kSequenceList, folder);
  if (!list) return e;
  e.span = ListSpan(list);
  e.first = list;
  return e;
}

bool IsTrackLaunchKind(uint8_t status) { return (status & 0xF0) == kStatusLaunch; }
// A Launch-kind event with at least its first three cells inside the span.
bool HasTrackLaunchCells(const CellSpan& span, Ptr32 c) {
  return IsTrackLaunchKind(CellStatus(c)) && CountEventCellsIn(span, c) >= 3;
}

int32_t MaskedTrackInstrument(int32_t object) { return object & 0x7FFC; }

// What a Launch on a track takes from the track's entry: the instrument
// (its object number, low two bits cleared) and the track bit (bit 0 of the
// entry's byte 3) as its mute bit 0x10.
void TakeTrackFields(LaunchRef launch, int16_t instrument, bool trackBit) {
  launch.SetInstrument(instrument);
  uint8_t mute = launch.Mute();
  uint8_t wanted = trackBit ? (mute | 0x10) : (mute & ~0x10);
  if (wanted != mute) launch.SetMute(wanted);
}

// Sets the loop word of a looped Launch at `position` whose next object on
// its track is `nextObject` (none: it loops to the end); true when the word
// changed.
bool CloseLoop(Ptr32 launch, int32_t position, Ptr32 nextObject) {
  uint32_t word = kLoopToEnd;
  if (nextObject) {
    int32_t distance = PositionOfWord(CellWord(nextObject)) - position;
    if (distance < kMinLoopDistance) distance = kMinLoopDistance;
    word = static_cast<uint32_t>(-distance);
  }
  EventCellRef loop = LaunchRef(launch).Cell(1);
  if (loop.Word() == word) return false;
  loop.SetWord(word);
  return true;
}

// Whether an event (its first word and cell count) is an object a looped
// Launch waiting with `trackWord` stops at: a note that sounds for track
// word 0, a Launch-kind event of at least three cells for its own nonzero
// track word.
bool IsObjectOnTrack(Ptr32 c, uint32_t first, int cells, int16_t trackWord) {
  if (trackWord == 0) return (StatusOfWord(first) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0;
  return IsTrackLaunchKind(StatusOfWord(first)) && cells >= 3 && LaunchRef(c).TrackWord() == trackWord;
}

bool MatchesOldWord(int16_t word, int16_t oldWord, int32_t insertedTrack) {
  if (word == oldWord) return true;
  // An unmarked word of a track at or after the inserted one moved one on.
  if (oldWord >= kMarkedTrackWordLimit && TrackOfWord(oldWord) >= insertedTrack)
    return word == TrackWord(TrackOfWord(oldWord) + 1);
  return false;
}

}  // namespace

int32_t GetTrackCount(int32_t folder) {
  Ptr32 header = TrackFolderHeader(folder);
  return header ? TrackCount(header) : 0;
}

int32_t InsertTrackAndShiftObjects(int32_t folder, int32_t track) {
  Ptr32 header = TrackFolderHeader(folder);
  if (!header) return -1;
  int32_t count = TrackCount(header);
  if (track < 1 || track > count) track = -1;
  int16_t instrument = count > 0 ? TrackEntryRef(GetTrackEntry(header, count)).Instrument() : 0;
  int32_t made = InsertTrack(folder, track, instrument);
  if (made < 0) return -1;
  if (track > 0) {
    // The Launches of the tracks from the inserted one on move one down,
    // from the last track up so that no track is moved twice.
    for (int32_t k = count; k >= made; --k) RenumberTrack(folder, k, k + 1, true);
  }
  SyncPlayTables();
  SetCompileNeeded(1);
  return made;
}

int DeleteTrackAndRenumber(int32_t folder, int32_t track) {
  Ptr32 header = TrackFolderHeader(folder);
  if (!header) return -1;
  int32_t count = TrackCount(header);
  int32_t deleted = DeleteTrack(folder, track);
  if (deleted < 0) return -1;
  for (int32_t k = deleted + 1; k <= count; ++k) RenumberTrack(folder, k, k - 1, true);
  SetCompileNeeded(1);
  return 0;
}

int32_t FindTrackWithInstrument(int32_t folder, int32_t object, int32_t first, int32_t last) {
  Ptr32 header = TrackFolderHeader(folder);
  if (!header) return -1;
  int32_t count = TrackCount(header);
  if (first < 1) first = 1;
  if (last > count) last = count;
  for (int32_t k = first; k <= last; ++k) {
    if (MaskedTrackInstrument(TrackEntryRef(GetTrackEntry(header, k)).Instrument()) == MaskedTrackInstrument(object)) return k;
  }
  return -1;
}

void SetRecordTrack(int32_t track) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef(song).SetRecordTrack(static_cast<int16_t>(track < 1 ? 1 : track));
  EngineHooksTable().selectThruFromRecordTrack();
}

void SetTrackInstrument(int32_t folder, int32_t track, int32_t object) {
  Ptr32 entry = GetTrackEntry(TrackFolderHeader(folder), track);
  if (!entry) return;
  TrackEntryRef(entry).SetInstrument(static_cast<int16_t>(object));
  RefreshObjectsFromTracks(folder);
}

TrackCommandTarget TrackCommandTargetOfWindow() {
  TrackCommandTarget t;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return t;
  SongHeaderRef header(song);
  int32_t shown = WindowShownSequence(CurrentEditorWindow());
  if (shown >= 0 && shown == header.RecordFolder()) {
    t.folder = shown;
    t.track = header.RecordTrack();
    return t;
  }
  t.folder = shown >= 0 && IsFolder(shown) ? shown : header.RootFolder();
  return t;
}

void CreateTrackCommand() {
  SetUndoName("Create Track");
  TrackCommandTarget target = TrackCommandTargetOfWindow();
  if (target.folder < 0) return;
  MakeUndo(kUndoNothing, target.folder, 0);
  int32_t folder = target.folder;
  // The former record track's instrument.
  int32_t former = -1;
  if (Ptr32 entry = GetTrackEntry(TrackFolderHeader(folder), target.track > 0 ? target.track : GetTrackCount(folder)))
    former = TrackEntryRef(entry).Instrument();
  int32_t at = target.track > 0 ? target.track + 1 : -1;
  int32_t track = InsertTrackAndShiftObjects(folder, at);
  if (track < 0) return;
  SetRecordTrack(track);
  // A new instrument object named after the template "*Name".
  int32_t object = former;
  dirty();
  Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
  if (slot) {
    Ptr32 made = ListSlotRef(slot).Item();
    EnvObjectRef fresh(made);
    fresh.SetX(36);
    fresh.SetY(36);
    fresh.SetName(' ', "*Name");
    InstrumentPartRef part(made);
    EnvObjectRef old(former >= 0 ? GetEnvObject(former) : 0);
    if (old && old.Size() >= InstrumentPartRef::kBytesThroughProgram && old.Type() == 0) {
      InstrumentPartRef from(old.Address());
      part.SetPort(from.Port());
      part.SetChannel(from.Channel());
      part.SetProgram(from.Program());
      fresh.SetIcon(old.Icon());
      fresh.SetColorIndex(old.ColorIndex());
    } else {
      part.SetPort(0);
      part.SetProgram(0);
    }
    object = FindObjectNumber(kEnvObjectList, made);
  }
  EndSongEdit();
  if (object >= 0) SetTrackInstrument(folder, track, object);
  PostSongNoticeValue(CN_TRACKS, folder);
  // The click that chose the command must not go on into the new track row.
  InterfaceHooksTable().waitMouseUp();
}

void AppendTrack() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  int32_t folder = SongHeaderRef(song).RecordFolder();
  int32_t count = GetTrackCount(folder);
  // Track 9999 asked for, clamped to the last one.
  SetRecordTrack(count < 1 ? 1 : (count < 9999 ? count : 9999));
  CreateTrackCommand();
}

void DeleteTrackCommand() {
  SetUndoName("Delete Track");
  TrackCommandTarget target = TrackCommandTargetOfWindow();
  int32_t folder = target.folder;
  Ptr32 header = TrackFolderHeader(folder);
  if (!header) return;
  int32_t count = TrackCount(header);
  if (count < 2) return;
  int32_t track = target.track > 0 && target.track <= count ? target.track : count;
  int32_t instrument = TrackEntryRef(GetTrackEntry(header, track)).Instrument();
  int32_t object = MaskedTrackInstrument(instrument);
  if (object == kObjectNoOutput || object == kObjectWaveplayer) {
    Alert(1, "[1][You cannot delete|the 'No Output' and|the Waveplayer track.][Cancel]");
    return;
  }
  bool exists = GetObjectSlotState(object) == kSlotHasEvents && GetEnvObject(object) != 0;
  if (exists) MakeUndo(kUndoNothing, folder, 0);
  if (DeleteTrackAndRenumber(folder, track) == 0 && exists) {
    // The object goes only when no track of any folder still plays through
    // it: a folder of another level may name the same instrument.
    bool used = false;
    uint32_t size = ListSize(kSequenceList);
    for (uint32_t n = 0; n < size && !used; n += 4) {
      int32_t other = static_cast<int32_t>(n);
      if (TrackFolderHeader(other) && FindTrackWithInstrument(other, object, 1, 0x7FFF) > 0) used = true;
    }
    if (!used) seqdelete(kEnvObjectList, object);
  }
  PostSongNoticeValue(CN_TRACKS, folder);
  SongPtr song = CurrentSong();
  if (IsSong(song)) {
    int32_t record = SongHeaderRef(song).RecordTrack();
    int32_t left = GetTrackCount(folder);
    SetRecordTrack(record > left ? left : record);
  }
}

int InstrumentMismatchMode() { return mismatchMode; }
void SetInstrumentMismatchMode(int mode) { mismatchMode = mode; }
int32_t PendingTrackInsert() { return pendingInsert; }
void SetPendingTrackInsert(int32_t track) { pendingInsert = track; }

int PlaceObjectOnFittingTrack(int32_t folder, uint32_t eventOffset) {
  TrackFolderEvents e = TrackFolderEventsOf(folder);
  Ptr32 header = TrackFolderHeader(folder);
  if (!header || !e.first || !e.span.Holds(e.first + eventOffset)) return 0;
  LaunchRef launch(e.first + eventOffset);
  int16_t oldWord = launch.TrackWord();
  int32_t instrument = MaskedTrackInstrument(launch.Instrument());
  bool marked = oldWord < kMarkedTrackWordLimit;
  if (!marked) {
    int32_t current = TrackOfWord(oldWord);
    int32_t count = TrackCount(header);
    int32_t best = -1;
    for (int32_t k = 1; k <= count; ++k) {
      if (MaskedTrackInstrument(TrackEntryRef(GetTrackEntry(header, k)).Instrument()) != instrument) continue;
      if (best < 0 || std::abs(k - current) < std::abs(best - current)) best = k;
    }
    if (best > 0) {
      launch.SetTrack(best);
      return 0;
    }
  }
  int32_t track = InsertTrackAndShiftObjects(folder, pendingInsert);
  if (track < 0) return 0;  // no room: the Launch stays on its track
  if (pendingInsert > 0) ++pendingInsert;
  header = GetSeqPtr(folder);
  TrackEntryRef entry(GetTrackEntry(header, track));
  std::memset(host::HostPtr(entry.Address()), 0, kTrackEntrySize);
  entry.SetOne(1);
  entry.SetInstrument(static_cast<int16_t>(instrument));
  e = TrackFolderEventsOf(folder);
  for (Ptr32 c = SkipContinuations(e.span, e.first); !IsListEnd(e.span, c); c = NextEvent(e.span, c)) {
    if (c == e.first + eventOffset) continue;
    if (!HasTrackLaunchCells(e.span, c) || !IsCellSelected(c)) continue;
    LaunchRef other(c);
    if (MaskedTrackInstrument(other.Instrument()) != instrument) continue;
    if (!MatchesOldWord(other.TrackWord(), oldWord, track)) continue;
    other.SetTrack(track);
  }
  LaunchRef(e.first + eventOffset).SetTrack(track);
  return 1;
}

void CheckObjectInstruments(int32_t sequence, bool replace) {
  if (!TrackFolderHeader(sequence)) return;
  TrackFolderEvents e = TrackFolderEventsOf(sequence);
  if (!e.first) return;
  if (replace) {
    for (Ptr32 c = SkipContinuations(e.span, e.first); !IsListEnd(e.span, c); c = NextEvent(e.span, c)) {
      if (CellStatus(c) != kStatusLaunch || CountEventCellsIn(e.span, c) < 3 || !IsCellSelected(c)) continue;
      LaunchRef launch(c);
      if (launch.TrackWord() >= kMarkedTrackWordLimit)
        launch.SetTrackWord(static_cast<int16_t>(launch.TrackWord() - kTrackReplaceMark));
    }
  }
  bool added = false;
  int decision = 0;  // 0 not decided, 1 take the track's instrument, 2 find a track
  uint32_t offset = static_cast<uint32_t>(SkipContinuations(e.span, e.first) - e.first);
  while (true) {
    e = TrackFolderEventsOf(sequence);
    Ptr32 header = TrackFolderHeader(sequence);
    if (!e.first || !header) break;
    Ptr32 c = e.first + offset;
    if (IsListEnd(e.span, c)) break;
    uint32_t next = static_cast<uint32_t>(NextEvent(e.span, c) - e.first);
    if (CellStatus(c) == kStatusLaunch && CountEventCellsIn(e.span, c) >= 3) {
      LaunchRef launch(c);
      int16_t word = launch.TrackWord();
      int32_t count = TrackCount(header);
      bool marked = word < kMarkedTrackWordLimit;
      int32_t track = TrackOfWord(word);
      if (marked || track > count || track < 1) {
        added |= PlaceObjectOnFittingTrack(sequence, offset) != 0;
      } else {
        int32_t own = MaskedTrackInstrument(TrackEntryRef(GetTrackEntry(header, track)).Instrument());
        if (MaskedTrackInstrument(launch.Instrument()) != own) {
          if (decision == 0) {
            if (mismatchMode == kMismatchAsk) {
              int button = Alert(1,
                                 "[1][Instrument of object and track|don't fit.|Keep the Instrument and find a|"
                                 "new Track?][Keep Track|Keep Inst.]");
              decision = button == 1 ? 1 : 2;
            } else {
              decision = mismatchMode == kMismatchTakeTrackInstrument ? 1 : 2;
            }
          }
          if (decision == 1) {
            LaunchRef(e.first + offset).SetInstrument(own);
          } else {
            added |= PlaceObjectOnFittingTrack(sequence, offset) != 0;
          }
        }
      }
    }
    offset = next;
  }
  if (added) PostSongNoticeValue(CN_TRACKS, sequence);
}

int32_t NextObjectOnTrack(Ptr32 cell, int16_t trackWord) {
  lastFoundObject = 0;
  if (!cell) return kNoNextObject;
  CellSpan span = ListSpan(cell);
  for (Ptr32 c = SkipContinuations(span, cell); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t status = CellStatus(c);
    bool hit = false;
    if (trackWord == 0) {
      hit = (status & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0;
    } else {
      hit = HasTrackLaunchCells(span, c) && LaunchRef(c).TrackWord() == trackWord;
    }
    if (hit) {
      lastFoundObject = c;
      return PositionOfWord(CellWord(c));
    }
  }
  return kNoNextObject;
}

Ptr32 LastFoundObject() { return lastFoundObject; }

void RefreshObjectsFromTracks(int32_t folder) {
  // The folder's own table: the Launches of a folder play on its tracks,
  // as its instrument checks and placements take them.
  Ptr32 header = TrackFolderHeader(folder);
  TrackFolderEvents e = TrackFolderEventsOf(folder);
  if (!header || !e.first) return;
  int32_t count = TrackCount(header);
  bool loopsChanged = false;
  // What each Launch takes from its track, read once from the table (the
  // walk changes no entry).
  struct TrackFields {
    int16_t instrument = 0;  // the object number, low two bits cleared
    bool trackBit = false;   // bit 0 of the entry's byte 3
  };
  std::vector<TrackFields> tracks(static_cast<size_t>(count > 0 ? count + 1 : 1));
  for (int32_t k = 1; k <= count; ++k) {
    TrackEntryRef entry(GetTrackEntry(header, k));
    tracks[static_cast<size_t>(k)] = {static_cast<int16_t>(entry.Instrument() & ~3), (entry.Flags3() & 1) != 0};
  }
  // A looped Launch's extent reaches to the next object on its track
  // (NextObjectOnTrack): one pass finds them all, each looped Launch
  // waiting, by its track word, for the first object behind it on that
  // track (a Launch's own track word waits for a Launch, so few wait at a
  // time).  Nothing the pass writes changes what an object is.
  struct WaitingLoop {
    Ptr32 launch;
    int32_t position;
    int16_t trackWord;
  };
  std::vector<WaitingLoop> waiting;
  Ptr32 lastLooped = 0;  // the last looped Launch, whose next object is remembered
  Ptr32 lastLoopedFound = 0;
  auto closeLoop = [&](const WaitingLoop& w, Ptr32 nextObject) {
    if (w.launch == lastLooped) lastLoopedFound = nextObject;
    loopsChanged = CloseLoop(w.launch, w.position, nextObject) || loopsChanged;
  };
  auto reached = [&](int16_t trackWord, Ptr32 c) {
    for (size_t i = 0; i < waiting.size();) {
      if (waiting[i].trackWord != trackWord) {
        ++i;
        continue;
      }
      closeLoop(waiting[i], c);
      waiting[i] = waiting.back();
      waiting.pop_back();
    }
  };
  // The engine plays these Launches: they change under the edit lock.
  dirty();
  // Read in place (it runs whenever a Launch is made): the walk writes
  // objects' fields, never moves a cell.
  ForEachEventInPlace(e.span, [&](Ptr32 c, uint32_t first, int cells) {
    // An object some looped Launch before it waits for: a note that sounds
    // for track word 0, a Launch for its own track word.
    if (!waiting.empty() && (StatusOfWord(first) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) != 0) reached(0, c);
    if (!IsTrackLaunchKind(StatusOfWord(first)) || cells < 3) return true;
    LaunchRef launch(c);
    if (!waiting.empty() && launch.TrackWord() != 0) reached(launch.TrackWord(), c);
    int32_t track = TrackOfWord(launch.TrackWord());
    if (launch.TrackWord() >= kMarkedTrackWordLimit && track >= 1 && track <= count) {
      const TrackFields& entry = tracks[static_cast<size_t>(track)];
      TakeTrackFields(launch, entry.instrument, entry.trackBit);
    }
    if (launch.Flags() & 0x02) {
      waiting.push_back({c, PositionOfWord(first), launch.TrackWord()});
      lastLooped = c;
    }
    return true;
  });
  // Those with nothing behind them on their track loop to the end.
  for (const WaitingLoop& w : waiting) closeLoop(w, 0);
  if (lastLooped) lastFoundObject = lastLoopedFound;
  EndSongEdit();
  if (loopsChanged) SyncPlayTables();
}

void RefreshObjectsForNewLaunch(int32_t folder, Ptr32 made, Ptr32 previous) {
  Ptr32 header = TrackFolderHeader(folder);
  TrackFolderEvents e = TrackFolderEventsOf(folder);
  if (!header || !e.first || !e.span.Holds(made) || !HasTrackLaunchCells(e.span, made)) return;
  const CellSpan& span = e.span;
  const int32_t count = TrackCount(header);
  bool loopsChanged = false;
  // One Launch as the whole pass leaves it: its track's fields and, looped,
  // its extent to the next object behind it on its track.
  auto refreshOne = [&](Ptr32 c) {
    LaunchRef launch(c);
    const int16_t trackWord = launch.TrackWord();
    int32_t track = TrackOfWord(trackWord);
    if (trackWord >= kMarkedTrackWordLimit && track >= 1 && track <= count) {
      TrackEntryRef entry(GetTrackEntry(header, track));
      TakeTrackFields(launch, static_cast<int16_t>(entry.Instrument() & ~3), (entry.Flags3() & 1) != 0);
    }
    if (!(launch.Flags() & 0x02)) return;
    Ptr32 found = 0;
    ForEachEventInPlace(CellSpan{NextEvent(span, c), span.end}, [&](Ptr32 o, uint32_t first, int cells) {
      if (!IsObjectOnTrack(o, first, cells, trackWord)) return true;
      found = o;
      return false;
    });
    loopsChanged = CloseLoop(c, PositionOfWord(CellWord(c)), found) || loopsChanged;
    lastFoundObject = found;
  };
  dirty();
  if (previous && previous != made && span.Holds(previous) && HasTrackLaunchCells(span, previous))
    refreshOne(previous);
  refreshOne(made);
  // The nearest object before the new Launch on its track: looped, it now
  // reaches to the new Launch (a looped one before that reaches to that
  // object).  The list is walked back from the new Launch event by event:
  // a cell whose word is no continuation begins one.
  const int16_t trackWord = LaunchRef(made).TrackWord();
  if (trackWord != 0) {
    Ptr32 next = made;  // the first cell of the event behind the one looked at
    for (Ptr32 c = made; c > span.begin;) {
      c -= kEventCellSize;
      const uint32_t first = CellWord(c);
      if (IsContinuationWord(first)) continue;
      const int cells = static_cast<int>((next - c) / kEventCellSize);
      next = c;
      if (!IsObjectOnTrack(c, first, cells, trackWord)) continue;
      if (LaunchRef(c).Flags() & 0x02) {
        loopsChanged = CloseLoop(c, PositionOfWord(first), made) || loopsChanged;
        lastFoundObject = made;
      }
      break;
    }
  }
  EndSongEdit();
  if (loopsChanged) SyncPlayTables();
}

void StopLoopsAtRecordPosition() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef song_header(song);
  int32_t folder = song_header.RecordFolder();
  Ptr32 header = TrackFolderHeader(folder);
  TrackFolderEvents e = TrackFolderEventsOf(folder);
  if (!header || !e.first) return;
  int64_t p = int64_t{song_header.Position()} + song_header.StartOffset() -
              SequenceRef(header).AbsoluteStart() - 0x960000;
  int16_t word = TrackWord(song_header.RecordTrack());
  for (Ptr32 c = SkipContinuations(e.span, e.first); !IsListEnd(e.span, c); c = NextEvent(e.span, c)) {
    if (!HasTrackLaunchCells(e.span, c) || LaunchRef(c).TrackWord() != word) continue;
    int32_t start = PositionOfWord(CellWord(c));
    if (start >= p) break;
    LaunchRef launch(c);
    if (!(launch.Flags() & 0x02)) continue;
    uint32_t loop = launch.Cell(1).Word();
    bool reaches = loop == kLoopToEnd || start + int64_t{-static_cast<int32_t>(loop)} > p;
    if (!reaches) continue;
    dirty();
    launch.Cell(1).SetWord(static_cast<uint32_t>(-kRecordLoopCut));
    EndSongEdit();
    SyncPlayTables();
    return;
  }
}

void SustainToNoteLengths(int32_t sequence) {
  Ptr32 list = ItemEventList(kSequenceList, sequence);
  if (!list) return;
  CellSpan span = ListSpan(list);
  auto isSustain = [&](Ptr32 c) {
    return (CellStatus(c) & 0xF0) == 0xB0 && Data1OfWord(CellData(c)) == 64;
  };
  bool changed = false;
  dirty();
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!isSustain(c)) continue;
    if (Data2OfWord(CellData(c)) == 0) {
      // A pedal up without a pedal down before it.
      MarkEventDeleted(c);
      changed = true;
      continue;
    }
    int32_t down = PositionOfWord(CellWord(c));
    MarkEventDeleted(c);
    changed = true;
    Ptr32 up = 0;
    for (Ptr32 u = NextEvent(span, c); !IsListEnd(span, u); u = NextEvent(span, u)) {
      if (isSustain(u) && Data2OfWord(CellData(u)) == 0) {
        up = u;
        break;
      }
    }
    if (!up) break;
    int32_t release = PositionOfWord(CellWord(up));
    for (Ptr32 n = SkipContinuations(span, list); !IsListEnd(span, n) && n < up; n = NextEvent(span, n)) {
      if ((CellStatus(n) & 0xF0) != 0x90 || Data2OfWord(CellData(n)) == 0) continue;
      if (CountEventCellsIn(span, n) < 2) continue;
      int32_t start = PositionOfWord(CellWord(n));
      Ptr32 lengthCell = n + kEventCellSize;
      uint32_t lengthWord = CellWord(lengthCell);
      int32_t end = start + NoteLengthOfCell(lengthWord);
      if (start > release - 256 || end <= down || end >= release) continue;
      SetCellWord(lengthCell, MakeNoteLengthCell(release - start, static_cast<uint8_t>(lengthWord)));
    }
    MarkEventDeleted(up);
    c = up;
  }
  EndSongEdit();
  if (changed) CompactSeq(kSequenceList, sequence, true);
}

}  // namespace orvandel
