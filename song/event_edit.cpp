#include "song/event_edit.h"

#include <cstring>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/current_editor_window.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_place.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/object_placement.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

// The end marker of a list, as ListEndMarker finds it, and the first cell
// before it that begins a deleted event (status 0; 0 none), in one read.
Ptr32 ListEndMarkerAndDeleted(const CellSpan& span, Ptr32& firstDeleted) {
  firstDeleted = 0;
  auto look = [&](Ptr32 cell, uint32_t word) {
    if (IsEndWord(word)) return true;
    if (!firstDeleted && !IsContinuationWord(word) && StatusOfWord(word) == 0) firstDeleted = cell;
    return false;
  };
  if (span.end > span.begin && (span.end - span.begin) % kEventCellSize == 0 &&
      host::InSpace(span.begin, span.end - span.begin)) {
    const uint8_t* cells = host::HostPtr(span.begin);
    uint32_t count = (span.end - span.begin) / kEventCellSize;
    for (uint32_t i = 0; i < count; ++i) {
      Ptr32 cell = span.begin + i * kEventCellSize;
      if (look(cell, EventCellConstImageRef(cells + size_t{i} * kEventCellSize).Word())) return cell;
    }
    return 0;
  }
  for (Ptr32 cell = span.begin; cell < span.end; cell += kEventCellSize) {
    if (look(cell, CellWord(cell))) return cell;
  }
  return 0;
}

// The event list of a header of the current song: its first cell, 0 when
// the header's sevstart does not lead to a cell inside the song.
Ptr32 HeaderEvents(Ptr32 header) {
  SongPtr song = CurrentSong();
  if (!header || !IsSong(song) || !InSongBlock(song, header, 2)) return 0;
  int32_t sevstart = SequenceRef(header).Sevstart();
  if (sevstart < 2 || (sevstart & 1)) return 0;
  Ptr32 list = header + static_cast<uint32_t>(sevstart);
  if (!InSongBlock(song, list, kEventCellSize) || list > RecvecOf(song)) return 0;
  return list;
}

// The cells of one template event (first cell and continuation cells)
// copied out, wherever the template lies.
std::vector<uint8_t> EventImage(Ptr32 event) {
  CellSpan span = TemplateSpan(event);
  int cells = CountEventCellsIn(span, event);
  std::vector<uint8_t> image(static_cast<size_t>(cells) * kEventCellSize);
  if (cells > 0) std::memcpy(image.data(), host::HostPtr(event), image.size());
  return image;
}

void Notify(int flags, Ptr32 cell) {
  if (flags & kInsertNotify)
    PostNoticeWithEvent(CN_EVENTS_REMOVED, CurrentEditorWindow(), CurrentSeqNumber(), cell);
  if (flags & kInsertNotifyNoEvent) PostNoticeWithEvent(CN_EVENTS_REMOVED, CurrentEditorWindow(), -1, 0);
}

}  // namespace

Ptr32 ItemEventList(SongListId list, int32_t item) {
  int state = CurSeqEmpty(list, item);
  if (state != kSlotHasEvents && state != kSlotEmpty) return 0;
  return HeaderEvents(GetItem(list, item));
}

bool SequenceEventWalk::Look() {
  list_ = ItemEventList(kSequenceList, sequence_);
  header_ = list_ ? GetItem(kSequenceList, sequence_) : 0;
  if (!header_) return false;
  span_ = ListSpan(list_);
  return true;
}

Ptr32 SequenceEventWalk::Next() {
  if (!Look()) return 0;
  Ptr32 c = offset_ ? header_ + offset_ : SkipContinuations(span_, list_);
  if (IsListEnd(span_, c)) return 0;
  current_ = c - header_;
  offset_ = NextEvent(span_, c) - header_;
  return c;
}

Ptr32 SequenceEventWalk::Current() {
  if (!current_ || !Look()) return 0;
  Ptr32 c = header_ + current_;
  return IsListEnd(span_, c) ? 0 : c;
}

