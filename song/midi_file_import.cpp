#include "song/midi_file_import.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_order.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/midi_file_services.h"
#include "song/object_placement.h"
#include "song/quiet_alerts.h"
#include "song/sequence_facts.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/time_conversion.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

// SnapPosition's mode of whole bars.
constexpr int kFitInBars = 1;
constexpr uint32_t kMinImportMemory = 92032;
constexpr uint32_t kMaxImportMemory = 0x40000000;
constexpr int32_t kFormat0Track = 17;
constexpr int32_t kSeveralChannelsInstrument = 128;
constexpr int32_t kMaxImportSequence = 0x7F00;
constexpr int32_t kOneBar = 0xF0000;

void ShowDataConflict(int track) { FormatAlert(1, "[1][Data conflict while|reading Track %.][Continue]", track); }

int AskRunningStatus() {
  return Alert(3, "[3][Running status behind Meta|event detected! Import as|Meta events or as MIDI|channel events?][Skip|Meta|MIDI]");
}

int32_t ImportRootFolder() { return SongHeaderRef(CurrentSong()).RootFolder(); }

// The name text of an object: its name after the mark character.
std::string ObjectNameText(Ptr32 object) {
  const uint8_t* field = EnvObjectRef(object).NameField();
  size_t n = 0;
  while (n < 31 && field[1 + n]) ++n;
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

// A read instrument name names the track's instrument unless it is empty,
// begins with '@', is already another instrument's name or the
// instrument's own name begins with '@'.
void TakeInstrumentName(int32_t instrument, const std::string& name) {
  if (name.empty() || name[0] == '@') return;
  // Only an object of its own: a missing one reads as object 0.
  Ptr32 own = GetSongItem(CurrentSong(), kEnvObjectList, instrument);
  if (!own || own == NullObjectOf(CurrentSong())) return;
  std::string ownName = ObjectNameText(own);
  if (!ownName.empty() && ownName[0] == '@') return;
  for (int32_t n = 64; n <= 128; n += 4) {
    if (n == instrument) continue;
    Ptr32 other = GetSongItem(CurrentSong(), kEnvObjectList, n);
    if (other && other != NullObjectOf(CurrentSong()) && ObjectNameText(other) == name.substr(0, 31)) return;
  }
  char flag = static_cast<char>(EnvObjectRef(own).NameField()[0]);
  EnvObjectRef(own).SetName(flag ? flag : ' ', name.c_str());
}

// A track's cells waiting for their sequence: the import makes every
// sequence, names it and places its Launch while the sequences are still
// empty, and fills them last, in the order made, so that a fill moves
// only the empty sequences above it (each new masterpointer and Launch
// would otherwise move every filled sequence above it).  The song comes
// out the same as when each sequence is filled as it is made.
struct ImportPendingFill {
  const std::vector<uint8_t>* cells;
  const MidiCellFacts* facts;  // the reader's facts of the cells
  int32_t firstPosition;
  int32_t seq;
};

// Makes a new, still empty sequence for `cells`, names it and places it on
// track `track` of the root folder; the cells go to `fills`.  0 placed, 1
// nothing to place, -6 out of memory, -8 the sequence list is full.
int PlaceTrackCells(const std::vector<uint8_t>& cells, const MidiCellFacts& facts, int32_t firstPosition, int channel,
                    const std::string& name, const std::string& instrumentName, int32_t track,
                    std::vector<ImportPendingFill>& fills) {
  if (cells.empty()) return 1;
  int32_t root = ImportRootFolder();
  while (TrackCount(GetSeqPtr(root)) < track) {
    if (InsertTrack(root, -1, static_cast<int16_t>(kSeveralChannelsInstrument)) < 0 || InsFailureFlag()) return kMidiNoMemory;
  }
  Ptr32 entry = GetTrackEntry(GetSeqPtr(root), track);
  if (!entry) return kMidiNoMemory;
  TrackEntryRef(entry).SetInstrument(static_cast<int16_t>(kSeveralChannelsInstrument));
  int32_t seq = NewSequence();
  if (seq <= 0 || InsFailureFlag()) return kMidiNoMemory;
  // The still empty sequence goes to the top of the items, so that filling
  // it moves only what lies above it, not the tracks read before.
  MoveObjectToEnd(kSequenceList, seq, false);
  Ptr32 header = GetSeqPtr(seq);
  if (!ListEndMarker(ListSpan(SequenceRef(header).Events()))) return kMidiNoMemory;
  fills.push_back({&cells, &facts, firstPosition, seq});
  // The Launch stands where the first event lies in song time; the events
  // move by as much (when filled), so that the sequence begins at bar 1
  // under it and plays at the time the file gives.
  int32_t launchPosition = firstPosition + SongHeaderRef(CurrentSong()).StartOffset() - kPositionBar1;
  if (!name.empty()) {
    // The mark character stays; the name takes the 31 characters behind it.
    std::string old = SeqName(header);
    SequenceRef(header).SetMarkedName(old.empty() ? ' ' : old[0], name);
  }
  int ch = channel < 0 ? 16 : channel;
  int32_t instrument = 64 + 4 * (ch & 0x1F);
  if (instrument > kSeveralChannelsInstrument) instrument = kSeveralChannelsInstrument;
  entry = GetTrackEntry(GetSeqPtr(root), track);
  if (entry) TrackEntryRef(entry).SetInstrument(static_cast<int16_t>(instrument));
  if (!instrumentName.empty()) TakeInstrumentName(instrument, instrumentName);
  if (!CreateSeqOnTrack(root, launchPosition, seq, track, false)) return kMidiNoMemory;
  return seq > kMaxImportSequence ? kMidiTooManySeqs : 0;
}

// Fills the sequences made empty by PlaceTrackCells, each with its cells in
// one insertion, and keeps in `known` the facts of each sequence (its own
// positions).  0, or -6 out of memory.
int FillPlacedSequences(const std::vector<ImportPendingFill>& fills, SequenceFactsTable& known) {
  for (const ImportPendingFill& f : fills) {
    const std::vector<uint8_t>& cells = *f.cells;
    Ptr32 header = GetSeqPtr(f.seq);
    Ptr32 events = header ? SequenceRef(header).Events() : 0;
    Ptr32 end = header ? ListEndMarker(ListSpan(events)) : 0;
    if (!end) return kMidiNoMemory;
    // The cells alone make the list: the reader's facts are the list's.
    const bool alone = end == events;
    uint32_t offset = end - header;
    int32_t count = static_cast<int32_t>(cells.size() / kEventCellSize);
    dirty();
    if (InsertEventSpace(end, count) != 0) {
      EndSongEdit();
      return kMidiNoMemory;
    }
    header = GetSeqPtr(f.seq);
    // The inserted space lies whole in the block: the cells are written
    // there in one go, moved to begin at bar 1.
    uint32_t shift = static_cast<uint32_t>(f.firstPosition - kPositionBar1);
    uint8_t* to = host::HostPtr(header + offset);
    if (!shift) {
      std::memcpy(to, cells.data(), cells.size());
    } else {
      // Copied and moved in one pass.
      for (size_t i = 0; i < cells.size(); i += kEventCellSize) {
        const EventCellConstImageRef from(cells.data() + i);
        EventCellImageRef cell(to + i);
        uint32_t word = from.Word();
        if (!(word & kContinuationBit)) word = ((word & 0x7FFFFF00u) - shift) | (word & 0xFFu);
        cell.Set(word, from.Data());
      }
    }
    EndSongEdit();
    // The reader gave the events of one tick in the list's order (program
    // changes first, then by status), as every walk and every editor of the
    // list expects; a list it does not make alone, or a descending order
    // of data, is put in order here.
    if (!alone || DescendingDataSwitch() != 0) RestoreSequenceEventOrder(f.seq);
    if (alone) {
      SequenceFacts facts;
      const MidiCellFacts& read = *f.facts;
      facts.firstPosition = static_cast<int32_t>(f.firstPosition - static_cast<int32_t>(shift));
      facts.lastPosition = read.lastPosition < 0 ? -1 : static_cast<int32_t>(read.lastPosition - static_cast<int32_t>(shift));
      facts.lastNoteEnd = read.lastNoteEnd < 0 ? -1 : read.lastNoteEnd - shift;
      facts.hasProgramChange = read.hasProgramChange;
      facts.hasBankSelect = read.hasBankSelect;
      known.Set(f.seq, facts);
    }
  }
  return 0;
}

// A format 0 track split by MIDI channel, as the demix operation splits a
// sequence: one part per channel in file order, and the events of no
// channel (texts, SysEx) left for the source track.
struct ChannelPart {
  std::vector<uint8_t> cells;
  MidiCellFacts facts;
  int32_t firstPosition = 0;
};

void SplitByChannel(const std::vector<uint8_t>& cells, std::array<ChannelPart, 17>& parts) {
  size_t n = cells.size() / kEventCellSize;
  ChannelPart* current = nullptr;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* c = &cells[i * kEventCellSize];
    bool continuation = (c[3] & 0x80) != 0;
    if (!continuation || !current) {
      uint8_t status = c[0];
      bool channelEvent = status >= 0x80 && status <= 0xEF && !continuation;
      current = &parts[channelEvent ? (status & 0x0F) : 16];
      if (current->cells.empty())
        current->firstPosition = static_cast<int32_t>(uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | (uint32_t{c[3]} & 0x7F) << 24);
    }
    if (!continuation) current->facts.Add(c, i + 1 < n ? c + kEventCellSize : nullptr);
    current->cells.insert(current->cells.end(), c, c + kEventCellSize);
  }
}

