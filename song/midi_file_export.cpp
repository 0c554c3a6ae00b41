/*
 * Builds a standard MIDI file from the current song in memory and writes it to disk. The builder
 * picks the sources: one sequence, the selected objects of a folder, or all of them. FileWriter
 * collects the events of each chunk, sorts them and passes them to a ChunkEncoder, which turns
 * positions into delta times and cells into MIDI bytes. Chunks without events are dropped, so the
 * track count and format are filled into the file header last. A file tick is 512 units of song
 * time.
 */
#include "song/midi_file_export.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "song/environment_object.h"
#include "song/event_cells.h"
#include "song/event_text.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/midi_file_services.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/time_conversion.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {

constexpr int64_t kExportLimit = 0x7F000000;
constexpr int kMaxFolderDepth = 32;

// One event of a chunk: its first-cell word and data and, for the kinds
// that have them, its continuation cells (a copy).
struct ExportEvent {
  int64_t position = 0;  // song time, low byte clear
  uint8_t status = 0;
  uint16_t data = 0;
  int rank = 2;          // order at one position: conductor events, program changes, note-offs, the rest
  std::vector<uint8_t> more;  // continuation cells
};

// A plain chunk leaves out tempo and signatures, a conductor chunk holds nothing else, and a
// single chunk holds both kinds together.
enum class ChunkKind { kPlain, kConductor, kSingle };

uint8_t Data1(uint16_t d) { return static_cast<uint8_t>((d >> 8) & 0x7F); }
// Keeps the top bit, unlike Data1, so values can exceed 127; the code that writes MIDI data bytes
// masks it. For the word 0x3C64, Data1 gives 60 and Data2 gives 100.
uint8_t Data2(uint16_t d) { return static_cast<uint8_t>(d & 0xFF); }

// The events of a list (bounded by its span) in song time.
void CollectEvents(Ptr32 list, int64_t offset, int64_t exportEnd, std::vector<ExportEvent>& out, bool notes) {
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    ExportEvent e;
    e.position = int64_t{PositionOfWord(CellWord(c))} + offset;
    e.status = CellStatus(c);
    e.data = CellData(c);
    if (e.position >= exportEnd || e.position < 0) continue;
    Ptr32 next = NextEvent(span, c);
    // The cells between this event and the next one are its continuations. They are copied, so
    // encoding does not go back to the list.
    for (Ptr32 k = c + kEventCellSize; k < next; k += kEventCellSize) {
      const uint8_t* p = host::HostPtr(k);
      e.more.insert(e.more.end(), p, p + kEventCellSize);
    }
    uint8_t kind = e.status & 0xF0;
    if (kind == 0xC0) e.rank = 0;
    // A song note is one event with a length, but MIDI needs two, so it is split into a note-on
    // and a note-off. The off has the lower rank: where one note ends as another of the same pitch
    // starts, the off is written first and does not cut the new note.
    if (notes && kind == 0x90 && Data2(e.data) > 0 && e.more.size() >= kEventCellSize) {
      uint32_t lengthWord = EventCellConstImageRef(e.more.data()).Word();
      uint8_t release = static_cast<uint8_t>(lengthWord);
      if (release == kSkippedNoteMark) continue;
      int64_t end = e.position + NoteLengthOfCell(lengthWord);
      // A note that rings past the end is cut one 256 step before it. With the end at 100096, a
      // note at 98304 with length 2048 would stop at 100352 and gets its off at 99840 instead.
      if (end >= exportEnd) end = exportEnd - 256;
      ExportEvent off;
      off.position = std::max(end, e.position);
      off.rank = 1;
      // A release below 128 becomes a true note-off with that velocity: status 0x93 gives 0x83.
      // Otherwise the off is a note-on with velocity 0, which keeps the status byte and so lets
      // running status go on.
      if (release < 128) {
        off.status = static_cast<uint8_t>(0x80 | (e.status & 0x0F));
        off.data = static_cast<uint16_t>(Data1(e.data) << 8 | release);
      } else {
        off.status = e.status;
        off.data = static_cast<uint16_t>(Data1(e.data) << 8);
      }
      e.more.clear();
      out.push_back(std::move(e));
      out.push_back(std::move(off));
      continue;
    }
    out.push_back(std::move(e));
  }
}

