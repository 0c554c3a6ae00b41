#include "song/midi_file_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "song/event_cells.h"
#include "song/event_text.h"

namespace orvandel {

namespace {

constexpr uint32_t kPendingLengthWord = 0x80000081u;
constexpr int kMaxMetaText = 254;
constexpr size_t kMaxNameChars = 31;
constexpr size_t kMaxInstrumentNameChars = 30;
// Ticks beyond this are summed no further: every later event is dropped
// anyway, and the sum can never overflow.
constexpr int64_t kTickCeiling = int64_t{1} << 40;
// The room channel events are written into is made in steps of this many
// bytes (a step is cleared once, while it is still in the cache).
constexpr size_t kRoomStep = 16 * 1024;

// A bounded cursor over the bytes of one chunk.  `end` is the chunk's end
// or the file's end, whichever comes first; reading past it fails.
class ChunkCursor {
 public:
  ChunkCursor(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}
  int64_t Left() const { return end_ - p_; }
  bool Byte(uint8_t& b) {
    if (p_ >= end_) return false;
    b = *p_++;
    return true;
  }
  bool Peek(uint8_t& b) const {
    if (p_ >= end_) return false;
    b = *p_;
    return true;
  }
  // A variable-length quantity of at most four bytes (28 bits).
  bool VarLen(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // `n` bytes in place; fails (moving nothing) when fewer are left.
  bool Take(uint32_t n, const uint8_t*& data) {
    if (int64_t{n} > Left()) return false;
    data = p_;
    p_ += n;
    return true;
  }
  void SkipToEnd() { p_ = end_; }
  // The next byte's address, and a move to a later address within the
  // chunk (for a reader that decodes from its own copy of the address).
  const uint8_t* At() const { return p_; }
  void MoveTo(const uint8_t* at) { p_ = at; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

static_assert(std::endian::native == std::endian::little, "cells are written in host byte order");

void PutCell(std::vector<uint8_t>& cells, uint32_t word, uint16_t data) {
  size_t n = cells.size();
  cells.resize(n + kEventCellSize);
  uint8_t* c = cells.data() + n;
  std::memcpy(c, &word, 4);  // cells are little-endian, as is the host
  std::memcpy(c + 4, &data, 2);
}

uint32_t WordAt(const uint8_t* c) {
  return uint32_t{c[0]} | uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | uint32_t{c[3]} << 24;
}
uint16_t DataAt(const uint8_t* c) { return static_cast<uint16_t>(c[4] | c[5] << 8); }
void SetWordAt(uint8_t* c, uint32_t w) { std::memcpy(c, &w, 4); }  // little-endian, as is the host

// The notes of each channel and key still waiting for their note-off, as
// one chain per key through the notes' own entries: a note-off gives every
// waiting note of its key its length at once, whatever their number.  The
// entries of a chain a note-off ended are taken again by later notes, so
// that the entries stay as few as the notes waiting at one time.
class NoteOffPairing {
 public:
  NoteOffPairing() { heads_.fill(-1); }

  // The note-on at cell `index`, at `position` (its pending length cell
  // behind it).
  void Note(size_t slot, size_t index, int32_t position) {
    int32_t k = free_;
    if (k >= 0) {
      free_ = notes_[static_cast<size_t>(k)].next;
      notes_[static_cast<size_t>(k)] = {index, position, heads_[slot]};
    } else {
      k = NewEntry({index, position, heads_[slot]});
    }
    heads_[slot] = k;
  }

  // A note-off of `slot` at `offPosition`: the waiting notes get their
  // lengths (at least one position tick) and the release velocity.
  void Off(uint8_t* cells, size_t slot, int32_t offPosition, uint8_t release) {
    int32_t head = heads_[slot];
    if (head < 0) return;
    int32_t last = head;
    for (int32_t k = head; k >= 0; k = notes_[static_cast<size_t>(k)].next) {
      const Waiting& w = notes_[static_cast<size_t>(k)];
      int32_t length = offPosition - w.position;
      if (length < 256) length = 256;
      SetWordAt(cells + (w.index + 1) * kEventCellSize, MakeNoteLengthCell(length, release));
      last = k;
    }
    notes_[static_cast<size_t>(last)].next = free_;
    free_ = head;
    heads_[slot] = -1;
  }

  // Notes that never got a note-off last to `endPosition`.
  void Finish(uint8_t* cells, int64_t endPosition) {
    for (int32_t head : heads_) {
      for (int32_t k = head; k >= 0; k = notes_[static_cast<size_t>(k)].next) {
        const Waiting& w = notes_[static_cast<size_t>(k)];
        uint8_t* nc = cells + w.index * kEventCellSize;
        int64_t length = (endPosition - w.position) & ~int64_t{0xFF};
        if (length <= 0x3B00) length = 0x3C00;
        SetWordAt(nc + kEventCellSize,
                  MakeNoteLengthCell(static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)), kNoReleaseVelocity));
        nc[kEventCellSize + 4] = 0;
        nc[kEventCellSize + 5] = 0;
      }
    }
    heads_.fill(-1);
    notes_.clear();
    free_ = -1;
  }

 private:
  struct Waiting {
    size_t index;
    int32_t position;  // the note's position (its word without the status)
    int32_t next;      // the note of the same key that waited before, -1 none
  };
  // Out of line: rare once the entries are as many as the notes waiting.
  [[gnu::noinline]] int32_t NewEntry(const Waiting& w) {
    notes_.push_back(w);
    return static_cast<int32_t>(notes_.size() - 1);
  }

  std::array<int32_t, 16 * 128> heads_;
  std::vector<Waiting> notes_;
  int32_t free_ = -1;  // the first entry no note holds, -1 none
};

// The position of a track's time in ticks, kept as the quotient and
// remainder of MidiTickPosition's division and moved on by sums, so that
// the reader divides only for deltas of many ticks.
class MidiReaderTickClock {
 public:
  explicit MidiReaderTickClock(int division)
      : twoDivision_(int64_t{division} * 2),
        stepQuotient_(1920 / twoDivision_),
        stepRemainder_(1920 % twoDivision_),
        remainder_(division) {}

