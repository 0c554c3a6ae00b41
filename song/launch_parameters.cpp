/*
 * Combines the six playback parameter bytes of Launches and works out what a sequence plays with.
 * ComputeEffectiveParameters climbs from the sequence to the outermost Launch, then combines the
 * Launches found into a neutral accumulator from the top down. Where no Launch plays the sequence,
 * it falls back on the song's record track and record parameters.
 */
#include "song/launch_parameters.h"

#include <algorithm>
#include <vector>

#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/sequences.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

constexpr int kMaxLevelsUp = 50;

// Whole octaves are taken off, so the pitch class survives: 130 gives 14 % 12 + 116 = 118, and
// -130 gives -130 + 12 = -118.
int FoldTranspose(int t) {
  if (t > 127) return (t - 116) % 12 + 116;
  if (t < -127) {
    // floor((-116 - t) / 12) with a positive numerator.
    return t + 12 * ((-116 - t) / 12);
  }
  return t;
}

}  // namespace

void CombineLaunchParameters(LaunchParameters& p, const LaunchParameters& q, Ptr32 instrument, uint32_t flags) {
  if (!(flags & kSkipDynamicsAndVelocity)) {
    p[3] = static_cast<uint8_t>(std::clamp((q[3] & 15) + (p[3] & 15) - 6, 0, 14));
    p[0] = static_cast<uint8_t>(
        std::clamp(static_cast<int>(static_cast<int8_t>(p[0])) + static_cast<int8_t>(q[0]), -127, 127));
  }
  // Gate indexes are offsets around 6: an accumulated 8 combined with 9 gives 9 + 8 - 6 = 11. The
  // delay bytes 4 and 5 stay as p has them.
  p[2] = static_cast<uint8_t>(std::clamp(static_cast<int8_t>(q[2]) + (p[2] & 15) - 6, 0, 15));
  if (!(flags & kSkipTranspose)) {
    // A no-transpose instrument also drops what outer levels had added, while levels combined
    // later can add again.
    bool noTranspose = instrument && host::InSpace(instrument, EnvObjectRef::kBytesThroughNoTranspose) &&
                       EnvObjectRef(instrument).NoTranspose() != 0;
    int t = static_cast<int8_t>(p[1]) + static_cast<int8_t>(q[1]);
    p[1] = static_cast<uint8_t>(static_cast<int8_t>(noTranspose ? 0 : FoldTranspose(t)));
  }
}

LaunchParameters ReadLaunchParameters(Ptr32 launch) {
  LaunchParameters p{};
  for (uint32_t k = 0; k < 6; ++k) p[k] = LaunchRef(launch).Parameter(k);
  return p;
}

void WriteLaunchParameters(Ptr32 launch, const LaunchParameters& parameters) {
  LaunchRef record(launch);
  for (uint32_t k = 0; k < 6; ++k) record.SetParameter(k, parameters[k]);
  // The fourth cell stays a continuation cell.
  record.SetDynamics(record.Dynamics() | 0x80);
}

EffectiveParameters ComputeEffectiveParameters(int32_t sequence) {
  EffectiveParameters result;
  std::vector<Ptr32> chain;  // the sequence's own Launch first
  int32_t level = sequence;
  for (int k = 0; k < kMaxLevelsUp && level >= 0; ++k) {
    Ptr32 launch = FindSeqLaunch(level);
    if (!launch) break;
    chain.push_back(launch);
    // FoundLaunchParent answers for the latest FindSeqLaunch, so it is read before the next
    // search.
    level = FoundLaunchParent();
  }
  SongPtr song = CurrentSong();
  if (chain.empty()) {
    if (!IsSong(song)) return result;
    int32_t folder = SongHeaderRef(song).RecordFolder();
    int32_t track = SongHeaderRef(song).RecordTrack();
    Ptr32 entry = GetTrackEntry(GetSeqPtr(folder), track < 1 ? 1 : track);
    int16_t instrument = entry ? TrackEntryRef(entry).Instrument() : -1;
    result.instrument = instrument < 0 ? 16 : instrument;
    Ptr32 pseq = PseqOf(song);
    if (pseq && InSongBlock(song, pseq, SequenceRef::kBytesThroughRecordLaunchParameters)) {
      for (uint32_t k = 0; k < 6; ++k) result.parameters[k] = SequenceRef(pseq).RecordLaunchParameter(k);
    }
    return result;
  }
  LaunchParameters p = kNeutralLaunchParameters;
  bool instrumentFound = false;
  // Clamping, octave folding and the no-transpose reset make the result depend on the order, so
  // the chain is read backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Ptr32 launch = *it;
    int16_t instrument = LaunchRef(launch).Instrument();
    Ptr32 object = GetEnvObject(instrument);
    CombineLaunchParameters(p, ReadLaunchParameters(launch), object, 0);
    if (!instrumentFound && instrument != 16) {
      result.instrument = instrument;
      instrumentFound = true;
    }
  }
  // Combining has cleared bit 7 of the dynamics byte; WriteLaunchParameters sets it again when
  // such a result is stored in a Launch.
  result.parameters = p;
  result.outermostLaunch = chain.back();
  return result;
}

}  // namespace orvandel
