/*
 * Finds the instruments that a folder's tracks use, names and sets the selection of a score
 * window, and replaces one instrument by another in the song's folders. A selection is one number:
 * 0 means all instruments, a negative value is a single object's number negated, and a positive
 * one is an offset into the list of instrument sets. Collected instruments go into a handle as a
 * list ended by -1, which the count and entry functions read back.
 */
#include "score/layout/instrument_selection.h"

#include <algorithm>
#include <vector>

#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/layout/score_window_sequence.h"
#include "score/layout/staff_list_build.h"
#include "score/layout/staff_names.h"
#include "score/model/score_window_record.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

// Made on first use and then shared by every lookup that finds no set, so writing to it would show
// up in all of them. If the allocation fails, 0 is returned and the next call tries again.
host::Addr32 EmptyInstrumentSet() {
  static host::Addr32 empty = 0;
  if (!empty) {
    empty = host::SpaceAlloc(InstrumentSetRef::kHeaderBytes, true);
    if (empty) InstrumentSetRef(empty).SetSize(InstrumentSetRef::kHeaderBytes);
  }
  return empty;
}

// The set item of n, 0 for none (see GetInstrumentSet).
host::Addr32 InstrumentSetItem(int32_t n) {
  const SongPtr song = CurrentSong();
  // Set numbers are byte offsets into a list of 4-byte entries, so 4, 8 and 12 can be sets and 6
  // can't. 0 is kept for "all instruments".
  if (!IsSong(song) || n <= 0 || n % 4 || static_cast<uint32_t>(n) >= ListSize(kInstrumentSetList)) return 0;
  const Ptr32 item = GetItem(kInstrumentSetList, n);
  if (item == 0 || item == NullObjectOf(song) || !host::InSpace(item, InstrumentSetRef::kHeaderBytes)) return 0;
  // An item whose next neighbour starts before a full header would fit is refused, as its header
  // would run into that neighbour. An extent of 0 or less tells nothing and is let through.
  const int32_t extent = DistanceToNextObject(song, item);
  if (InstrumentSetRef(item).Size() < InstrumentSetRef::kHeaderBytes ||
      (extent > 0 && extent < static_cast<int32_t>(InstrumentSetRef::kHeaderBytes)))
    return 0;
  return item;
}

// The mask makes four neighbouring numbers count as no instrument. An object that can't be looked
// up still counts as usable; only a readable one of type 3 or 17 is turned down.
bool UsableInstrument(int16_t object) {
  if ((object & ~3) == kStaffListNoInstrument) return false;
  const Ptr32 env = GetEnvObject(object);
  if (env != 0 && host::InSpace(env, 4)) {
    const uint8_t type = EnvObjectRef(env).Type();
    if (type == 3 || type == 17) return false;
  }
  return true;
}

// Passed down through the whole recursion, so duplicates and visited folders are recognised across
// all levels. The list keeps the order in which instruments were first met.
struct InstrumentCollection {
  std::vector<int16_t> list;
  std::vector<int32_t> folders;  // visited, so that each is walked once
  bool through = false;
};

void CollectFolder(InstrumentCollection* c, int32_t folder) {
  if (GetSeqPtr(folder) == 0 || !IsFolder(folder)) return;
  // Without this, a folder that launches itself, directly or through others, would recurse without
  // end.
  if (std::find(c->folders.begin(), c->folders.end(), folder) != c->folders.end()) return;
  c->folders.push_back(folder);
  const int32_t tracks = GetTrackCount(folder);
  std::vector<int32_t> throughTracks;
  for (int32_t k = 1; k <= tracks; ++k) {
    const Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), k);
    if (entry == 0) break;
    const int16_t object = TrackEntryRef(entry).Instrument();
    if ((object & ~3) == kStaffListNoInstrument) {
      throughTracks.push_back(k);
      continue;
    }
    if (!UsableInstrument(object)) continue;
    // Keeps one entry free for the closing -1 that CollectInstruments writes. When the list is
    // full, the folders launched from here aren't walked either.
    if (static_cast<int>(c->list.size()) >= kInstrumentListEntries - 1) return;
    if (std::find(c->list.begin(), c->list.end(), object) == c->list.end()) c->list.push_back(object);
  }
  if (!c->through || throughTracks.empty()) return;
  // The folders launched on tracks without an instrument add theirs.
  const Ptr32 events = SeqEvents(folder);
  if (events == 0) return;
  // Launches are gathered first and followed only after the event walk is done, so the folder's
  // own instruments come before those of the folders it plays.
  std::vector<int32_t> launched;
  const CellSpan span = ListSpan(events);
  for (Ptr32 cell = SkipContinuations(span, events); !IsListEnd(span, cell);) {
    // An event needs at least three cells before it is read as a launch; shorter ones give an
    // empty reference.
    LaunchRef launch = CountEventCellsIn(span, cell) >= 3 ? LaunchRef::IfLaunch(cell) : LaunchRef(0);
    if (launch && std::find(throughTracks.begin(), throughTracks.end(), launch.Track()) != throughTracks.end())
      launched.push_back(launch.Sequence());
    const Ptr32 next = NextEvent(span, cell);
    // Ends the walk if the next event doesn't lie further on, which would otherwise loop for ever.
    if (next <= cell) break;
    cell = next;
  }
  for (int32_t played : launched) CollectFolder(c, played);
}

}  // namespace