// The track a channel's part goes to: the one holding the new song's
// default instrument of that channel (object 64 + 4 x channel), else one
// whose instrument plays on that channel.
int32_t TrackOfChannelInstrument(int32_t folder, int channel) {
  Ptr32 header = GetSeqPtr(folder);
  int32_t count = TrackCount(header);
  for (int32_t k = 1; k <= count; ++k) {
    Ptr32 entry = GetTrackEntry(header, k);
    if (entry && TrackEntryRef(entry).Instrument() == 64 + 4 * channel) return k;
  }
  return FindTrackOfChannel(folder, channel);
}

int PlaceFormat0(const MidiTrackImage& track, std::array<ChannelPart, 17>& parts, std::vector<ImportPendingFill>& fills) {
  if (track.cells.empty()) return 1;
  SplitByChannel(track.cells, parts);
  int32_t root = ImportRootFolder();
  int placed = 1;
  for (int ch = 0; ch < 16; ++ch) {
    if (parts[ch].cells.empty()) continue;
    int32_t target = TrackOfChannelInstrument(root, ch);
    if (target <= 0) target = kFormat0Track;
    char name[16];
    std::snprintf(name, sizeof name, "*Demixed %02d", ch + 1);
    int r = PlaceTrackCells(parts[ch].cells, parts[ch].facts, parts[ch].firstPosition, ch, name,
                            target == kFormat0Track ? track.instrumentName : std::string(), target, fills);
    if (r < 0) return r;
    if (r == 0) placed = 0;
  }
  if (!parts[16].cells.empty()) {
    int r = PlaceTrackCells(parts[16].cells, parts[16].facts, parts[16].firstPosition, track.channel, track.name,
                            track.instrumentName, kFormat0Track, fills);
    if (r < 0) return r;
    if (r == 0) placed = 0;
  }
  return placed;
}

