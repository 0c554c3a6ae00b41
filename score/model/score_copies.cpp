/*
 * Repairs a sequence header after it was copied: the staves of its embedded style copy lose their
 * run-time data, and a style number that counts in another song is replaced by one of the current
 * song. ClearStyleCachesOfCopy does both and uses MapStyleIntoSong for the second. The song copied
 * into must be current when either is called.
 */
#include "score/model/score_copies.h"

#include <algorithm>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// The staves a style copy of `length` bytes holds (its count bounded by
// its length).
int CopyStaves(host::Addr32 copy, int32_t length) {
  if (length < static_cast<int32_t>(kStyleHeaderSize - kStyleCopiedFrom)) return 0;
  // The stave count is the style's byte 41, 3 bytes into the copy.
  ScoreStyleRef asStyle(copy - kStyleCopiedFrom);
  // Only whole stave entries behind the header count, so a wrong count byte cannot lead past the
  // copy's end.
  int fit = (length - static_cast<int32_t>(kStyleHeaderSize - kStyleCopiedFrom)) / static_cast<int32_t>(kStaveEntrySize);
  return std::min({static_cast<int>(asStyle.StaveCount()), fit, kMaxStaves});
}

}  // namespace

int32_t MapStyleIntoSong(host::Addr32 sourceSong, int32_t style) {
  SongPtr target = CurrentSong();
  if (!IsSong(target)) return -1;
  if (!sourceSong || sourceSong == target) return IsValidStyle(style) ? style : -1;
  std::vector<uint8_t> bytes;
  {
    // The source song is current only while its style is read; the search and the insertion below
    // need the target current again.
    CurrentSongScope scope(sourceSong);
    if (!IsSong(sourceSong) || !IsValidStyle(style)) return -1;
    ScoreStyleRef s = GetScoreStyle(style);
    bytes.assign(host::HostPtr(s.Address()), host::HostPtr(s.Address()) + s.Size());
  }
  host::Addr32 held = host::SpaceAlloc(static_cast<uint32_t>(bytes.size()));
  if (!held) return -1;
  std::copy(bytes.begin(), bytes.end(), host::HostPtr(held));
  ScoreStyleRef source(held);
  int32_t result = -1;
  for (uint32_t off = 0; off < ListSize(kScoreStyleList) && result < 0; off += 4) {
    auto number = static_cast<int32_t>(off);
    if (IsValidStyle(number) && EqualStyles(GetScoreStyle(number), source)) result = number;
  }
  if (result < 0) {
    // The rename waits until no equal style was found, and it must precede the insertion, which
    // takes the bytes as they stand.
    source.SetName(MakeNameUnique(source.Name(), kStyleNameLength - 1));
    result = AddStyleRecord(host::HostPtr(held), source.Size());
  }
  host::SpaceFree(held);
  return result;
}

void ClearStyleCachesOfCopy(host::Addr32 sourceSong, host::Addr32, host::Addr32 copiedHeader) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || !copiedHeader) return;
  SequenceRef copied(copiedHeader);
  int32_t length = copied.StyleCopyLength();
  int32_t sevstart = copied.Sevstart();
  // The style copy ends at sevstart; an odd length, or one reaching back into the first MSEQ
  // bytes, is left alone.
  if (length > 0 && length % 2 == 0 && length <= sevstart - static_cast<int32_t>(MSEQ)) {
    host::Addr32 copy = copiedHeader + static_cast<uint32_t>(sevstart - length);
    int staves = CopyStaves(copy, length);
    for (int i = 0; i < staves; ++i) ScoreStyleRef::CopyStave(copy, i).ClearRunTime();
  }
  if (!sourceSong || sourceSong == song) return;
  // Taken before the mapping, while copiedHeader still points at the item.
  int32_t number = FindObjectNumber(kSequenceList, copiedHeader);
  int32_t mapped = MapStyleIntoSong(sourceSong, copied.ScoreStyle());
  if (number < 0) return;
  Ptr32 header = GetSeqPtr(number);  // the mapping may have moved it
  // A style that could not be mapped becomes style 0.
  if (header) SequenceRef(header).SetScoreStyle(static_cast<int16_t>(mapped >= 0 ? mapped : 0));
}

}  // namespace orvandel