  int64_t Position() const {
    int64_t units = quotient_ + 38400;
    return units >= (kMidiPositionLimit >> 8) ? kMidiPositionLimit : units << 8;
  }

  // The time moves on by `delta` ticks; ticks beyond the ceiling are not
  // counted.
  void Advance(uint32_t delta) {
    if (ticks_ + delta >= kTickCeiling) {
      ticks_ = kTickCeiling;
      int64_t n = ticks_ * 1920 + twoDivision_ / 2;
      quotient_ = n / twoDivision_;
      remainder_ = n % twoDivision_;
      return;
    }
    ticks_ += delta;
    quotient_ += int64_t{delta} * stepQuotient_;
    remainder_ += int64_t{delta} * stepRemainder_;
    if (remainder_ >= twoDivision_) {
      if (remainder_ < 2 * twoDivision_) {
        ++quotient_;
        remainder_ -= twoDivision_;
      } else {
        quotient_ += remainder_ / twoDivision_;
        remainder_ %= twoDivision_;
      }
    }
  }

 private:
  int64_t twoDivision_;
  int64_t stepQuotient_;
  int64_t stepRemainder_;
  int64_t ticks_ = 0;
  int64_t quotient_ = 0;   // (ticks x 1920 + division) / (2 x division)
  int64_t remainder_ = 0;  // and what is left of it
};

// A meta text as a C string: up to `max` bytes, ending at a zero byte.
std::string MetaText(const uint8_t* data, uint32_t length, size_t max) {
  size_t n = std::min<size_t>(length, max);
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, n));
  if (zero) n = static_cast<size_t>(zero - data);
  return std::string(reinterpret_cast<const char*>(data), n);
}

// The four header cells of a text (or lyric) event and its packed text.
void PutTextEvent(std::vector<uint8_t>& cells, int32_t position, bool lyric, const uint8_t* codes, int count) {
  PutCell(cells, (static_cast<uint32_t>(position) & 0x7FFFFF00u) | 0x70u, static_cast<uint16_t>((lyric ? 61 : 60) << 8));
  PutCell(cells, 0x80000000u, static_cast<uint16_t>(lyric ? -100 : 72));
  PutCell(cells, lyric ? 0x81000000u : 0x80000000u, 0);
  PutCell(cells, 0x80000000u, 0);
  AppendTextCells(cells, codes, count);
}

class TrackReader {
 public:
  TrackReader(MidiFileImage& file, MidiTrackImage& track, int number, int division, RunningStatusAnswer& answer,
              const MidiReaderHooks& hooks)
      : file_(file),
        track_(track),
        number_(number),
        answer_(answer),
        hooks_(hooks),
        clock_(division),
        position_(clock_.Position()) {}

  // Reads the events of a chunk; `truncated` when the chunk's declared
  // length runs past the file.
  void Read(ChunkCursor cursor, bool truncated) {
    cur_ = &cursor;
    bool ended = false;
    while (!ended && cursor.Left() > 0) {
      ChannelRun();
      if (cursor.Left() <= 0) break;
      if (!Event(ended)) {
        Conflict();
        break;
      }
    }
    if (!track_.conflict && truncated && !ended) Conflict();
    Finish();
  }

 private:
  void Conflict() {
    if (!track_.conflict && hooks_.dataConflict) hooks_.dataConflict(number_);
    track_.conflict = true;
    cur_->SkipToEnd();
  }

  int32_t Position() const { return static_cast<int32_t>(position_); }
  bool Dropped() const { return position_ >= kMidiPositionLimit; }