int32_t SmpteFrameTime(const uint8_t smpte[5]) {
  int32_t t = MtcFullFrameToTime(smpte, CurrentSong());
  return t + (smpte[4] & 0x7F);
}

// Tempo, SMPTE format and signatures go in first, while the song is
// small, so that their insertions move little memory.
int PutConductor(const MidiFileImage& image) {
  SongHeaderRef header(CurrentSong());
  if (image.firstTempoSeen) SetImportedSongTempo(image.firstTempo);
  for (const MidiConductorChange& c : image.conductor) {
    switch (c.kind) {
      case MidiConductorChange::kSmpteOffset: {
        static constexpr uint8_t kFormats[4] = {0, 1, 4, 5};
        header.SetSmpteFormat(kFormats[(c.smpte[0] >> 5) & 3]);
        break;
      }
      case MidiConductorChange::kTempo: {
        Ptr32 at = InsertTempoEvent(0, c.position, c.tempo, false);
        if (!at) return kMidiNoMemory;
        if (c.hasSmpte) SetCellWord(at + kEventCellSize, 0x80000000u | static_cast<uint32_t>(SmpteFrameTime(c.smpte)));
        break;
      }
      case MidiConductorChange::kTimeSignature:
        if (!AddTimeSignature(0, c.position, c.numerator, c.power, 0, 0, false) && InsFailureFlag()) return kMidiNoMemory;
        break;
      case MidiConductorChange::kKeySignature:
        if (!AddKeySignature(0, c.position, c.key | (c.minor ? kKeyMinorBit : 0), false) && InsFailureFlag())
          return kMidiNoMemory;
        break;
    }
  }
  return 0;
}