Ptr32 InsertEventCells(Ptr32 header, int32_t n, uint32_t key, int flags) {
  if (!header || n <= 0 || key >= 0x7F000000u) return 0;
  Ptr32 list = HeaderEvents(header);
  if (!list) return 0;
  CellSpan span = ListSpanIn(CurrentSong(), list);
  // Continuation words are negative, so the point found is a first cell or
  // the end marker.
  Ptr32 at = 0;
  for (Ptr32 c = FirstEventNotBefore(span, static_cast<int32_t>(key & 0x7FFFFF00u)); c < span.end;
       c += kEventCellSize) {
    if (static_cast<int32_t>(CellWord(c)) >= static_cast<int32_t>(key + 1)) {
      at = c;
      break;
    }
  }
  if (!at || n > 0x7FFFFFFF / static_cast<int32_t>(kEventCellSize)) return 0;
  dirty();
  if (InsertEventSpace(at, n) != 0) {
    EndSongEdit();
    return 0;
  }
  // The header lies below the insertion point: it did not move.
  EventCellRef first(at);
  first.Set(key & 0x7FFFFF00u, 0);
  if (!(flags & kInsertKeepCells)) {
    for (int32_t k = 1; k < n; ++k) first.Next(static_cast<uint32_t>(k)).Set(kContinuationBit, 0);
  }
  EndSongEdit();
  Notify(flags, at);
  return at;
}

Ptr32 FindOrInsertEvent(Ptr32 header, int32_t position, uint32_t status, uint32_t mask, int32_t data1,
                        int32_t data2, int32_t n) {
  Ptr32 list = HeaderEvents(header);
  if (!list || n < 0 || n > 0xFFFF) return 0;
  if (mask) {
    Ptr32 found = FindEventMatch(list, 0x7F000000u, status, mask, (data1 & 0x8000) ? -1 : data1,
                                 (data2 & 0x8000) ? -1 : data2);
    if (found) return found;
  }
  CellSpan span = ListSpanIn(CurrentSong(), list);
  Ptr32 at = 0;
  for (Ptr32 c = SkipContinuations(span, FirstEventNotBefore(span, position)); c < span.end; c = NextEvent(span, c)) {
    if (static_cast<int32_t>(CellWord(c)) >= position) {
      at = c;
      break;
    }
  }
  if (!at) return 0;
  dirty();
  if (InsertEventSpace(at, 1 + n) != 0) {
    EndSongEdit();
    return 0;
  }
  uint32_t d1 = (data1 & 0x8000) ? 0 : (data1 & 0x7F);
  uint32_t d2 = (data2 & 0x8000) ? 0 : (data2 & 0xFF);
  EventCellRef first(at);
  first.Set((status & 0xFFu) | (static_cast<uint32_t>(position) & 0x7FFFFF00u), static_cast<uint16_t>((d1 << 8) | d2));
  for (int32_t k = 1; k <= n; ++k) first.Next(static_cast<uint32_t>(k)).Set(kContinuationBit, 0);
  EndSongEdit();
  return at;
}

