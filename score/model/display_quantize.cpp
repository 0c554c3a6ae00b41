/*
 * Turns a quantize value into a main and a triplet grid and holds the pair in use in one static.
 * Values from 1 up fix the grids by themselves, while 0 or less falls back on the song's quantize
 * index. DisplayQuantizeOf supplies a sequence's value, which SetDisplayQuantize then makes
 * current.
 */
#include "score/model/display_quantize.h"

#include <algorithm>
#include <cstring>

#include "forms/field_values.h"
#include "platform/boxed_text.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int32_t kTick = 256;
DisplayGrids currentGrids;

constexpr const char* kNames[] = {"default", "4",      "4,3",     "4,6",     "4,12",  "8",     "8,6",
                                  "8,12",    "8,24",   "16",      "16,12",   "16,24", "16,48", "32",
                                  "32,24",   "32,48",  "32,96",   "64",      "64,48", "64,96", "64,192",
                                  "128",     "128,96", "128,192", "128,384", "???"};
constexpr int kNameCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);

// Keeps both tables indexed with the result in bounds, whatever byte the song holds.
int ClampIndex(int q) { return q < 3 ? 3 : q > 11 ? 7 : q; }

}  // namespace

const DisplayGrids& CurrentDisplayGrids() { return currentGrids; }

DisplayGrids DisplayGridsOf(int value, int songQuantizeIndex) {
  DisplayGrids g;
  if (value > 16) value = 16;
  if (value >= 1) {
    static constexpr int32_t kTriplets[4] = {0, 1280, 640, 320};
    // Each group of four values halves the main grid, and the place in the group picks the
    // triplet: value 7 has shift 1 and place 2, so 480 and 320 ticks, the "8,12" of the names.
    const int shift = (value - 1) / 4;
    g.main = (960 >> shift) * kTick;
    g.triplet = (kTriplets[(value - 1) % 4] >> shift) * kTick;
    return g;
  }
  static constexpr int kN[14] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 192};
  const int n = kN[ClampIndex(songQuantizeIndex)];
  const int32_t t = 3840 * kTick / n;
  // A division that is a multiple of 3 is itself the triplet grid: n = 12 gives triplet 320 and
  // main 960 ticks, while n = 16 gives main 240 and triplet 160.
  if (n % 3 != 0) {
    g.main = t;
    g.triplet = t * 2 / 3;
  } else {
    g.triplet = t;
    g.main = 3 * t;
  }
  return g;
}

void SetDisplayQuantize(int value) { currentGrids = DisplayGridsOf(value, SongQuantizeIndex()); }

const char* DisplayQuantizeName(int value) {
  if (value < 0 || value >= kNameCount) return kNames[kNameCount - 1];
  // Value 0 is named in the interface's language.
  if (value == 0) return ResolveTextID(MakeTextID('G', "X1"));
  return kNames[value];
}

void DrawDisplayQuantizeValue(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  constexpr int kCells = 7;
  const char* name = DisplayQuantizeName(GetFieldValue(item, data));
  char cells[kCells + 1];
  std::memset(cells, ' ', kCells);
  cells[kCells] = 0;
  // A longer translated name is cut at seven bytes; a shorter one keeps the blanks behind it.
  std::memcpy(cells, name, std::min<size_t>(std::strlen(name), kCells));
  DrawTextCells(kCells, x, y, cells);
}

int DerivedDisplayQuantize(int songQuantizeIndex) {
  static constexpr int kDerived[12] = {3, 3, 3, 3, 3, 7, 4, 11, 8, 15, 12, 19};
  return kDerived[ClampIndex(songQuantizeIndex)];
}

int DisplayQuantizeOf(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0) return 0;
  SequenceRef seq(header);
  const uint16_t word = static_cast<uint16_t>(seq.ScoreSetting());
  int value = word & 0xFF;
  // Reading can therefore write to the song. The derived value is never 0, so later calls return
  // the stored one even if the song's index has changed since; the word's high byte is kept.
  if (value == 0) {
    value = DerivedDisplayQuantize(SongQuantizeIndex());
    seq.SetScoreSetting(static_cast<int16_t>((word & 0xFF00) | value));
  }
  return value;
}

int SongQuantizeIndex() {
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return 7;
  return SongHeaderRef(song).Division();
}

}  // namespace orvandel