// Every imported sequence ends in whole bars behind its last event, as a
// pasted one does: the template's open length would make each box, and the
// root folder over them, hundreds of bars long.  The Launches stay where
// they are (their events begin at bar 1 of the sequence).
void FitImportedLengths(const SequenceFactsTable& known) {
  int32_t root = ImportRootFolder();
  Ptr32 header = GetSeqPtr(root);
  if (!header) return;
  Ptr32 list = SequenceRef(header).Events();
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    int32_t seq = GetLaunchSequence(c);
    if (seq <= 0) continue;
    if (const SequenceFacts* facts = known.Of(seq))
      FitSeqLengthKnown(root, c, kFitInBars, true, *facts);
    else
      FitSeqLength(root, c, kFitInBars, true);
  }
}

// The root folder's length: one 4/4 bar, grown in whole bars over every
// Launch it holds.
void FitRootLength() {
  int32_t root = ImportRootFolder();
  Ptr32 header = GetSeqPtr(root);
  if (!header) return;
  int64_t end = kPositionBar1 + kOneBar;
  Ptr32 list = SequenceRef(header).Events();
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    int32_t seq = GetLaunchSequence(c);
    if (seq <= 0) continue;
    end = std::max<int64_t>(end, int64_t{PositionOfWord(CellWord(c))} + GetSeqLength(seq));
  }
  int64_t length = end - kPositionBar1;
  length = (length + kOneBar - 1) / kOneBar * kOneBar;
  SetSeqLength(header, static_cast<int32_t>(std::min<int64_t>(length, kMaxEventPosition - kPositionBar1)));
}

// The first bar line at or after (`after`: after) a song position.
int64_t BarLineFrom(int64_t position, bool after) {
  int32_t rootStart = SequenceRef(GetSeqPtr(ImportRootFolder())).AbsoluteStart();
  int64_t p = std::clamp<int64_t>(position - rootStart, 0, kMaxEventPosition);
  SignatureState st;
  GetSignatureState(static_cast<int32_t>(p), kSignatureOfRoot, st);
  int64_t bar = st.barLength > 0 ? st.barLength : kOneBar;
  int64_t start = st.start;
  int64_t line = p <= start ? start : start + (p - start) / bar * bar;
  if (line < p || (after && line == p)) line += bar;
  if (st.nextTimeChange > p && st.nextTimeChange < line) line = st.nextTimeChange;
  return line + rootStart;
}

}  // namespace

