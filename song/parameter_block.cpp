/*
 * Fills a folder's parameter block with the settings shared by its selected Launches. The first
 * selected one fills the block, the others are merged into it, and a setting that disagrees is
 * flagged and reset to zero or a clear bit. With nothing selected the block takes the MIDI thru
 * settings kept in the record settings. The count stored last tells the two cases apart.
 */
#include "song/parameter_block.h"

#include <algorithm>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_files.h"

namespace orvandel {

namespace {

// The record settings are viewed and copied as a parameter block with its count; a different size
// would make those copies run past the end or miss bytes.
static_assert(kRecordSettingsBytes == ParameterBlockRef::kBytesWithCount);

constexpr uint8_t kLaunchNibble = 0x20;
constexpr uint8_t kNeutralBlockParameters[6] = {0x00, 0x00, 0x06, 0x86, 0x00, 0x00};

// The header of a sequence of the current song that lies in it, else 0.
Ptr32 SequenceHeader(int32_t sequence) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || sequence < 0) return 0;
  Ptr32 header = GetSeqPtr(sequence);
  // The song's null object counts as no sequence, so callers need to test only for 0.
  if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) return 0;
  return header;
}

// Byte 7 of a block: the Launch's data byte 1 with bit 3 from the
// sequence's byte +67.
uint8_t FlagsByteOf(uint8_t launchByte, uint8_t seqByte67) {
  // For example, launch byte 0x0B with sequence byte 0xF0 gives 0x03: bit 3 comes from the
  // sequence, the other bits stay.
  return static_cast<uint8_t>((launchByte & ~kBlockSeqFlagBit) | (seqByte67 & kBlockSeqFlagBit));
}

void CopySequenceFields(ParameterBlockRef block, SequenceRef seq) {
  const uint8_t* fields = host::HostPtr(seq.Parameters());
  std::memcpy(block.SequenceFields(), fields, ParameterBlockRef::kSequenceFieldBytes);
}

}  // namespace

ParameterBlockRef MidiThruBlock() { return ParameterBlockRef(RecordSettings().data()); }

void SetMidiThruBlock(const uint8_t* bytes) {
  if (!bytes) return;
  // The test is kept in a variable so that the edit is opened and closed as a pair, or not at all
  // when there is no current song.
  const bool lock = IsSong(CurrentSong());
  if (lock) dirty();
  std::memcpy(RecordSettings().data(), bytes, ParameterBlockRef::kBytesWithCount);
  if (lock) EndSongEditQuiet();
}

ParameterBlockRef FolderParameterBlock(int32_t folder) {
  Ptr32 header = SequenceHeader(folder);
  // Anything but a folder whose header lies in the song through its parameter block gives a null
  // reference, which callers must test for.
  if (!header || !SequenceRef(header).IsFolder() ||
      !InSongBlock(CurrentSong(), header, SequenceRef::kBytesThroughParameterBlock))
    return ParameterBlockRef(nullptr);
  return ParameterBlockRef(host::HostPtr(SequenceRef(header).ParameterBlock()));
}

void FillBlockFromLaunch(ParameterBlockRef block, Ptr32 event) {
  if (!block || !event) return;
  // The count survives the refill; setting it is left to the caller.
  const int16_t count = block.Count();
  std::memset(block.Bytes(), 0, ParameterBlockRef::kBlockBytes);
  block.SetCount(count);
  // Launch-kind events carry the Launch's cells; their data bytes lie
  // where a Launch keeps its mute and flag bytes.
  LaunchRef cells(event);
  Ptr32 header = 0;
  if (LaunchRef launch = LaunchRef::IfLaunch(event)) header = SequenceHeader(launch.Sequence());
  if (header) {
    SequenceRef seq(header);
    CopySequenceFields(block, seq);
    if (CountEventCells(event) >= 4) std::memcpy(block.LaunchParameters(), host::HostPtr(cells.ParameterCell().Address()), 6);
    else std::memcpy(block.LaunchParameters(), kNeutralBlockParameters, 6);
    block.SetMuteByte(cells.Mute());
    block.SetFlagsByte(FlagsByteOf(cells.Flags(), seq.PlayFlags67()));
    block.SetSequence(cells.Sequence());
    return;
  }
  // A Launch without a usable sequence and any other event get the template's sequence fields,
  // their own flags byte unmixed, and sequence 0.
  SequenceRef defaults(SequenceTemplate());
  CopySequenceFields(block, defaults);
  // Only a four-cell event has the parameter cell.
  if (CountEventCells(event) >= 4) std::memcpy(block.LaunchParameters(), host::HostPtr(cells.ParameterCell().Address()), 6);
  else std::memcpy(block.LaunchParameters(), kNeutralBlockParameters, 6);
  block.SetMuteByte(cells.Mute());
  block.SetFlagsByte(cells.Flags());
  block.SetSequence(0);
}