  // The time moves on by `delta` ticks (events of one tick share their
  // position).
  void Advance(uint32_t delta) {
    if (!delta) return;
    spread_ = 0;
    clock_.Advance(delta);
    position_ = clock_.Position();
  }

  // The channel events from the cursor on, read with the reader's state
  // in locals (the cell writes cannot then make the compiler read it
  // again).  It reads what Event() would read, the same way, and stops,
  // the cursor at its first byte, before an event that is anything else:
  // another kind of event, bad data, bytes too near the chunk's end for
  // a whole channel event.  Event() then reads that one.
  void ChannelRun() {
    while (ChannelRunInRoom()) GrowRoom(2 * kEventCellSize);
  }

  // ChannelRun's reading, up to where the room made for cells runs short
  // (then true).
  bool ChannelRunInRoom() {
    constexpr int64_t kLongestChannelEvent = 7;  // 4 delta bytes, status, 2 data bytes
    if (cur_->Left() < kLongestChannelEvent) return false;
    const uint8_t* p = cur_->At();
    const uint8_t* const last = p + (cur_->Left() - kLongestChannelEvent);  // the last start with room for one
    uint8_t* const cells = track_.cells.data();
    const size_t room = track_.cells.size();
    size_t used = used_;
    size_t offMark = offMark_;
    uint8_t status = status_;
    uint8_t lastStatus = lastStatus_;
    int channel = track_.channel;
    int64_t position = position_;
    int64_t spread = spread_;
    int controllers = controllers_;
    MidiReaderTickClock clock = clock_;
    bool roomShort = false;
    while (p <= last) {
      if (room - used < 2 * kEventCellSize) {
        roomShort = true;
        break;
      }
      const uint8_t* at = p;
      uint32_t delta = *p++;
      if (delta & 0x80) {
        delta &= 0x7F;
        int i = 1;
        for (; i < 4; ++i) {
          uint8_t b = *p++;
          delta = (delta << 7) | (b & 0x7F);
          if (!(b & 0x80)) break;
        }
        if (i == 4) {
          p = at;
          break;
        }
      }
      uint8_t b = *p++;
      uint8_t s = status;
      uint8_t d1;
      if (b >= 0x80) {
        if (b > 0xEF) {
          p = at;
          break;
        }
        s = b;
        d1 = *p++;
      } else {
        if (status < 0x80 || status > 0xEF) {
          p = at;
          break;
        }
        d1 = b;
      }
      const uint8_t kind = s & 0xF0;
      uint8_t d2 = 0;
      if (kind != 0xC0 && kind != 0xD0) d2 = *p++;
      if ((d1 | d2) & 0x80) {
        p = at;
        break;
      }
      // The whole event is read: it takes effect as in Event().
      if (delta) {
        spread = 0;
        clock.Advance(delta);
        position = clock.Position();
      }
      if (b >= 0x80) {
        status = b;
        lastStatus = b;
      }
      const int ch = s & 0x0F;
      if (channel != ch) {
        if (channel < 0)
          channel = ch;
        else if (!(channel & 0x20))
          channel = 16;
      }
      int64_t eventPosition = position;
      if (kind == 0xB0 || kind == 0xC0) {
        if (delta == 0 && controllers > 0 && used >= kEventCellSize && used != offMark &&
            (cells[used - kEventCellSize] & 0xF0) == 0xB0 && !(cells[used - 3] & 0x80)) {
          spread += 256;
          eventPosition += spread;
        }
        if (kind == 0xB0) ++controllers;
      }
      if (eventPosition >= kMidiPositionLimit) continue;
      const uint32_t word = static_cast<uint32_t>(eventPosition) | s;
      const size_t slot = static_cast<size_t>(ch * 128 + d1);
      uint8_t* c = cells + used;
      uint16_t data;
      switch (kind) {
        case 0x80:
          pairing_.Off(cells, slot, static_cast<int32_t>(eventPosition), d2);
          offMark = used;
          continue;
        case 0x90:
          if (d2 == 0) {
            pairing_.Off(cells, slot, static_cast<int32_t>(eventPosition), kNoReleaseVelocity);
            offMark = used;
            continue;
          }
          {
            pairing_.Note(slot, used / kEventCellSize, static_cast<int32_t>(eventPosition));
            data = static_cast<uint16_t>(d1 << 8 | d2);
            const uint16_t zero = 0;
            std::memcpy(c + 6, &kPendingLengthWord, 4);
            std::memcpy(c + 10, &zero, 2);
            used += kEventCellSize;
          }
          break;
        case 0xC0: data = d1; break;
        case 0xD0: data = static_cast<uint16_t>(d1 << 8 | d1); break;
        default: data = static_cast<uint16_t>(d1 << 8 | d2); break;
      }
      std::memcpy(c, &word, 4);  // cells are little-endian, as is the host
      std::memcpy(c + 4, &data, 2);
      used += kEventCellSize;
    }
    cur_->MoveTo(p);
    used_ = used;
    offMark_ = offMark;
    status_ = status;
    lastStatus_ = lastStatus;
    track_.channel = channel;
    position_ = position;
    spread_ = spread;
    controllers_ = controllers;
    clock_ = clock;
    return roomShort;
  }

