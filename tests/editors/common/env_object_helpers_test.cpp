// The environment object helpers: an object's number, the patch-list
// object along first cables, the window lookup with its channel, renaming
// (30 characters at most, other selected objects in the environment
// window) and growing the object list (a number inside changes nothing,
// a full song block leaves the list as it was).
#include "editors/common/env_object_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/recording.h"
#include "forms/text_edit_box.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class EnvObjectHelpersTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SetCurrentEditorWindow(0);
    EventSongFixture::TearDown();
  }
  int32_t Make(int type, int number, int cable = -1, int channel = -1) {
    MakeObject(type, number, cable, channel);
    return number;
  }
  void MakeObject(int type, int number, int cable, int channel) {
    Ptr32 slot = AllocEnvironmentObject(type, cable, number, 0);
    EXPECT_NE(slot, 0u);
    if (slot && type == 5 && cable >= 0) {
      Ptr32 object = ListSlotRef(slot).Item();
      // A mapped instrument keeps no cable when made: its last four bytes
      // become the cable.
      EnvObjectRef o(object);
      o.SetFixedSize(static_cast<int16_t>(o.Size() - 4));
      EnvCableRef(object + static_cast<uint32_t>(o.FixedSize())).Set(static_cast<int16_t>(cable));
    }
    if ((type == 0 || type == 5) && slot) InstrumentPartRef(ListSlotRef(slot).Item()).SetChannel(static_cast<int8_t>(channel));
  }
  std::string NameOf(int32_t number) {
    const char* name = reinterpret_cast<const char*>(EnvObjectRef(GetEnvObject(number)).NameField());
    return std::string(name + 1, strnlen(name + 1, kObjectNameBytes - 1));
  }
};

TEST_F(EnvObjectHelpersTest, NumberOfAnObject) {
  const int32_t n = Make(0, 80);
  EXPECT_EQ(EnvObjectNumberOf(GetEnvObject(n)), n);
  EXPECT_EQ(EnvObjectNumberOf(0), -1);
  EXPECT_EQ(EnvObjectNumberOf(GetSeqPtr(root)), -1);
}

TEST_F(EnvObjectHelpersTest, PatchListObjectAlongFirstCables) {
  const int32_t device = Make(18, 100);
  const int32_t mapped = Make(5, 96, device, 3);
  const int32_t instrument = Make(0, 92, mapped, 7);
  const int32_t far = Make(0, 88, instrument, 1);
  const int32_t alone = Make(0, 84);
  EXPECT_EQ(FindPatchListObject(GetEnvObject(device)), GetEnvObject(device));
  EXPECT_EQ(FindPatchListObject(GetEnvObject(mapped)), GetEnvObject(device));
  EXPECT_EQ(FindPatchListObject(GetEnvObject(instrument)), GetEnvObject(device));
  // Three steps at most: the device is the fourth object from `far`.
  EXPECT_EQ(FindPatchListObject(GetEnvObject(far)), 0u);
  EXPECT_EQ(FindPatchListObject(GetEnvObject(alone)), 0u);
  EXPECT_EQ(FindPatchListObject(0), 0u);
}

TEST_F(EnvObjectHelpersTest, WindowLookupLeavesTheMappedInstrumentsChannel) {
  const int32_t device = Make(18, 100);
  const int32_t mapped = Make(5, 96, device, 9);
  const int32_t instrument = Make(0, 92, mapped, -1);
  const int32_t seq = NewSequence();
  SequenceRef(GetSeqPtr(seq)).SetInstrument(static_cast<int16_t>(instrument));
  TestEditorWindow window(static_cast<int16_t>(seq));
  SetCurrentEditorWindow(window.address());
  WindowPatchList found = FindWindowPatchListObject();
  EXPECT_EQ(found.object, device);
  EXPECT_EQ(found.channel, 9);
  EXPECT_EQ(LastWindowPatchList().object, device);
  // Without a device the search ends at the object without a cable.
  const int32_t plain = Make(0, 84, -1, 4);
  SequenceRef(GetSeqPtr(seq)).SetInstrument(static_cast<int16_t>(plain));
  found = FindWindowPatchListObject();
  EXPECT_EQ(found.object, plain);
  EXPECT_EQ(found.channel, 4);
  // Other windows have none.
  TestEditorWindow other(static_cast<int16_t>(seq), 10);
  SetCurrentEditorWindow(other.address());
  found = FindWindowPatchListObject();
  EXPECT_EQ(found.object, 0);
  EXPECT_EQ(found.channel, 255);
}