// Compares one Launch with the block and neutralises what disagrees. With transposes 5 and 0 the
// flag is set and the block holds 0; a third Launch with 0 then compares equal, but the flag
// stays, since nothing here clears it. So a zero means a common value only while its flag is
// clear.
void MergeLaunchIntoBlock(ParameterBlockRef block, Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!block || !launch) return;
  Ptr32 header = SequenceHeader(launch.Sequence());
  // A quick test of four bytes; a difference outside transpose and velocity offset sets no flag.
  if (std::memcmp(block.LaunchParameters(), host::HostPtr(launch.ParameterCell().Address()), 4) != 0) {
    if (block.Transpose() != launch.Transpose()) {
      block.AddDiffers(kDiffersTranspose);
      block.SetTranspose(0);
    }
    if (block.VelocityOffset() != launch.VelocityOffset()) {
      block.AddDiffers(kDiffersVelocity);
      block.SetVelocityOffset(0);
    }
  }
  auto compareBit = [&](uint8_t bit, uint8_t other, uint16_t flag) {
    // Only the given bit is compared, and on a mismatch it ends up clear whichever side had it
    // set.
    if ((block.FlagsByte() & bit) == (other & bit)) return;
    block.AddDiffers(flag);
    block.SetFlagsByte(static_cast<uint8_t>(block.FlagsByte() & ~bit));
  };
  compareBit(kBlockLoopBit, launch.Flags(), kDiffersLoop);
  compareBit(kBlockSecondFlagBit, launch.Flags(), kDiffersSecondFlag);
  // Without a sequence in the song there are no quantize, delay or sequence flag values to
  // compare.
  if (!header) return;
  SequenceRef seq(header);
  if (block.Quantize() != seq.Quantize()) {
    block.AddDiffers(kDiffersQuantize);
    block.SetQuantize(0);
  }
  compareBit(kBlockSeqFlagBit, seq.PlayFlags67(), kDiffersSeqFlag);
  if (block.Delay() != seq.Delay()) {
    block.AddDiffers(kDiffersDelay);
    block.SetDelay(0);
  }
}

void LoadSequenceParameterBox(int32_t sequence, int32_t launchAddress) {
  ParameterBlockRef block = FolderParameterBlock(sequence);
  if (!block) return;
  Ptr32 list = SeqEvents(sequence);
  if (!list) return;
  const CellSpan span = ListSpan(list);
  const Ptr32 given = static_cast<Ptr32>(launchAddress);
  // One more Launch selected while the block already differs: only it is
  // compared.
  if (given && span.Holds(given) && IsCellSelected(given) && block.Differs() > 0) {
    // The count rises by one without a look at the selection, so the address passed must be a
    // Launch not counted yet.
    MergeLaunchIntoBlock(block, given);
    block.SetCount(static_cast<int16_t>(std::min<int32_t>(block.Count() + 1, INT16_MAX)));
    return;
  }
  const Ptr32 first = FindSelectedNibble(list, kLaunchNibble);
  if (!first) {
    // The differs and count fields are cleared in a local copy, which leaves the MIDI thru
    // settings themselves untouched.
    uint8_t thru[ParameterBlockRef::kBytesWithCount];
    std::memcpy(thru, MidiThruBlock().Bytes(), sizeof thru);
    ParameterBlockRef copy(thru);
    copy.SetDiffers(0);
    copy.SetCount(0);
    std::memcpy(block.Bytes(), thru, sizeof thru);
    return;
  }
  FillBlockFromLaunch(block, first);
  int32_t count = 0;
  // The walk starts at the first event again so that it is counted; merging it with the block it
  // has just filled finds no difference.
  for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsCellSelected(c) || (CellStatus(c) & 0xF0) != kLaunchNibble) continue;
    ++count;
    // Selected events with status 0x21 to 0x2F are counted above but not merged, and neither is a
    // Launch with fewer than four cells, which has no parameter cell to compare.
    if (CellStatus(c) == kStatusLaunch && CountEventCellsIn(span, c) >= 4) MergeLaunchIntoBlock(block, c);
  }
  // Limited before narrowing: 40000 selected events are stored as 32767 instead of wrapping to a
  // negative count.
  block.SetCount(static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX)));
}

bool ParameterBoxHasLaunchParameters(int32_t folder) {
  // A count of 0 is what loading leaves when no Launch-kind event is selected and the block holds
  // the MIDI thru settings; a sequence that is no folder also answers false.
  ParameterBlockRef block = FolderParameterBlock(folder);
  return block && block.Count() != 0;
}

}  // namespace orvandel