  bool Event(bool& ended) {
    uint32_t delta;
    if (!cur_->VarLen(delta)) return false;
    Advance(delta);
    uint8_t b;
    if (!cur_->Byte(b)) return false;
    return Dispatch(b, delta, ended);
  }

  bool Dispatch(uint8_t b, uint32_t delta, bool& ended) {
    for (;;) {
      if (b >= 0x80 && b <= 0xEF) {
        status_ = b;
        lastStatus_ = b;
        uint8_t d1;
        if (!cur_->Byte(d1) || d1 >= 0x80) return false;
        return ChannelEvent(status_, d1, delta);
      }
      if (b < 0x80) {
        if (status_ >= 0x80 && status_ <= 0xEF) return ChannelEvent(status_, b, delta);
        // Running status behind a SysEx or meta event.
        uint8_t next;
        if (status_ == 0xF0 && cur_->Peek(next) && next >= 0x80) {
          cur_->Byte(next);
          b = next;
          continue;
        }
        if (answer_ == RunningStatusAnswer::kUnasked) {
          int a = hooks_.askRunningStatus ? hooks_.askRunningStatus() : 1;
          answer_ = a == 2 ? RunningStatusAnswer::kMeta : a == 3 ? RunningStatusAnswer::kMidi : RunningStatusAnswer::kSkip;
        }
        if (answer_ == RunningStatusAnswer::kMeta && status_ == 0xFF) return Meta(b, ended);
        if (answer_ == RunningStatusAnswer::kMidi) {
          status_ = lastStatus_;
          return ChannelEvent(status_, b, delta);
        }
        // Skip (also a running status that would continue a SysEx, which
        // has no cell form): on to the next status byte, same position.
        do {
          if (!cur_->Byte(b)) return true;  // the chunk ends inside the skipped bytes
        } while (b < 0x80);
        continue;
      }
      if (b == 0xF0) return SysEx();
      if (b == 0xF7) {
        uint32_t length;
        const uint8_t* data;
        return cur_->VarLen(length) && cur_->Take(length, data);
      }
      if (b == 0xFF) {
        uint8_t type;
        if (!cur_->Byte(type)) return false;
        status_ = 0xFF;
        return Meta(type, ended);
      }
      return true;  // 0xF1..0xFE: nothing beyond the status byte
    }
  }

  void UpdateChannel(int channel) {
    if (track_.channel >= 0 && (track_.channel & 0x20)) return;
    if (track_.channel < 0)
      track_.channel = channel;
    else if (track_.channel != channel)
      track_.channel = 16;
  }

  // A note-off leaves no cell but counts as the last event, as a cell of
  // its own would.
  bool LastCellIsController() const {
    size_t n = used_;
    if (n < kEventCellSize || n == offMark_) return false;
    return (track_.cells[n - kEventCellSize] & 0xF0) == 0xB0 && !(track_.cells[n - 3] & 0x80);
  }

  bool ChannelEvent(uint8_t status, uint8_t d1, uint32_t delta) {
    uint8_t kind = status & 0xF0;
    uint8_t d2 = 0;
    if (kind != 0xC0 && kind != 0xD0) {
      if (!cur_->Byte(d2) || d2 >= 0x80) return false;
    }
    UpdateChannel(status & 0x0F);
    int64_t position = position_;
    if (kind == 0xB0 || kind == 0xC0) {
      // Consecutive controllers (and a program change after them) at one
      // tick land one position tick apart, in file order.
      if (delta == 0 && LastCellIsController() && controllers_ > 0) {
        spread_ += 256;
        position += spread_;
      }
      if (kind == 0xB0) ++controllers_;
    }
    if (position >= kMidiPositionLimit) return true;
    uint32_t word = static_cast<uint32_t>(position) | status;
    size_t slot = static_cast<size_t>((status & 0x0F) * 128 + d1);
    switch (kind) {
      case 0x80:
        NoteOff(slot, static_cast<int32_t>(position), d2);
        break;
      case 0x90:
        if (d2 == 0) {
          NoteOff(slot, static_cast<int32_t>(position), kNoReleaseVelocity);
          break;
        }
        pairing_.Note(slot, used_ / kEventCellSize, static_cast<int32_t>(position));
        Put(word, static_cast<uint16_t>(d1 << 8 | d2), kPendingLengthWord);
        break;
      case 0xC0: Put(word, d1); break;
      case 0xD0: Put(word, static_cast<uint16_t>(d1 << 8 | d1)); break;
      default: Put(word, static_cast<uint16_t>(d1 << 8 | d2)); break;
    }
    return true;
  }