Ptr32 InsertEventCopy(SongListId list, int32_t item, int32_t position, Ptr32 templateEvent, bool notify) {
  if (!templateEvent || !host::InSpace(templateEvent, kEventCellSize)) return 0;
  // The template may lie in the song and move with the insertion: copy it.
  uint32_t templateWord = CellWord(templateEvent);
  std::vector<uint8_t> image;
  if (IsContinuationWord(templateWord)) {
    image.assign(host::HostPtr(templateEvent), host::HostPtr(templateEvent) + kEventCellSize);
  } else {
    image = EventImage(templateEvent);
    if (image.empty()) return 0;
  }
  uint8_t status = static_cast<uint8_t>(templateWord);
  uint16_t templateData = EventCellImageRef(image.data()).Data();
  int32_t templateCells = static_cast<int32_t>(image.size() / kEventCellSize);
  int32_t n;
  if ((status & 0xF0) == 0x90 && Data2OfWord(templateData) > 0) {
    n = 2;
  } else if ((status & 0xF0) == kStatusTempo && Data1OfWord(templateData) == kTempoData1) {
    n = 3;
  } else if (status < 0xF0) {
    n = 1;
  } else {
    n = templateCells < 2 ? 2 : templateCells;
  }

  dirty();
  Ptr32 header = GetOrCreateObject(list, item, 0);
  if (!header || header == NullObjectOf(CurrentSong())) {
    EndSongEdit();
    return 0;
  }
  Ptr32 result = 0;
  if (IsContinuationWord(templateWord)) {
    // Bytes added to the one selected SysEx event of the item.
    Ptr32 events = HeaderEvents(header);
    CellSpan span = ListSpan(events);
    Ptr32 sysex = 0;
    int selected = 0;
    for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) == kStatusSysEx && IsCellSelected(c)) {
        if (++selected == 1) sysex = c;
      }
    }
    if (selected == 0) {
      EndSongEdit();
      Alert(1, "[1][Please select any|SysEx-Event][Exit]");
      return 0;
    }
    if (selected > 1) {
      EndSongEdit();
      Alert(1, "[1][Please select just|ONE SysEx-Event][Exit]");
      return sysex;
    }
    Ptr32 at = NextEvent(span, sysex);
    if (InsertEventSpace(at, n) == 0) {
      std::memcpy(host::HostPtr(at), image.data(), kEventCellSize);
      for (int32_t k = 1; k < n; ++k) EventCellRef(at).Next(static_cast<uint32_t>(k)).Set(kContinuationBit, 0);
      result = at;
      if (notify) PostNoticeWithEvent(CN_EVENTS, CurrentEditorWindow(), item, sysex);
    }
    EndSongEdit();
    return result;
  }

  Ptr32 event = InsertEventCells(header, n, static_cast<uint32_t>(position), notify ? kInsertNotify : 0);
  if (event) {
    EventCellRef first(event);
    first.SetStatus(status);
    first.SetData(templateData);
    if (n == 3 && (status & 0xF0) == kStatusTempo) {
      first.Next(1).SetWord(PositionToTime(position) | kContinuationBit);
      uint32_t tempo = static_cast<uint32_t>(kDefaultTempo);
      if (templateCells >= 3) tempo = EventCellImageRef(image.data()).Next(2).Word() & ~kContinuationBit;
      first.Next(2).SetWord(tempo | kContinuationBit);
    } else if ((status & 0xF0) == 0x90 || status == kStatusSysEx) {
      for (int32_t k = 1; k < n; ++k) {
        Ptr32 cell = event + static_cast<uint32_t>(k) * kEventCellSize;
        if (k < templateCells) {
          std::memcpy(host::HostPtr(cell), image.data() + k * kEventCellSize, kEventCellSize);
        } else if ((status & 0xF0) == 0x90 && k == 1) {
          EventCellRef(cell).Set(kDefaultNoteLengthCell, 0);
        }
      }
    }
    SetCellSelected(event, true);
    result = event;
  }
  EndSongEdit();
  return result;
}