// Encodes the body of one chunk. Advance leaves a delta pending and the next write uses it up and
// sets it to 0, so several metas written for one event share its time. Events must come in sorted
// order, since each delta is taken from the event before.
class ChunkEncoder {
 public:
  ChunkEncoder(ChunkKind kind, int channel, int64_t startReference)
      : kind_(kind), channel_(channel), reference_(startReference) {}

  std::vector<uint8_t>& bytes() { return out_; }
  int written() const { return written_; }

  void Meta(uint8_t type, const std::vector<uint8_t>& data) {
    WriteMidiVarLen(out_, pendingDelta_);
    pendingDelta_ = 0;
    out_.push_back(0xFF);
    out_.push_back(type);
    WriteMidiVarLen(out_, static_cast<uint32_t>(data.size()));
    out_.insert(out_.end(), data.begin(), data.end());
    // Running status does not carry over a meta event, so the next channel event has to write its
    // status byte again.
    running_ = -1;
    ++written_;
  }

  // Moves the delta reference to the event (true when it is written at
  // all: the caller then writes it with the delta left pending).
  void Advance(int64_t position) {
    // Counts in half ticks. The first odd count is rounded down and remembered in carry_, the next
    // odd one is rounded up, so the halves do not add up to drift. Two steps of 768 units are 3
    // halves each: the first gives 1 tick, the second 2, together the exact 3.
    int64_t units = (position - reference_) >> 8;
    if (units & 1) {
      if (carry_) {
        ++units;
        carry_ = false;
      } else {
        carry_ = true;
      }
    }
    int64_t delta = units >> 1;
    // An event before the reference gets delta 0 and leaves the reference alone, so the events
    // after it keep their time.
    if (delta < 0) {
      pendingDelta_ = 0;
      return;
    }
    reference_ = position;
    pendingDelta_ = static_cast<uint32_t>(std::min<int64_t>(delta, 0x0FFFFFFF));
  }