namespace {

int32_t SongEndCoveringKnown(int32_t folder, bool selectedOnly, const SequenceFactsTable* known) {
  SongPtr song = CurrentSong();
  Ptr32 folderHeader = IsSong(song) ? GetSeqPtr(folder) : 0;
  if (!folderHeader || folderHeader == NullObjectOf(song)) return 0;
  int32_t startOffset = SongHeaderRef(song).StartOffset();
  int64_t folderStart = SequenceRef(folderHeader).AbsoluteStart();
  int64_t lastEvent = -1;  // song positions
  int64_t lastNoteEnd = -1;
  Ptr32 list = SequenceRef(folderHeader).Events();
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (selectedOnly && !IsCellSelected(c)) continue;
    int32_t seq = GetLaunchSequence(c);
    Ptr32 header = seq > 0 ? GetSeqPtr(seq) : 0;
    if (!header || header == NullObjectOf(song) || SequenceRef(header).IsFolder()) continue;
    // An event of the sequence plays at the Launch's position less the
    // song start offset plus its own position.
    int64_t base = folderStart + PositionOfWord(CellWord(c)) - startOffset;
    const int64_t noteEndLimit = kMidiPositionLimit - base;
    // Known facts give the walk's answer while no note ends beyond the
    // limit (the walk passes over those).
    const SequenceFacts* facts = known ? known->Of(seq) : nullptr;
    if (facts && facts->lastNoteEnd < noteEndLimit) {
      if (facts->lastPosition >= 0) lastEvent = std::max(lastEvent, base + facts->lastPosition);
      if (facts->lastNoteEnd >= 0) lastNoteEnd = std::max(lastNoteEnd, base + facts->lastNoteEnd);
      continue;
    }
    // The walk reads the readable cells of the list in place: nothing
    // moves while it runs.
    CellSpan own = ListSpan(SequenceRef(header).Events());
    size_t count = own.end > own.begin ? (own.end - own.begin) / kEventCellSize : 0;
    uint8_t* cells = count ? host::HostPtr(own.begin) : nullptr;
    if (!cells) count = 0;
    auto word = [cells](size_t i) { return EventCellImageRef(cells + i * kEventCellSize).Word(); };
    // One pass over the cells in the sequence's own positions: continuation
    // cells (stray ones at the start, or behind an event) are passed over,
    // a note's length cell is read with its note and passed over too; the
    // Launch's base is added once to the largest found.
    int32_t lastOwn = -1;
    int64_t lastOwnNoteEnd = -1;
    for (size_t i = 0; i < count; ++i) {
      uint32_t first = word(i);
      if (IsContinuationWord(first)) continue;
      if (IsEndWord(first)) break;
      int32_t own = PositionOfWord(first);
      lastOwn = std::max(lastOwn, own);
      if ((StatusOfWord(first) & 0xF0) == 0x90 && i + 1 < count) {
        uint32_t length = word(i + 1);
        if (IsContinuationWord(length)) {
          int64_t end = int64_t{own} + NoteLengthOfCell(length);
          if (end < noteEndLimit) lastOwnNoteEnd = std::max(lastOwnNoteEnd, end);
          ++i;
        }
      }
    }
    if (lastOwn >= 0) lastEvent = std::max(lastEvent, base + lastOwn);
    if (lastOwnNoteEnd >= 0) lastNoteEnd = std::max(lastNoteEnd, base + lastOwnNoteEnd);
  }
  if (lastEvent < 0) return 0;
  int64_t end = BarLineFrom(lastEvent, true);
  if (lastNoteEnd >= 0) end = std::max(end, BarLineFrom(lastNoteEnd, false));
  return static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
}

}  // namespace

int32_t SongEndCovering(int32_t folder, bool selectedOnly) { return SongEndCoveringKnown(folder, selectedOnly, nullptr); }