namespace {

// Marks events of a list item deleted; `pick` chooses them.  Answers
// whether any was marked.
template <class Pick>
bool MarkEvents(SongListId list, int32_t item, Pick pick, bool releaseCaches, bool rememberLaunch) {
  Ptr32 events = ItemEventList(list, item);
  if (!events) return false;
  SongPtr song = CurrentSong();
  Ptr32 header = GetItem(list, item);
  CellSpan span = ListSpanIn(song, events);
  bool remembered = false;
  bool any = false;
  bool launchDeleted = false;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!pick(c)) continue;
    if (CellStatus(c) == kStatusLaunch && CountEventCellsIn(span, c) >= 3) {
      LaunchRef launch(c);
      int32_t played = launch.Sequence();
      if (rememberLaunch && !remembered && list == kSequenceList && played >= 0 && !IsFolder(played)) {
        Ptr32 seq = GetSeqPtr(played);
        if (seq && seq != NullObjectOf(song)) {
          int64_t start = int64_t{SequenceRef(header).AbsoluteStart()} + PositionOfWord(CellWord(c));
          RememberLaunchName(SeqName(seq), launch.Instrument(), static_cast<int32_t>(start));
          remembered = true;
        }
      }
      if (releaseCaches && played >= 0) EditorHooksTable().freeStyleCaches(played);
    }
    if ((CellStatus(c) & 0xF0) == kStatusLaunch) launchDeleted = true;
    MarkEventDeleted(c);
    any = true;
  }
  // Deleted Launches change the arrangement.
  if (launchDeleted) SetCompileNeeded(1);
  return any;
}

}  // namespace

// Marking rewrites event words the engine reads while it plays: the marks
// and the compaction that drops them go in under one edit lock.
bool DeleteSelectedEvents(SongListId list, int32_t item, int flags) {
  bool every = (flags & kDeleteEveryEvent) != 0;
  dirty();
  MarkEvents(list, item, [&](Ptr32 c) { return every || IsCellSelected(c); }, true, true);
  bool removed = CompactSeq(list, item, (flags & kDeleteNotify) != 0);
  EndSongEdit();
  return removed;
}

bool DeleteAllEvents(SongListId list, int32_t item, int flags) {
  dirty();
  MarkEvents(list, item, [](Ptr32) { return true; }, (flags & kDeleteKeepCaches) == 0, false);
  bool removed = CompactSeq(list, item, (flags & kDeleteNotify) != 0);
  EndSongEdit();
  return removed;
}

bool CompactSeq(SongListId list, int32_t item, bool notify) {
  Ptr32 events = ItemEventList(list, item);
  if (!events) return false;
  CellSpan span = ListSpanIn(CurrentSong(), events);
  // A list without its end marker is damaged: the check of the sequence
  // repairs it; compacting would have no end to move.  One read finds the
  // end marker and the first deleted event: a list without one is left as
  // it is, without the walk that moves cells.
  Ptr32 firstDeleted = 0;
  if (!ListEndMarkerAndDeleted(span, firstDeleted) || !firstDeleted) return false;
  Ptr32 read = firstDeleted;
  Ptr32 write = firstDeleted;
  bool dropping = false;
  bool locked = false;
  // The cells are read and moved in place: nothing moves memory until the
  // walk is done.
  uint8_t* cells = host::HostPtr(span.begin);
  auto at = [&](Ptr32 cell) { return cells + (cell - span.begin); };
  while (read < span.end) {
    uint32_t word = EventCellImageRef(at(read)).Word();
    if (IsEndWord(word)) break;
    bool keep;
    if (IsContinuationWord(word)) {
      keep = !dropping;
    } else {
      dropping = StatusOfWord(word) == 0;
      keep = !dropping;
    }
    if (keep) {
      if (write != read) std::memmove(at(write), at(read), kEventCellSize);
      write += kEventCellSize;
    } else if (!locked) {
      dirty();
      locked = true;
    }
    read += kEventCellSize;
  }
  if (!locked) return false;
  // The end marker moves down behind the kept cells; the freed bytes go.
  std::memmove(host::HostPtr(write), host::HostPtr(read), kEventCellSize);
  int32_t freed = static_cast<int32_t>(read - write);
  if (freed > 0) ins(write + kEventCellSize, -freed);
  EndSongEdit();
  if (notify) PostNoticeToWindow(CN_EVENTS_REMOVED, CurrentEditorWindow(), item);
  return true;
}

}  // namespace orvandel