  void Event(const ExportEvent& e, const SongPtr song) {
    uint8_t kind = e.status & 0xF0;
    bool conductorEvents = kind_ != ChunkKind::kPlain;
    // The first continuation cell holds the SMPTE time and the second the tempo; the size test
    // makes sure both are there to be read.
    if (conductorEvents && kind == 0x60 && Data1(e.data) == 0x7F && e.more.size() >= 2 * kEventCellSize) {
      Advance(e.position);
      int32_t tempo = static_cast<int32_t>(EventCellConstImageRef(e.more.data()).Next().Word() & 0x7FFFFFFF);
      if (tempo <= 0) return;
      // Only the first tempo event of a chunk writes the SMPTE offset.
      if (!tempoSeen_) {
        tempoSeen_ = true;
        SmpteTime t;
        int format = SongHeaderRef(song).SmpteFormat();
        SplitSmpte(static_cast<int32_t>(EventCellConstImageRef(e.more.data()).Word() & 0x7FFFFFFF), format, &t);
        // Formats 4 and 5 map to rates 2 and 3, lower ones keep their number. The rate goes above
        // the five hour bits: hour 1 at rate 3 gives 0x61.
        int rate = format >= 4 ? format - 2 : std::min(format, 3);
        Meta(0x54, {static_cast<uint8_t>((std::clamp<int>(t.hours, 0, 23)) | rate << 5),
                    static_cast<uint8_t>(std::clamp<int>(t.minutes, 0, 59)),
                    static_cast<uint8_t>(std::clamp<int>(t.seconds, 0, 59)),
                    static_cast<uint8_t>(std::clamp<int>(t.frames, 0, 29)),
                    static_cast<uint8_t>(std::clamp<int>(t.subFrames, 0, 79))});
      }
      // The tempo is in ten-thousandths of a beat per minute, the file wants microseconds per
      // quarter note. 120 bpm is 1200000 and gives 500000. Adding half the divisor rounds to
      // nearest, and the clamp keeps the result in the three bytes of the meta.
      int64_t micros = (int64_t{600'000'000'000} + tempo / 2) / tempo;
      micros = std::clamp<int64_t>(micros, 1, 0xFFFFFF);
      Meta(0x51, {static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)});
      return;
    }
    // Statuses 0x10 and 0x20 are read as signatures only for events that came from the signature
    // list; the caller sets the flag before each event.
    if (conductorEvents && kind == 0x10 && fromSignatures_) {
      Advance(e.position);
      // The second byte is the denominator as a power of two: data 0x0302 writes 3 and 2, which is
      // 3/4.
      Meta(0x58, {static_cast<uint8_t>(Data1(e.data) & 0x3F), static_cast<uint8_t>(Data2(e.data) & 7), 24, 8});
      return;
    }
    if (conductorEvents && kind == 0x20 && fromSignatures_) {
      Advance(e.position);
      // The low four bits count from seven flats, so 7 means no accidentals, and bit 4 marks
      // minor. A first data byte of 0x14 gives -3 and 1: three flats, C minor.
      Meta(0x59, {static_cast<uint8_t>((Data1(e.data) & 0x0F) - 7), static_cast<uint8_t>((Data1(e.data) >> 4) & 1)});
      return;
    }
    if (kind_ == ChunkKind::kConductor) return;
    if (kind == 0x70 && (Data1(e.data) == 60 || Data1(e.data) == 61)) {
      if (e.more.size() < 3 * kEventCellSize) return;
      char text[128];
      size_t cells = e.more.size() / kEventCellSize;
      // The text starts after three leading cells; an event without text beyond them writes
      // nothing.
      int n = cells > 3 ? DecodeTextCells(e.more.data() + 3 * kEventCellSize, cells - 3, text, sizeof text) : 0;
      if (n <= 0) return;
      Advance(e.position);
      Meta(Data1(e.data) == 61 ? 0x05 : 0x01, std::vector<uint8_t>(text, text + n));
      return;
    }
    if (kind >= 0x80 && kind <= 0xE0) {
      // The channel of the instrument, when it has one, replaces the channel stored in the event.
      uint8_t status = channel_ >= 0 ? static_cast<uint8_t>(kind | channel_) : e.status;
      Advance(e.position);
      WriteMidiVarLen(out_, pendingDelta_);
      bool oneByte = kind == 0xC0 || kind == 0xD0;
      // The status byte is left out when it repeats the last one. Program changes and channel
      // pressure repeat it anyway unless their delta is 0.
      if (status != running_ || (oneByte && pendingDelta_ != 0)) out_.push_back(status);
      running_ = status;
      if (kind == 0xC0) {
        out_.push_back(static_cast<uint8_t>(Data2(e.data) & 0x7F));
      } else if (kind == 0xD0) {
        out_.push_back(static_cast<uint8_t>(Data2(e.data) & 0x7F));
      } else {
        out_.push_back(Data1(e.data));
        out_.push_back(static_cast<uint8_t>(Data2(e.data) & 0x7F));
      }
      pendingDelta_ = 0;
      ++written_;
      return;
    }
    if (e.status == 0xF0) {
      std::vector<uint8_t> body = {Data1(e.data), static_cast<uint8_t>(Data2(e.data) & 0x7F)};
      for (size_t k = 0; k + kEventCellSize <= e.more.size(); k += kEventCellSize) {
        const uint8_t* c = &e.more[k];
        // A cell whose sixth byte has the top bit set is partly filled, and the low three bits of
        // that byte give the count: 0x83 means three bytes. Other cells give six.
        int n = (c[5] & 0x80) ? (c[5] & 7) : 6;
        n = std::min(n, 6);
        for (int i = 0; i < n; ++i) body.push_back(static_cast<uint8_t>(c[i] & 0x7F));
      }
      Advance(e.position);
      WriteMidiVarLen(out_, pendingDelta_);
      pendingDelta_ = 0;
      out_.push_back(0xF0);
      // The length also counts the closing 0xF7: a body of 10 bytes is announced as 11.
      WriteMidiVarLen(out_, static_cast<uint32_t>(body.size() + 1));
      out_.insert(out_.end(), body.begin(), body.end());
      out_.push_back(0xF7);
      running_ = -1;
      ++written_;
    }
  }

  void SetFromSignatures(bool v) { fromSignatures_ = v; }

 private:
  ChunkKind kind_;
  int channel_;
  std::vector<uint8_t> out_;
  int64_t reference_;
  bool carry_ = false;
  uint32_t pendingDelta_ = 0;
  int running_ = -1;
  int written_ = 0;
  bool tempoSeen_ = false;
  bool fromSignatures_ = false;
};

// One event list of a chunk. The offset moves its events into song time; `notes` splits notes into
// on and off and keeps normal ranks, while lists without it lead at their position.
struct ChunkSource {
  Ptr32 list = 0;
  int64_t offset = 0;
  bool notes = false;
  bool signatures = false;
};

class FileWriter {
 public:
  FileWriter(SongPtr song, int64_t startReference) : song_(song), startReference_(startReference) {
    int64_t end = SongHeaderRef(song).End();
    // The lower bound keeps at least one 256 step after bar 1, even when the song's end lies
    // before it.
    exportEnd_ = std::clamp<int64_t>(end, kPositionBar1 + 256, kExportLimit);
  }