const char* MidiImportAlert(int result) {
  switch (result) {
    case kMidiNotMidiFile: return "[1][This is not a MIDI File][Exit]";
    case kMidiBadHeader: return "[1][Data Conflict in MIDI File][Exit]";
    case kMidiBadFormat: return "[1][Only format 0 or 1|can be read][Exit]";
    case kMidiSmpteDivision: return "[1][Can't read SMPTE format][Exit]";
    case kMidiNoTracks: return "[1][No tracks found][Exit]";
    default: return "[1][Unknown File Error][Exit]";
  }
}

int ReadMidiFile(const MidiFileImage& image) {
  if (image.result < 0 && image.tracks.empty()) return image.result;
  int result = PutConductor(image);
  if (result < 0) return result;
  int counted = 0;
  int32_t root = ImportRootFolder();
  std::vector<ImportPendingFill> fills;
  SequenceFactsTable known;
  std::array<ChannelPart, 17> parts;  // format 0: the cells of each channel
  if (image.format == 0) {
    if (!image.tracks.empty()) {
      int r = PlaceFormat0(image.tracks.front(), parts, fills);
      if (r < 0 && r != kMidiTooManySeqs) return r;
      if (r == 0 || r == kMidiTooManySeqs) counted = 1;
      result = r == kMidiTooManySeqs ? r : 0;
    }
  } else {
    int32_t track = 1;
    for (const MidiTrackImage& t : image.tracks) {
      int r = PlaceTrackCells(t.cells, t.facts, t.firstPosition, t.channel, t.name, t.instrumentName, track, fills);
      if (r == 1) continue;
      if (r == kMidiNoMemory) return r;
      ++counted;
      ++track;
      if (r == kMidiTooManySeqs) {
        result = r;
        break;
      }
    }
  }
  if (FillPlacedSequences(fills, known) != 0) return kMidiNoMemory;
  if (result == 0 && image.result < 0) result = image.result;
  TransferImportedPrograms(root, &known);
  if (counted > 0 && result == kMidiBadHeader) {
    FormatAlert(1, "[1][Data conflict in MIDI File.|Only % of % tracks accepted][Ok]", counted, image.declaredTracks);
    result = 0;
  } else if (counted == 0 && result != kMidiBadHeader && result != 1) {
    result = kMidiNoTracks;
  }
  if (result < 0 && result != kMidiTooManySeqs) return result;
  FitImportedLengths(known);
  FitRootLength();
  // Play and export stop at the song end: it lies behind the whole file
  // (the root folder's length follows it).
  SetImportedSongEnd(std::max(SongHeaderRef(CurrentSong()).End(), SongEndCoveringKnown(root, false, &known)));
  if (image.textsImported) RemeasureImportedTexts();
  return result;
}

