// The import pairs note-offs into note lengths over its cells before they
// reach a sequence (a single pass, however long the track).  Its result
// must be the song's own pairing of the same cells in a sequence.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "song/event_order.h"
#include "song/midi_file_reader.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// The low byte is zero, because a cell's word carries the position above and the status byte
// below; offsets added to it must be multiples of 0x100.
constexpr int32_t P = 0x960000;
// Stands behind each note-on as its length cell, not yet filled in. The top bit marks it as a
// continuation of the cell before it.
const Cell kPending{0x80000081u, 0};

// Channel must be 0 to 15 and release must fit a byte, or they spill into the neighbouring bits.
// Off(P + 0x3C000, 0, 60, 40) gives the word 0x99C080 and the data 0x3C28.
Cell Off(int32_t position, int channel, int key, int release) {
  return {static_cast<uint32_t>(position) | static_cast<uint32_t>(0x80 | channel), static_cast<uint16_t>(key << 8 | release)};
}
Cell On(int32_t position, int channel, int key, int velocity) {
  return {static_cast<uint32_t>(position) | static_cast<uint32_t>(0x90 | channel), static_cast<uint16_t>(key << 8 | velocity)};
}

class MidiPairingTest : public EventSongFixture {
 protected:
  // The cells a sequence keeps after the song's pairing (deleted events
  // left out, as compacting leaves them out).
  std::vector<Cell> SongPairing(const std::vector<Cell>& cells, int32_t end) {
    int32_t n = NewSeqWith(cells);
    PairNoteOffs(n, end);
    std::vector<Cell> kept;
    for (const Cell& c : Cells(n)) {
      // A deleted event has status 0 and a clear top bit. The top bit has to be tested too, since
      // a continuation cell may also have a zero low byte and must be kept.
      bool deleted = !(c.word & 0x80000000u) && (c.word & 0xFF) == 0;
      if (!deleted) kept.push_back(c);
    }
    DeleteSequence(n);
    return kept;
  }

  static std::vector<Cell> ImportPairing(const std::vector<Cell>& cells, int32_t end) {
    std::vector<uint8_t> bytes(cells.size() * kEventCellSize);
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(&bytes[i * kEventCellSize], cells[i].word);
      host::Store16(&bytes[i * kEventCellSize + 4], cells[i].data);
    }
    // Pairing works in place and takes the note-offs out, so the buffer may shrink; the loop below
    // goes by its new size, not by the number of cells put in.
    PairNoteOffCells(bytes, end);
    std::vector<Cell> out;
    for (size_t i = 0; i + kEventCellSize <= bytes.size(); i += kEventCellSize)
      out.push_back({host::Load32(&bytes[i]), host::Load16(&bytes[i + 4])});
    return out;
  }
};

TEST_F(MidiPairingTest, TheImportPairsAsTheSongDoes) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    int32_t end;
  };
  // In the last case the first note of channel 0 runs 0x400, that of channel 1 0x200 and key 64
  // 0x200. The final note has no note-off and runs from P + 0x500 to the end at P + 0x10000, which
  // is 0xFB00.
  const Case cases[] = {
      {"note-off with a release velocity", {On(P, 0, 60, 100), kPending, Off(P + 0x3C000, 0, 60, 40)}, 0x7F000000},
      {"velocity 0 ends the note", {On(P, 3, 60, 100), kPending, On(P + 0x1000, 3, 60, 0)}, 0x7F000000},
      {"two notes of one key end at one note-off",
       {On(P, 0, 60, 100), kPending, On(P + 0x100, 0, 60, 90), kPending, Off(P + 0x2000, 0, 60, 0)}, 0x7F000000},
      {"another channel's note-off ends nothing",
       {On(P, 0, 60, 100), kPending, Off(P + 0x1000, 1, 60, 64), Off(P + 0x2000, 0, 60, 64)}, 0x7F000000},
      {"another key's note-off ends nothing",
       {On(P, 0, 60, 100), kPending, Off(P + 0x1000, 0, 61, 64), Off(P + 0x2000, 0, 60, 64)}, 0x7F000000},
      {"a note-off at the note's own position", {On(P, 0, 60, 100), kPending, Off(P, 0, 60, 0)}, 0x7F000000},
      {"a note-off before its note ends nothing", {Off(P, 0, 60, 0), On(P + 0x100, 0, 60, 100), kPending}, 0x7F000000},
      {"never ended: up to the end", {On(P, 0, 60, 100), kPending, Controller(P + 0x100, 7, 100)}, 0x7F000000},
      {"never ended, the end close by", {On(P + 0x1000, 0, 60, 100), kPending}, P + 0x1100},
      {"a note-on of velocity 0 alone", {On(P, 9, 36, 0), Controller(P, 10, 64)}, 0x7F000000},
      {"channels and keys interleaved",
       {On(P, 0, 60, 100), kPending, On(P, 1, 60, 100), kPending, On(P + 0x100, 0, 64, 100), kPending,
        Off(P + 0x200, 1, 60, 10), On(P + 0x300, 0, 64, 0), Off(P + 0x400, 0, 60, 127), On(P + 0x500, 0, 60, 80), kPending},
       P + 0x10000},
  };
  for (const Case& c : cases) {
    // The song's own pairing is the expected value, so no lengths are written down here; a failure
    // tells that the two disagree, not which one is wrong.
    EXPECT_EQ(ImportPairing(c.cells, c.end), SongPairing(c.cells, c.end)) << c.what;
  }
}

}  // namespace
}  // namespace orvandel::testing