  int tracks() const { return tracks_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

  void Chunk(ChunkKind kind, const std::vector<ChunkSource>& sources, int32_t sequence, int32_t instrument) {
    std::vector<ExportEvent> events;
    std::vector<bool> fromSignatures;
    for (const ChunkSource& s : sources) {
      size_t from = events.size();
      CollectEvents(s.list, s.offset, exportEnd_, events, s.notes);
      // Tempo and signatures lead at their position, so that a player knows
      // them before the notes there.
      if (!s.notes)
        for (size_t i = from; i < events.size(); ++i) events[i].rank = -1;
      fromSignatures.resize(events.size(), s.signatures);
    }
    // Sorts indices and not the events, so that fromSignatures still matches events by index. The
    // stable sort keeps list order for equal position and rank.
    std::vector<size_t> order(events.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Events before the start of the file are written at its start: there
    // they keep the order of their ranks, so the tempo still leads.
    auto at = [&](size_t i) { return std::max(events[i].position, startReference_); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      if (at(a) != at(b)) return at(a) < at(b);
      return events[a].rank < events[b].rank;
    });
    int channel = -1;
    Ptr32 object = instrument > 0 ? GetSongItem(song_, kEnvObjectList, instrument) : 0;
    if (object && object != NullObjectOf(song_)) {
      uint8_t type = EnvObjectRef(object).Type();
      int8_t ch = InstrumentPartRef(object).Channel();
      // Other object types, or a negative channel, leave the events on their own channels; the
      // object's name is still written.
      if ((type == 0 || type == 5) && ch >= 0) channel = ch & 0x0F;
    } else {
      object = 0;
    }
    ChunkEncoder enc(kind, channel, startReference_);
    if (kind != ChunkKind::kConductor && sequence > 0) {
      if (channel >= 0) enc.Meta(0x20, {static_cast<uint8_t>(channel)});
      std::string name = SeqName(GetSeqPtr(sequence));
      // The first character of the name is skipped. These calls write straight into the bytes and
      // do not count as events.
      if (name.size() > 1) WriteMidiTextMeta(enc.bytes(), 0, name.substr(1), 0x03, 32);
      if (object) {
        std::string display = ExportObjectDisplayName(instrument);
        if (display.size() > 1) WriteMidiTextMeta(enc.bytes(), 0, display.substr(1), 0x04, 32);
      }
    }
    // Taken after the channel prefix, because Meta counts that as written too.
    int before = enc.written();
    for (size_t i : order) {
      enc.SetFromSignatures(fromSignatures[i]);
      enc.Event(events[i], song_);
    }
    // A chunk is written only when it holds an event beyond its names.
    if (enc.written() == before) return;
    std::vector<uint8_t>& body = enc.bytes();
    // The end-of-track meta with delta 0 is part of the chunk length computed below.
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    const char* tag = "MTrk";
    bytes_.insert(bytes_.end(), tag, tag + 4);
    uint32_t n = static_cast<uint32_t>(body.size());
    bytes_.insert(bytes_.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                 static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    ++tracks_;
  }

  // A folder's Launches: their sequences, each once, sub-folders whole.
  void Folder(int32_t folder, int64_t offset, bool all, int depth) {
    if (depth > kMaxFolderDepth) return;
    Ptr32 header = GetSeqPtr(folder);
    if (!header) return;
    int32_t startOffset = SongHeaderRef(song_).StartOffset();
    // The Launches by track, in list order on each track.
    struct Item {
      int32_t track, sequence, instrument;
      int64_t offset;
      bool folder;
    };
    std::vector<Item> items;
    Ptr32 list = SequenceRef(header).Events();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      int32_t seq = GetLaunchSequence(c);
      if (seq <= 0 || (!all && !IsCellSelected(c))) continue;
      LaunchRef launch(c);
      // Launch positions are relative to their folder, so the folder's own offset is added at each
      // level.
      int64_t o = int64_t{PositionOfWord(CellWord(c))} + offset - startOffset;
      items.push_back({launch.Track(), seq, launch.Instrument(), o, IsFolder(seq) != 0});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.track < b.track; });
    for (const Item& it : items) {
      // The set covers the whole file. A sequence launched on tracks 1 and 3 of a folder is
      // exported once, with the position and instrument from track 1. It also ends folders that
      // contain each other.
      if (!visited_.insert(it.sequence).second) continue;
      if (it.folder) {
        Folder(it.sequence, it.offset, true, depth + 1);
        continue;
      }
      Chunk(ChunkKind::kPlain, {{SequenceRef(GetSeqPtr(it.sequence)).Events(), it.offset, true, false}}, it.sequence,
            it.instrument);
    }
  }