int BuildSongFromMidiBytes(Handle* out, const uint8_t* bytes, int64_t size) {
  if (out) *out = 0;
  SongPtr previous = CurrentSong();
  uint16_t fillIndex = FillIndex();
  RunningStatusAnswer answer = RunningStatusAnswer::kUnasked;
  MidiReaderHooks hooks;
  hooks.dataConflict = &ShowDataConflict;
  hooks.askRunningStatus = &AskRunningStatus;
  MidiFileImage image;
  ReadMidiFileImage(bytes, size, answer, hooks, image);
  if (image.tooManyTracks)
    Alert(1, "[1][Warning!|This MIDI File contains more than 2000 tracks. Only the first 2000 tracks will be read.][OK]");
  Handle h = NewHandle(4);
  if (!h) return -1;
  if (out) *out = h;
  // The block holds twice the file, at least the cells read plus room for
  // the new song itself, so that retries stay rare.
  uint64_t cellBytes = 0;
  for (const MidiTrackImage& t : image.tracks) cellBytes += t.cells.size();
  uint64_t memory = std::max<uint64_t>({uint64_t(std::max<int64_t>(size, 0)) * 2, kMinImportMemory,
                                        cellBytes + cellBytes / 8 + image.conductor.size() * 24 + 65536});
  auto fail = [&](const char* alert) {
    SetCurrentSong(previous);
    DisposeHandle(h);
    if (out) *out = 0;
    SetFillIndex(fillIndex);
    Alert(1, alert);
    return 1;
  };
  // A file the reader refused without a track: ReadMidiFile answers the
  // reader's result at once.
  bool refusedOutright = image.result < 0 && image.tracks.empty();
  for (;;) {
    if (memory > kMaxImportMemory) return fail("[1][Not enough memory|to create Song!][Abort]");
    int result;
    {
      QuietAlertScope quiet;
      SetFillIndex(fillIndex);
      HUnlock(h);
      uint32_t size32 = static_cast<uint32_t>(memory);
      if (FreeMemory() < size32 + kMemoryReserve) return fail("[1][Not enough memory|to create Song!][Abort]");
      SetHandleSize(h, size32);
      if (MemError() || GetHandleSize(h) != size32) return fail("[1][Not enough memory|to create Song!][Abort]");
      HLock(h);
      if (refusedOutright) {
        // ReadMidiFile would refuse it before touching the song: no song is
        // built for it.
        result = image.result;
      } else {
        Ptr32 block = HandleData(h);
        // The song's own areas are cleared by NewSong as it builds them.
        std::memset(host::HostPtr(block), 0, std::min<uint32_t>(size32, 64 * 1024));
        SongHeaderRef(block).SetBlockEnd(block + size32 - kBlockEndGap);
        SetCurrentSong(block);
        SetInsFailureFlag(0);
        InitNewSongInBlock();
        result = IsSong(block) ? ReadMidiFile(image) : kMidiNoMemory;
      }
      SetFillIndex(fillIndex);
    }
    if (result >= 0) return 0;
    if (result == kMidiTooManySeqs) {
      Alert(1, "[1][Too many sequences. Not all sequences are read.][OK]");
      return 0;
    }
    if (result == kMidiNoMemory) {
      memory *= 2;
      continue;
    }
    return fail(MidiImportAlert(result));
  }
}

int BuildSongFromMidiFile(Handle* out, Handle data) {
  if (out) *out = 0;
  if (!IsValidHandle(data)) return -1;
  uint8_t state = GetHandleState(data);
  HLock(data);
  int result = BuildSongFromMidiBytes(out, HandleBytes(data), GetHandleSize(data));
  HSetState(data, state);
  return result;
}

int ImportMidiFile(Document* document, uint32_t fileBytes) {
  if (!document || !IsValidHandle(document->songHandle)) return 0;
  Handle file = document->songHandle;
  uint32_t size = std::min(GetHandleSize(file), fileBytes);
  const uint8_t* bytes = size >= 2 ? HandleBytes(file) : nullptr;
  if (!bytes) return 0;
  if (size < 4 || std::memcmp(bytes, "MThd", 4) != 0) {
    if ((bytes[0] | bytes[1] << 8) == 0x9E3B) {
      Alert(1, "[1][Can't import Scorrel SL songs|into ^P.][Cancel]");
      return 1;
    }
    return 0;
  }
  Handle song = 0;
  uint8_t state = GetHandleState(file);
  HLock(file);
  int built = BuildSongFromMidiBytes(&song, HandleBytes(file), size);
  HSetState(file, state);
  if (built != 0 || !song) return 1;
  DisposeHandle(file);
  document->songHandle = song;
  SetUniqueDocumentName(document, std::string("From ") + document->name, true);
  SetWindowMenuEntry(document);
  SetDocumentField(document->folder, "");
  return 0;
}

int ImportMidiFile() { return ImportMidiFile(ActiveDocument()); }

Handle ConvertMidiFileToSongImage(Handle file) {
  SongPtr previous = CurrentSong();
  Handle song = 0;
  int result = BuildSongFromMidiFile(&song, file);
  SetCurrentSong(previous);
  if (result != 0) return 0;
  return song;
}

}  // namespace orvandel
