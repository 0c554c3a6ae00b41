#include "engine/transport_operations.h"

#include "host/mem/bytes.h"
#include "song/song_block.h"

namespace orvandel {

void SetDefaultSongSettings() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  using host::Load8;
  using host::Store16;
  using host::Store32;
  using host::Store8;
  Store8(song, kSongExternalSyncMode, kDefaultExternalSyncMode);
  Store8(song, kSongTransportFlags, Load8(song, kSongTransportFlags) & ~0x08u);
  Store8(song, kSongSetting360, 0);
  // Not yet: Preferences option byte +339 bit 5 and byte +354 (no Preferences).
  Store32(song, kSongTempo, kDefaultTempo);
  Store8(song, kSongSignatureNumerator, kDefaultSignatureNumerator);
  Store8(song, kSongSignatureDenominator, kDefaultSignatureCode);
  Store8(song, kSongDivision, kDefaultDivision);
  Store8(song, kSongSmpteFormat, kDefaultSmpteFormat);
  Store32(song, kSongSavedPosition, kDefaultSongPosition);
  Store32(song, kSongPosition, kDefaultSongPosition);
  Store32(song, kSongLeftLocator, kDefaultLeftLocator);
  Store32(song, kSongRightLocator, kDefaultRightLocator);
  Store32(song, kSongPunchIn, kDefaultPunchIn);
  Store32(song, kSongPunchOut, kDefaultPunchOut);
  Store32(song, kSongEnd, kDefaultSongEnd);
  Store16(song, kSongRecordFolder, kDefaultRecordFolder);
  Store16(song, kSongRecordTrack, kDefaultRecordTrack);
  Store32(song, kSongStartOffset, kDefaultStartOffset);
  Store16(song, kSongScreenset, kDefaultScreenset);
  Store8(song, kSongPreRoll, static_cast<uint8_t>(kDefaultPreRoll));
  Store8(song, kSongByte87, kDefaultByte87);
  Store8(song, kSongRecordOptions, kDefaultRecordOptions);
  Store8(song, kSongClickSwitches, Load8(song, kSongClickSwitches) | kDefaultClickSwitches);
  Store8(song, kSongSetting344, kDefaultSetting344);
  Store16(song, kSongChase, kDefaultChase);
  // Not yet: the mixer defaults (no mixer).
  CopyStateToDisplayBlock();
}

}  // namespace orvandel