  // A note-off ends the waiting notes of its key and leaves no cell.
  void NoteOff(size_t slot, int32_t position, uint8_t release) {
    pairing_.Off(track_.cells.data(), slot, position, release);
    offMark_ = used_;
  }

  // Channel events are written into room made ahead in steps: the cells
  // vector is longer than what is written (`used_`) while they are read,
  // and holds exactly the written cells around every other append.
  void GrowRoom(size_t bytes) {
    std::vector<uint8_t>& cells = track_.cells;
    if (cells.size() - used_ < bytes) {
      // No more than the rest of the chunk can fill: a channel event gives
      // at most four cell bytes per file byte.
      size_t rest = static_cast<size_t>(std::max<int64_t>(cur_->Left(), 0)) * 4;
      cells.resize(used_ + bytes + std::min(rest, kRoomStep));
    }
  }
  uint8_t* Room(size_t bytes) {
    std::vector<uint8_t>& cells = track_.cells;
    GrowRoom(bytes);
    uint8_t* at = cells.data() + used_;
    used_ += bytes;
    return at;
  }
  void Put(uint32_t word, uint16_t data) {
    uint8_t* c = Room(kEventCellSize);
    std::memcpy(c, &word, 4);  // cells are little-endian, as is the host
    std::memcpy(c + 4, &data, 2);
  }
  // A cell and a continuation cell of data 0 behind it.
  void Put(uint32_t word, uint16_t data, uint32_t next) {
    uint8_t* c = Room(2 * kEventCellSize);
    uint16_t zero = 0;
    std::memcpy(c, &word, 4);
    std::memcpy(c + 4, &data, 2);
    std::memcpy(c + 6, &next, 4);
    std::memcpy(c + 10, &zero, 2);
  }
  // The cells vector cut to the written cells (for an append of its own),
  // and the count taken back after it.
  std::vector<uint8_t>& Written() {
    track_.cells.resize(used_);
    return track_.cells;
  }
  void Appended() {
    used_ = track_.cells.size();
  }

  // One packet of SysEx bytes into `bytes`; whether it ended with F7.
  bool SysExPacket(std::vector<uint8_t>& bytes, bool& closed) {
    uint32_t length;
    const uint8_t* data;
    if (!cur_->VarLen(length) || !cur_->Take(length, data)) return false;
    closed = false;
    for (uint32_t i = 0; i < length; ++i) {
      if (data[i] == 0xF7 && i + 1 == length) {
        closed = true;
        break;
      }
      if (data[i] >= 0x80) return false;
      bytes.push_back(data[i]);
    }
    return true;
  }

  bool SysEx() {
    status_ = 0xF0;
    int64_t position = position_;
    std::vector<uint8_t> bytes;
    bool closed = false;
    if (!SysExPacket(bytes, closed)) return false;
    // Continuation packets: a delta time and F7 follow a packet without
    // its end.  Anything else is the next event, at its own time.
    uint8_t pendingStatus = 0;
    uint32_t pendingDelta = 0;
    bool ok = true;
    while (!closed && cur_->Left() > 0) {
      uint32_t delta;
      uint8_t b;
      if (!cur_->VarLen(delta) || !cur_->Byte(b)) {
        ok = false;
        break;
      }
      Advance(delta);
      if (b != 0xF7) {
        pendingStatus = b;
        pendingDelta = delta;
        break;
      }
      if (!SysExPacket(bytes, closed)) {
        ok = false;
        break;
      }
    }
    if (position < kMidiPositionLimit) {
      std::vector<uint8_t> cells = PackSysEx(static_cast<int32_t>(position), bytes);
      if (!closed) {
        // An unfinished message keeps no end mark.
        size_t last = cells.size() - kEventCellSize;
        if (last == 0)
          cells[4] &= 0x7F;
        else
          cells[last + 4] &= 0x7F;
      }
      Written().insert(track_.cells.end(), cells.begin(), cells.end());
      Appended();
    }
    if (!ok) return false;
    if (pendingStatus) {
      bool ended = false;
      bool result = Dispatch(pendingStatus, pendingDelta, ended);
      if (ended) cur_->SkipToEnd();
      return result;
    }
    return true;
  }