// Gives the shared empty set for a number without a usable item; IsInstrumentSet tells the two
// cases apart.
InstrumentSetRef GetInstrumentSet(int32_t n) {
  const host::Addr32 item = InstrumentSetItem(n);
  return InstrumentSetRef(item ? item : EmptyInstrumentSet());
}

bool IsInstrumentSet(int32_t n) { return InstrumentSetItem(n) != 0; }

std::string InstrumentSelectionName(int32_t value) {
  if (value < 0) {
    // The lower bound keeps the negated value within 16 bits: -32767 becomes 32767, while -32768
    // would not fit.
    const Ptr32 env = value >= -0x7FFF ? GetEnvObject(-value) : 0;
    if (env == 0 || env == NullObjectOf(CurrentSong()) || !host::InSpace(env, 22 + kObjectNameBytes))
      return "(unknown)";
    // As the score names the object beside a staff.
    return StaffNameText(-value);
  }
  if (value == 0) return "ALL INSTS.";
  if (!IsSong(CurrentSong()) || value % 4 || static_cast<uint32_t>(value) >= ListSize(kInstrumentSetList))
    return "(unknown)";
  // The offset is in range here, so a missing item is reported as deleted and not as unknown.
  if (!IsInstrumentSet(value)) return "(deleted)";
  return GetInstrumentSet(value).Name();
}

void ChooseInstrumentSelection(EditorWindowPtr window, int16_t object) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE || object <= 0) return;
  // Object 12 is stored as -12. The selection has to be in the window before SetScoreSequence is
  // called with the window's present sequence.
  const auto selection = static_cast<int16_t>(-object);
  ScoreWindowRef(window).SetInstrumentSelection(selection);
  SetScoreSequence(window, EditorWindowRef(window).Sequence());
  PostSongNoticeValue(CN_INSTRUMENT_SELECTION, selection);
}

// Answers the number of tracks changed, which is 0 when the user cancels or both instruments are
// the same.
int SetInstrumentGlobally(int16_t oldInstrument, int16_t newInstrument) {
  if (oldInstrument == newInstrument || !IsSong(CurrentSong())) return 0;
  if (Alert(2, "[1][Set instrument globally|in whole song?][Cancel|OK]") != 2) return 0;
  int changed = 0;
  std::vector<int32_t> folders;
  dirty();
  for (uint32_t off = 0; off < ListSize(kSequenceList); off += 4) {
    const auto folder = static_cast<int32_t>(off);
    const Ptr32 header = GetSeqPtr(folder);
    if (header == 0 || header == NullObjectOf(CurrentSong()) || !IsFolder(folder)) continue;
    const int32_t tracks = GetTrackCount(folder);
    bool any = false;
    for (int32_t k = 1; k <= tracks; ++k) {
      const Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), k);
      if (entry == 0) break;
      TrackEntryRef track(entry);
      if (track.Instrument() != oldInstrument) continue;
      track.SetInstrument(newInstrument);
      ++changed;
      any = true;
    }
    if (any) folders.push_back(folder);
  }
  EndSongEdit();
  // Sent after the edit has ended, one notice per changed folder however many of its tracks
  // changed.
  for (int32_t folder : folders) PostSongNoticeValue(CN_TRACKS, folder);
  return changed;
}

// The caller receives the handle, or 0 if it can't be allocated. A negative selection cuts the
// list to that one instrument, or to nothing if the folder doesn't use it: -12 leaves just 12.
// Positive set numbers have no effect here.
Handle CollectInstruments(int32_t folder, int flags, int16_t selection) {
  InstrumentCollection c;
  c.through = (flags & kCollectThroughNoInstrument) != 0;
  CollectFolder(&c, folder);
  if (selection < 0 && (flags & kCollectIgnoreSelection) == 0) {
    const bool present = std::find(c.list.begin(), c.list.end(), static_cast<int16_t>(-selection)) != c.list.end();
    c.list.clear();
    if (present) c.list.push_back(static_cast<int16_t>(-selection));
  }
  const Handle list = NewHandleClear(kInstrumentListBytes);
  if (!list) return 0;
  InstrumentListRef entries(HandleData(list), kInstrumentListBytes);
  for (size_t i = 0; i < c.list.size(); ++i) entries.SetEntry(static_cast<int>(i), c.list[i]);
  entries.SetEntry(static_cast<int>(c.list.size()), -1);
  return list;
}

int InstrumentListCount(Handle list) {
  if (!IsValidHandle(list)) return 0;
  return InstrumentListRef(HandleData(list), GetHandleSize(list)).Count();
}

// An index out of range gives -1, the same value that ends the list.
int16_t InstrumentListEntry(Handle list, int i) {
  if (i < 0 || i >= InstrumentListCount(list)) return -1;
  return InstrumentListRef(HandleData(list), GetHandleSize(list)).Entry(i);
}

}  // namespace orvandel