  std::vector<ChunkSource> ConductorSources() {
    std::vector<ChunkSource> s;
    Ptr32 tempo = ListItemEvents(song_, kTempoList, 0);
    Ptr32 sigs = ListItemEvents(song_, kSignatureList, 0);
    if (tempo) s.push_back({tempo, 0, false, false});
    if (sigs) s.push_back({sigs, 0, false, true});
    return s;
  }

 private:
  SongPtr song_;
  int64_t startReference_;
  int64_t exportEnd_;
  int tracks_ = 0;
  std::vector<uint8_t> bytes_;
  std::set<int32_t> visited_;
};

}  // namespace

// Writes seven bits per byte, highest group first, with the top bit set on all but the last byte:
// 200 becomes 0x81 0x48. The groups are found lowest first and so go through a buffer, where four
// suffice because the value is cut to 28 bits.
void WriteMidiVarLen(std::vector<uint8_t>& out, uint32_t value) {
  value &= 0x0FFFFFFF;
  uint8_t buffer[4];
  int n = 0;
  buffer[n++] = static_cast<uint8_t>(value & 0x7F);
  while (value >>= 7) buffer[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (n) out.push_back(buffer[--n]);
}

void WriteMidiTextMeta(std::vector<uint8_t>& out, uint32_t delta, const std::string& text, uint8_t type, int size) {
  if (text.empty() || size < 2) return;
  // `size` is one more than the bytes kept: 32 allows 31.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  WriteMidiVarLen(out, delta);
  out.push_back(0xFF);
  out.push_back(type);
  WriteMidiVarLen(out, static_cast<uint32_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<uint8_t> BuildMidiFileBytes(int& tracks) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) {
    tracks = 0;
    // A bare header with no tracks and 480 ticks per quarter note.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0x01, 0xE0};
  }
  return BuildMidiFileBytes(tracks, SongHeaderRef(song).RootFolder(), kPositionBar1);
}

int64_t MidiExportTimeOffset(int32_t source) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  int32_t root = SongHeaderRef(song).RootFolder();
  Ptr32 header = GetSeqPtr(source);
  Ptr32 rootHeader = GetSeqPtr(root);
  if (source == root || !header || !rootHeader) return 0;
  // Widened before subtracting, so the difference cannot overflow 32 bits. The root itself and
  // missing sequences return 0 above.
  return int64_t{SequenceRef(header).AbsoluteStart()} - SequenceRef(rootHeader).AbsoluteStart() -
         SongHeaderRef(song).StartOffset();
}