  bool Meta(uint8_t type, bool& ended) {
    status_ = 0xFF;
    uint32_t length;
    const uint8_t* data;
    if (!cur_->VarLen(length) || !cur_->Take(length, data)) return false;
    bool dropped = Dropped();
    switch (type) {
      case 1:
      case 2:
      case 5:
      case 6:
      case 7: {
        std::string text = MetaText(data, length, kMaxMetaText);
        uint8_t codes[kMaxMetaText + 1];
        int count = PackEventText(text.c_str(), codes, sizeof codes);
        if (count > 0 && !dropped) {
          PutTextEvent(Written(), Position(), type == 5, codes, count);
          Appended();
          file_.textsImported = true;
        }
        if (!nameTaken_ && track_.name.empty() && !text.empty()) track_.name = text.substr(0, kMaxNameChars);
        break;
      }
      case 3:
        track_.name = MetaText(data, length, kMaxNameChars);
        nameTaken_ = true;
        break;
      case 4: track_.instrumentName = MetaText(data, length, kMaxInstrumentNameChars); break;
      case 0x20:
        if (length == 1 && data[0] < 16) track_.channel = 0x20 | data[0];
        break;
      case 0x2F:
        cur_->SkipToEnd();
        ended = true;
        break;
      case 0x51: Tempo(data, length, dropped); break;
      case 0x54:
        if (length == 5) {
          std::memcpy(smpte_, data, 5);
          hasSmpte_ = true;
          MidiConductorChange c;
          c.kind = MidiConductorChange::kSmpteOffset;
          c.position = dropped ? 0 : Position();
          std::memcpy(c.smpte, data, 5);
          file_.conductor.push_back(c);
        }
        break;
      case 0x58:
        if ((length == 4 || length == 2) && !dropped && data[0] >= 1 && data[0] <= 127 && data[1] <= 6) {
          MidiConductorChange c;
          c.kind = MidiConductorChange::kTimeSignature;
          c.position = Position();
          c.numerator = data[0];
          c.power = data[1];
          file_.conductor.push_back(c);
        }
        break;
      case 0x59:
        if (length == 2 && !dropped) {
          int sf = static_cast<int8_t>(data[0]);
          if (sf >= -7 && sf <= 7 && data[1] <= 1) {
            MidiConductorChange c;
            c.kind = MidiConductorChange::kKeySignature;
            c.position = Position();
            c.key = sf + 7;
            c.minor = data[1] == 1;
            file_.conductor.push_back(c);
          }
        }
        break;
      default: break;
    }
    return true;
  }

