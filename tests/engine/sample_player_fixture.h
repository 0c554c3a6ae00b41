// The sample player through the engine: a song of the playback fixture
// with the sample player object, wave files the test writes into a folder
// of its own, and key records pointing at them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "host/dsound/audio_output.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_key_record.h"
#include "media/wave/wave_player_interface.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "tests/engine/playback_fixture.h"
#include "tests/media/media_test_support.h"

namespace orvandel::testing {

class SamplePlayerFixture : public PlaybackFixture {
 protected:
  // Makes the folder (`name`, then the process id) and the sample player
  // object.
  void SetUpSamplePlayer(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    CreateSamplePlayerObject(false);
    ASSERT_EQ(EnvObjectRef(GetEnvObject(kSamplePlayerObjectNumber)).Type(), kSamplePlayerObjectType);
  }
  // Lets the player and its files go, the sink stopped, the folder removed.
  void TearDownSamplePlayer() {
    DestroyWavePlayer();
    CloseAllWaveFiles();
    host::StopAudioOutput();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A wave file `name` in the folder: `ms` of `value(frame, channel)`, 8-bit
  // mono at 22.05 kHz or 16-bit stereo at 44.1 kHz.
  std::string Wave(const std::string& name, bool sixteenBitStereo, int ms,
                   const std::function<int(int32_t, int)>& value) {
    media_testing::WaveSpec spec;
    if (sixteenBitStereo) {
      spec.channels = 2;
      spec.rate = 44100;
      spec.bits = 16;
    }
    spec.data = media_testing::Samples(spec, static_cast<int32_t>(spec.rate * static_cast<uint32_t>(ms) / 1000), value);
    const std::string path = (dir_ / name).string();
    media_testing::WriteBytes(path, media_testing::WaveBytes(spec));
    return path;
  }
  // A click: `ms` of a constant `level` (of full scale 32767).
  std::string Click(const std::string& name, bool sixteenBitStereo, int ms, int level) {
    return Wave(name, sixteenBitStereo, ms,
                [&](int32_t, int) { return sixteenBitStereo ? level : 128 + level / 256; });
  }

  // The key's record, for every velocity, playing `path`.
  void Key(int key, const std::string& path, bool freerun) {
    dirty();
    WaveKeyRecordRef r(AddWaveKeyRecord(GetEnvObject(kSamplePlayerObjectNumber), key));
    EndSongEdit();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r.SetPath(path.c_str()));
    r.SetHighVelocity(127);
    r.SetFlags(freerun ? WaveKeyRecordRef::kFlagFreerun : 0);
  }

  std::filesystem::path dir_;
};

}  // namespace orvandel::testing