std::vector<uint8_t> BuildMidiFileBytes(int& tracks, int32_t source, int32_t startReference) {
  tracks = 0;
  SongPtr song = CurrentSong();
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0x01, 0xE0};
  if (!IsSong(song)) return file;
  Ptr32 sourceHeader = GetSeqPtr(source);
  if (!sourceHeader) return file;
  FileWriter writer(song, startReference);
  int64_t offset = MidiExportTimeOffset(source);
  if (!IsFolder(source)) {
    // A sequence shown in an editor: the conductor, then the sequence whole.
    writer.Chunk(ChunkKind::kConductor, writer.ConductorSources(), 0, 0);
    writer.Chunk(ChunkKind::kPlain, {{SequenceRef(sourceHeader).Events(), offset, true, false}}, source,
                 SequenceRef(sourceHeader).Instrument());
  } else {
    // The selected objects, or every object when none is selected.
    Ptr32 list = SequenceRef(sourceHeader).Events();
    CellSpan span = ListSpan(list);
    int selected = 0;
    Ptr32 only = 0;
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (IsCellSelected(c)) {
        ++selected;
        only = c;
      }
    }
    int32_t startOffset = SongHeaderRef(song).StartOffset();
    // One selected launch of a plain sequence goes into a single chunk with tempo and signatures,
    // unless the preference forbids it. The count is tested first, so `only` is set when it is
    // read.
    bool single = selected == 1 && !Preferences().ExportNoSingleLaunch() &&
                  GetLaunchSequence(only) > 0 && !IsFolder(GetLaunchSequence(only));
    if (single) {
      int32_t seq = GetLaunchSequence(only);
      int64_t at = int64_t{PositionOfWord(CellWord(only))} + offset - startOffset;
      std::vector<ChunkSource> sources = writer.ConductorSources();
      sources.insert(sources.begin(), {SequenceRef(GetSeqPtr(seq)).Events(), at, true, false});
      writer.Chunk(ChunkKind::kSingle, sources, seq, LaunchRef(only).Instrument());
    } else {
      writer.Chunk(ChunkKind::kConductor, writer.ConductorSources(), 0, 0);
      writer.Folder(source, offset, selected == 0, 0);
    }
  }
  tracks = writer.tracks();
  file[8] = 0;
  // Format 1 needs more than one track; a single chunk makes a format 0 file.
  file[9] = tracks > 1 ? 1 : 0;
  file[10] = static_cast<uint8_t>(tracks >> 8);
  file[11] = static_cast<uint8_t>(tracks);
  file.insert(file.end(), writer.bytes().begin(), writer.bytes().end());
  return file;
}

int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  host::HANDLE file = host::CreateReplacementFile(path.c_str());
  if (file == host::INVALID_HANDLE_VALUE) return static_cast<int>(host::GetLastError());
  int error = 0;
  host::DWORD written = 0;
  if (!bytes.empty() && (!host::WriteFile(file, bytes.data(), static_cast<host::DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size())) {
    // The error is read before the handle is closed, since closing may change it. A short write
    // can leave no error code, and then a write fault is reported so that the result is not 0.
    error = static_cast<int>(host::GetLastError());
    if (error == 0) error = static_cast<int>(host::ERROR_WRITE_FAULT);
  }
  // The file at the path is replaced only here, after a complete write; a failure before this
  // leaves it as it was.
  if (error == 0 && !host::CommitReplacementFile(file)) error = static_cast<int>(host::GetLastError());
  host::CloseHandle(file);  // removes the temporary when it did not go in place
  return error;
}

int ExportSongToMidiFile(const std::string& path) {
  int tracks = 0;
  std::vector<uint8_t> bytes = BuildMidiFileBytes(tracks);
  if (tracks == 0) {
    Alert(1, "[1][No tracks or no Events found!][Cancel]");
    // Returns before any file is created, so an existing file at the path stays.
    return kExportNothing;
  }
  return WriteFileReplacing(path, bytes);
}

}  // namespace orvandel