  void Tempo(const uint8_t* data, uint32_t length, bool dropped) {
    if (length < 3 || dropped) return;
    int64_t micros = int64_t{data[0]} << 16 | int64_t{data[1]} << 8 | data[2];
    if (micros == 0) return;
    int64_t tempo = (int64_t{600'000'000'000} + micros / 2) / micros;
    tempo = std::clamp<int64_t>(tempo, 500, 99'990'000);
    int32_t t = static_cast<int32_t>(tempo);
    if (!file_.firstTempoSeen) {
      file_.firstTempoSeen = true;
      file_.firstTempo = t;
    } else if (t != lastTempo()) {
      MidiConductorChange c;
      c.kind = MidiConductorChange::kTempo;
      c.position = Position();
      c.tempo = t;
      c.hasSmpte = hasSmpte_;
      std::memcpy(c.smpte, smpte_, 5);
      file_.conductor.push_back(c);
    }
    lastTempoValue() = t;
  }

  int32_t lastTempo() const { return lastTempoValue(); }
  int32_t& lastTempoValue() const { return file_.tempoState; }

  void Finish() {
    Written();
    pairing_.Finish(track_.cells.data(), kMidiPositionLimit);
    ArrangeCells();
    if (!track_.cells.empty()) track_.firstPosition = static_cast<int32_t>(WordAt(track_.cells.data()) & 0x7FFFFF00u);
  }

  // Puts the events into the order an event list keeps (see MidiTrackImage)
  // and takes the facts of the cells in the same pass.  Events of one tick
  // come in file order, and controllers spread over ticks may lie behind a
  // later event of their tick: the events of one position are sorted where
  // they stand, a list out of time order is sorted whole (stable: events
  // keep their continuation cells, equal ones their file order).
  void ArrangeCells() {
    std::vector<uint8_t>& cells = track_.cells;
    MidiCellFacts& facts = track_.facts;
    const size_t n = cells.size() / kEventCellSize;
    uint8_t* const base = cells.data();
    bool timeOrdered = true;
    uint32_t lastPosition = 0;
    const uint8_t* before = nullptr;  // the event before
    size_t runStart = 0;  // the first cell of the events at the last event's position
    bool runUnordered = false;
    // Cell by cell: continuation cells are passed over (a note's length
    // cell is read with its note), and an event's end is looked for only
    // when it has to move.
    for (size_t i = 0; i < n; ++i) {
      uint8_t* c = base + i * kEventCellSize;
      if (c[3] & 0x80) continue;
      facts.Add(c, i + 1 < n ? c + kEventCellSize : nullptr);
      const uint32_t position = WordAt(c) & 0x7FFFFF00u;
      if (i == 0 || position != lastPosition) {
        // A new position: the events of the one before are done.
        if (runUnordered && timeOrdered) SortRun(runStart, i);
        if (i > 0 && position < lastPosition) timeOrdered = false;
        runUnordered = false;
        runStart = i;
      } else if (!runUnordered && ListOrderKey(c) < ListOrderKey(before)) {
        if (i - runStart > kLongestInsertedRun) {
          runUnordered = true;
        } else {
          // Few events at this position: this one goes back where it
          // belongs (an insertion, stable), and the one before stays last.
          size_t next = i + 1;
          while (next < n && (base[next * kEventCellSize + 3] & 0x80)) ++next;
          const uint64_t key = ListOrderKey(c);
          size_t last = static_cast<size_t>(before - base) / kEventCellSize;
          size_t at = last;
          while (at > runStart) {
            size_t previous = at - 1;
            while (previous > runStart && (base[previous * kEventCellSize + 3] & 0x80)) --previous;
            if (ListOrderKey(base + previous * kEventCellSize) <= key) break;
            at = previous;
          }
          std::rotate(base + at * kEventCellSize, c, base + next * kEventCellSize);
          before = base + (last + (next - i)) * kEventCellSize;
          lastPosition = position;
          i = next - 1;
          continue;
        }
      }
      lastPosition = position;
      before = c;
    }
    if (!timeOrdered) {
      SortAll();
    } else if (runUnordered) {
      SortRun(runStart, n);
    }
  }

  // An event's place in the list order: its position above 24 bits of the
  // order of its tick's events (program changes first, status, data byte 1).
  static uint64_t ListOrderKey(const uint8_t* c) {
    const uint32_t word = WordAt(c);
    const uint8_t status = static_cast<uint8_t>(word);
    const uint8_t kind = status & 0xF0;
    const uint8_t d1 = c[5] & 0x7F;
    uint32_t data = d1;
    if (kind == 0xB0) data = d1 >= 64 ? 127u - d1 : 64u + d1;
    const uint32_t rank = uint32_t{kind != 0xC0} << 16 | uint32_t{status} << 8 | data;
    return uint64_t{word & 0x7FFFFF00u} << 24 | rank;
  }

  // The cells of one position up to which an event out of order is put in
  // place at once; a longer run is sorted when it ends.
  static constexpr size_t kLongestInsertedRun = 64;

  struct CellEvent {
    uint64_t key;
    size_t first;
    size_t count;
  };

  // The events of cells [from, to) in sorted order, written back in place.
  // The few events of one position are sorted by insertion (stable), a
  // whole list by merging.
  void SortEvents(size_t from, size_t to, std::vector<CellEvent>& events) {
    uint8_t* const base = track_.cells.data();
    if (events.size() <= 32) {
      for (size_t k = 1; k < events.size(); ++k) {
        CellEvent e = events[k];
        size_t j = k;
        for (; j > 0 && e.key < events[j - 1].key; --j) events[j] = events[j - 1];
        events[j] = e;
      }
    } else {
      std::stable_sort(events.begin(), events.end(), [](const CellEvent& a, const CellEvent& b) { return a.key < b.key; });
    }
    const size_t bytes = (to - from) * kEventCellSize;
    if (sortBuffer_.size() < bytes) sortBuffer_.resize(bytes);
    uint8_t* out = sortBuffer_.data();
    for (const CellEvent& e : events) {
      std::memcpy(out, base + e.first * kEventCellSize, e.count * kEventCellSize);
      out += e.count * kEventCellSize;
    }
    std::memcpy(base + from * kEventCellSize, sortBuffer_.data(), bytes);
  }

  void Events(size_t from, size_t to, std::vector<CellEvent>& events) const {
    const uint8_t* const base = track_.cells.data();
    events.clear();
    for (size_t i = from; i < to; ++i) {
      const uint8_t* c = base + i * kEventCellSize;
      if ((c[3] & 0x80) && !events.empty())
        ++events.back().count;
      else
        events.push_back({ListOrderKey(c), i, 1});
    }
  }

  void SortRun(size_t from, size_t to) {
    Events(from, to, runEvents_);
    SortEvents(from, to, runEvents_);
  }

  void SortAll() {
    const size_t n = track_.cells.size() / kEventCellSize;
    std::vector<CellEvent> events;
    Events(0, n, events);
    SortEvents(0, n, events);
    std::vector<uint8_t>().swap(sortBuffer_);
  }

  MidiFileImage& file_;
  MidiTrackImage& track_;
  int number_;
  RunningStatusAnswer& answer_;
  const MidiReaderHooks& hooks_;
  ChunkCursor* cur_ = nullptr;
  MidiReaderTickClock clock_;
  int64_t position_ = 0;
  uint8_t status_ = 0x90;
  uint8_t lastStatus_ = 0x90;
  int64_t spread_ = 0;
  int controllers_ = 0;
  bool nameTaken_ = false;
  uint8_t smpte_[5] = {};
  bool hasSmpte_ = false;
  NoteOffPairing pairing_;
  size_t offMark_ = SIZE_MAX;  // the bytes written when the last note-off was read
  size_t used_ = 0;            // the bytes of cells written
  // ArrangeCells' room for the events of one position and their cells.
  std::vector<CellEvent> runEvents_;
  std::vector<uint8_t> sortBuffer_;
};

uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

int64_t MidiTickPosition(int64_t ticks, int division) {
  if (division <= 0 || ticks < 0) return kMidiPositionLimit;
  int64_t t960 = (ticks * 960 * 2 + division) / (int64_t{division} * 2);
  int64_t units = t960 + 38400;
  if (units >= (kMidiPositionLimit >> 8)) return kMidiPositionLimit;
  return units << 8;
}

void PairNoteOffCells(std::vector<uint8_t>& cells, int64_t endPosition) {
  size_t n = cells.size() / kEventCellSize;
  NoteOffPairing pairing;
  std::vector<bool> remove(n, false);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* c = &cells[i * kEventCellSize];
    uint32_t w = WordAt(c);
    if (w & 0x80000000u) continue;
    uint8_t status = static_cast<uint8_t>(w);
    uint16_t data = DataAt(c);
    uint8_t kind = status & 0xF0;
    int key = (data >> 8) & 0x7F;
    int velocity = data & 0x7F;
    size_t slot = static_cast<size_t>((status & 0x0F) * 128 + key);
    if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
      uint8_t release = kind == 0x80 ? static_cast<uint8_t>(data & 0x7F) : kNoReleaseVelocity;
      pairing.Off(cells.data(), slot, static_cast<int32_t>(w & 0x7FFFFF00u), release);
      remove[i] = true;
      continue;
    }
    if (kind == 0x90 && i + 1 < n && (WordAt(c + kEventCellSize) & 0x800000FFu) == kPendingLengthWord)
      pairing.Note(slot, i, static_cast<int32_t>(w & 0x7FFFFF00u));
  }
  pairing.Finish(cells.data(), endPosition);
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (remove[i]) continue;
    if (out != i) std::memcpy(&cells[out * kEventCellSize], &cells[i * kEventCellSize], kEventCellSize);
    ++out;
  }
  cells.resize(out * kEventCellSize);
}

