#include "engine/transport_operations.h"

#include "song/song_block.h"

namespace orvandel {
namespace {

struct TransportState {
  bool fastWindActive = false;
  bool fastWindHold = false;
  TransportHookCounts hooks;
};

TransportState& State() {
  static TransportState state;
  return state;
}

}  // namespace

void EndFastWind() {
  TransportState& s = State();
  s.fastWindHold = false;
  s.fastWindActive = false;
}
bool FastWindActive() { return State().fastWindActive; }

void RestoreSyncMode() { ++State().hooks.restoreSyncMode; }
void DropExternalSync() { ++State().hooks.dropExternalSync; }
void PunchOut() { ++State().hooks.punchOut; }
void NewTakeSequence(int32_t) { ++State().hooks.newTakeSequence; }
void TakeRecording() { ++State().hooks.takeRecording; }
const TransportHookCounts& TransportHookCalls() { return State().hooks; }
void ResetTransportForTesting() { State() = TransportState{}; }

void SetDefaultSongSettings() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  h.SetExternalSyncMode(kDefaultExternalSyncMode);
  h.SetTransportFlags(static_cast<uint8_t>(h.TransportFlags() & ~0x08u));
  h.SetSetting360(0);
  // Not yet: Preferences option byte +339 bit 5 and byte +354 (no Preferences).
  h.SetTempo(kDefaultTempo);
  h.SetSignatureNumerator(kDefaultSignatureNumerator);
  h.SetSignatureDenominator(kDefaultSignatureCode);
  h.SetDivision(kDefaultDivision);
  h.SetSmpteFormat(kDefaultSmpteFormat);
  h.SetSavedPosition(kDefaultSongPosition);
  h.SetPosition(kDefaultSongPosition);
  h.SetLeftLocator(kDefaultLeftLocator);
  h.SetRightLocator(kDefaultRightLocator);
  h.SetPunchIn(kDefaultPunchIn);
  h.SetPunchOut(kDefaultPunchOut);
  h.SetEnd(kDefaultSongEnd);
  h.SetRecordFolder(kDefaultRecordFolder);
  h.SetRecordTrack(kDefaultRecordTrack);
  h.SetStartOffset(kDefaultStartOffset);
  h.SetScreenset(kDefaultScreenset);
  h.SetPreRoll(kDefaultPreRoll);
  h.SetByte87(kDefaultByte87);
  h.SetRecordOptions(kDefaultRecordOptions);
  h.SetClickSwitches(static_cast<uint8_t>(h.ClickSwitches() | kDefaultClickSwitches));
  h.SetSetting344(kDefaultSetting344);
  h.SetChase(kDefaultChase);
  // Not yet: the mixer defaults (no mixer).
  CopyStateToDisplayBlock();
}

}  // namespace orvandel