// The track mixer starts at the instrument of the track it has selected:
// the record track, while the record folder is the folder it shows (its
// sequence when that is a folder, else the root folder).
TEST_F(EnvObjectHelpersTest, TheMixerStartsAtTheInstrumentOfItsSelectedTrack) {
  const int32_t device = Make(18, 100);
  const int32_t cabled = Make(0, 92, device, 5);
  const int32_t plain = Make(0, 84, -1, 2);
  ASSERT_GE(GetTrackCount(root), 2);
  ASSERT_EQ(StoreTrackInstrument(1, root, plain), 0);
  ASSERT_EQ(StoreTrackInstrument(2, root, cabled), 0);
  const int32_t notAFolder = NewSequence();
  struct Case {
    int32_t shown;  // the mixer window's sequence
    int32_t recordFolder;
    int16_t recordTrack;
    int32_t object;
    uint8_t channel;
  };
  const Case cases[] = {
      {root, root, 2, device, 5},          // along the cable to the device
      {root, root, 1, plain, 2},           // no cable: the instrument itself
      {notAFolder, root, 1, plain, 2},     // a sequence that is no folder: the root folder
      {root, notAFolder, 1, 0, 255},       // the record track lies in another folder
  };
  for (const Case& c : cases) {
    TestEditorWindow mixer(static_cast<int16_t>(c.shown), WT_MIXER);
    SetCurrentEditorWindow(mixer.address());
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(c.recordFolder));
    SongHeaderRef(song).SetRecordTrack(c.recordTrack);
    const WindowPatchList found = FindWindowPatchListObject();
    EXPECT_EQ(found.object, c.object) << c.shown << " " << c.recordFolder << " " << c.recordTrack;
    EXPECT_EQ(found.channel, c.channel) << c.shown << " " << c.recordFolder << " " << c.recordTrack;
    SetCurrentEditorWindow(0);
  }
}

TEST_F(EnvObjectHelpersTest, RenameWritesThirtyCharactersAndTheZero) {
  const int32_t a = Make(0, 80);
  const int32_t b = Make(0, 84);
  const int32_t c = Make(0, 88);
  EnvObjectRef(GetEnvObject(b)).SetObjectFlags(0x04);  // selected
  EnvObjectRef(GetEnvObject(c)).SetName(' ', "Keep");
  // The field's last byte is set, so a write into it would show.
  EnvObjectRef(GetEnvObject(a)).NameField()[31] = 0x55;
  const std::string forty(40, 'x');
  ApplyObjectRename(a, forty.c_str(), true);
  const uint8_t* field = EnvObjectRef(GetEnvObject(a)).NameField();
  EXPECT_EQ(NameOf(a), std::string(30, 'x'));
  EXPECT_EQ(field[31], 0);
  EXPECT_EQ(NameOf(b), std::string(30, 'x'));
  EXPECT_EQ(NameOf(c), "Keep");
  // Outside the environment window only the object itself.
  ApplyObjectRename(a, "Piano", false);
  EXPECT_EQ(NameOf(a), "Piano");
  EXPECT_EQ(NameOf(b), std::string(30, 'x'));
  // No object, no write.
  ApplyObjectRename(4000, "None", true);
  // Without a native window the box does not open and nothing is renamed.
  TestEditorWindow env(-1, WT_MIXER_OPEN_2);
  SetCurrentEditorWindow(env.address());
  EXPECT_FALSE(BeginObjectRename(0, 0, GetEnvObject(a)));
  FinishObjectRename();
  EXPECT_EQ(NameOf(a), "Piano");
}

TEST_F(EnvObjectHelpersTest, GrowingTheObjectTable) {
  const uint32_t before = ListSize(kEnvObjectList);
  ASSERT_GT(before, 0u);
  EXPECT_EQ(GrowEnvObjectTable(-4), 0);
  EXPECT_EQ(GrowEnvObjectTable(0), 0);
  EXPECT_EQ(ListSize(kEnvObjectList), before);
  // Growing to a number already inside the list changes nothing.
  EXPECT_EQ(GrowEnvObjectTable(static_cast<int32_t>(before) - 4), 0);
  EXPECT_EQ(ListSize(kEnvObjectList), before);
  // New slots hold the first slot's value.
  const Ptr32 first = ListSlotRef(ListStart(song, kEnvObjectList)).Item();
  const int32_t wanted = static_cast<int32_t>(before) + 40;
  EXPECT_EQ(GrowEnvObjectTable(wanted), 0);
  EXPECT_EQ(ListSize(kEnvObjectList), before + 44);
  for (int32_t n = static_cast<int32_t>(before); n <= wanted; n += 4)
    EXPECT_EQ(ListSlotRef(ListStart(song, kEnvObjectList) + static_cast<uint32_t>(n)).Item(), first) << n;
  EXPECT_TRUE(IsSong(song));
}

TEST_F(EnvObjectHelpersTest, GrowingWithTheSongBlockFullAnswersOne) {
  const uint32_t before = ListSize(kEnvObjectList);
  SetInsFailureFlag(0);
  alerts().clear();
  // Far more slots than the block holds.
  EXPECT_EQ(GrowEnvObjectTable(static_cast<int32_t>(kBigBlock) * 4), 1);
  EXPECT_EQ(InsFailureFlag(), 1);
  EXPECT_EQ(ListSize(kEnvObjectList), before);
  EXPECT_TRUE(IsSong(song));
}

}  // namespace
}  // namespace orvandel::testing