void ReadMidiFileImage(const uint8_t* bytes, int64_t size, RunningStatusAnswer& answer, const MidiReaderHooks& hooks,
                       MidiFileImage& out) {
  out = MidiFileImage{};
  if (!bytes || size < 4 || std::memcmp(bytes, "MThd", 4) != 0) {
    out.result = kMidiNotMidiFile;
    return;
  }
  if (size < 14) {
    out.result = kMidiBadHeader;
    return;
  }
  uint32_t headerLength = Big32(bytes + 4);
  out.format = Big16(bytes + 8);
  out.declaredTracks = Big16(bytes + 10);
  int division = static_cast<int16_t>(Big16(bytes + 12));
  int tracks = out.declaredTracks;
  if (tracks > kMaxMidiTracks) {
    out.tooManyTracks = true;
    tracks = kMaxMidiTracks;
  }
  if (headerLength < 6 || headerLength > static_cast<uint64_t>(size - 8)) {
    out.result = kMidiBadHeader;
    return;
  }
  if (division <= 0) {
    out.result = kMidiSmpteDivision;
    return;
  }
  if (tracks <= 0) {
    out.result = kMidiNoTracks;
    return;
  }
  if (out.format != 0 && out.format != 1) {
    out.result = kMidiBadFormat;
    return;
  }
  out.division = division;
  if (out.format == 0) tracks = 1;
  int64_t at = 8 + int64_t{headerLength};
  out.tracks.reserve(static_cast<size_t>(tracks));
  while (static_cast<int>(out.tracks.size()) < tracks) {
    if (size - at < 8) {
      // No room for another chunk header: the file ends before its tracks.
      out.result = kMidiBadHeader;
      break;
    }
    const uint8_t* chunk = bytes + at;
    uint32_t length = Big32(chunk + 4);
    bool trackChunk = std::memcmp(chunk, "MTrk", 4) == 0;
    int64_t available = size - at - 8;
    if (!trackChunk) {
      // Chunks of other types are skipped, as the format says.
      if (int64_t{length} > available) {
        out.result = kMidiBadHeader;
        break;
      }
      at += 8 + int64_t{length};
      continue;
    }
    if (length == 0 || length > 0x7FFFFFFFu) {
      out.result = kMidiBadHeader;
      break;
    }
    bool truncated = int64_t{length} > available;
    int64_t body = truncated ? available : int64_t{length};
    out.tracks.emplace_back();
    // Most events take at most four cell bytes per file byte.
    out.tracks.back().cells.reserve(static_cast<size_t>(std::min<int64_t>(body, 1 << 26)) * 4);
    TrackReader reader(out, out.tracks.back(), static_cast<int>(out.tracks.size()), division, answer, hooks);
    reader.Read(ChunkCursor(chunk + 8, chunk + 8 + body), truncated);
    at += 8 + body;
    if (truncated) break;
  }
}

}  // namespace orvandel
