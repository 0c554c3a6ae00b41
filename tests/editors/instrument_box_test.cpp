// The object views: the rows of the instrument and click boxes, what an edit
// sends through the object and posts, the port question, the click window
// and its alert, the icon or colour patch, resending a track's instrument,
// and the values the volume, pan and program rows draw.
#include "engine/windows/instrument_box.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "editors/common/parameter_box.h"
#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/patch_names.h"
#include "engine/track_instrument_refresh.h"
#include "engine/windows/midi_mixer.h"
#include "forms/small_icons.h"
#include "forms/value_display.h"
#include "host/kernel/clock.h"
#include "host/mm.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/font_cache.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_tables.h"
#include "tests/forms/form_test_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// What the engine ran: the command and the event it played.
struct Sent {
  int code;
  int32_t object;
  uint8_t status;
  uint16_t data;
  friend bool operator==(const Sent&, const Sent&) = default;
};
// RecordCommand appends under this lock, and Run copies and clears under it, so a command can't
// slip in between the copy and the clear and be lost.
std::mutex sentMutex;
std::vector<Sent> sent;
void RecordCommand(const EngineCommand& c) {
  // Commands with other codes are dropped before their pointer is touched, because the pointer is
  // read below as the address of an event cell.
  if (c.code != 6 && c.code != 12) return;
  std::lock_guard lock(sentMutex);
  // The cell's word holds more than the status, so only its low byte is kept. The data word is
  // taken whole: for a controller, the number is in the high byte and the value in the low one.
  sent.push_back(Sent{c.code, c.value1, static_cast<uint8_t>(EventCellRef(c.pointer).Word() & 0xFF),
                      EventCellRef(c.pointer).Data()});
}

std::vector<std::pair<int, int>> icons;  // icon, mode
// The two position arguments are ignored, so a test can compare icon and mode without depending on
// where the icon was drawn.
void RecordBoxIcon(int, int, int icon, int mode) { icons.emplace_back(icon, mode); }

class InstrumentBoxTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    namespace fs = std::filesystem;
    // mkdtemp writes the directory's real name over the six X's in place, so the pattern has to be
    // a writable string that lives on after the call.
    std::string pattern = (fs::temp_directory_path() / "orvandel-box-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // oldHome_ stays empty when the variable was not set, and TearDown then removes the variable
    // instead of restoring it.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    // The three output names fix the top of the port row's range at 3, which the clamp and the
    // maximum in the port test count on.
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{{}, {"Synth A", "Synth B", "Synth C"}}));
    ResetEngineCommands();
    ResetEngineClock();
    SetEngineCommandObserver(RecordCommand);
    SetPlayingSong(song);
    OpenMidiPorts();  // the port rows range over the open outputs; starts the timer
    // Notices and commands left by the set-up are discarded here, so the first ParamNotices and
    // Run of a test report that test's edits alone.
    SetFillIndex(0);
    sent.clear();
    icons.clear();
  }
  void TearDown() override {
    CloseMidiPorts();
    SetEngineCommandObserver(nullptr);
    // These flags and observers live outside the fixture, so they are set back here; otherwise a
    // test that put the box in the environment would change how the next one's port edit behaves.
    SetInstrumentBoxInEnvironment(false);
    SetObjectBoxSending(false);
    SetSmallIconObserver(nullptr);
    host::UseRealClock();
    if (!oldHome_.empty()) setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    std::error_code ec;
    // The error code overload reports a failure through ec instead of throwing out of the
    // teardown.
    std::filesystem::remove_all(home_, ec);
    SongFixture::TearDown();
  }

  // A new object of the type, numbered n, made the current instrument.
  Ptr32 MakeCurrent(int type, int number = -1) {
    // With number -1 the allocation picks the number itself. In these tests the first object of
    // type 0 then answers to 64 and the click object to 12, and the cases are written against
    // those numbers.
    Ptr32 slot = AllocEnvironmentObject(type, -1, number, 0);
    // An ASSERT macro returns without a value and so can't be used in a function that returns a
    // pointer; a failure here is reported and the test goes on.
    EXPECT_NE(slot, 0u);
    // The slot is the list entry and the result is the item it points to. That address holds only
    // until an insertion moves the items, so tests that create more objects or tracks fetch it
    // again with GetEnvObject.
    Ptr32 object = ListSlotRef(slot).Item();
    SongHeaderRef(song).SetRecordInputObject(object);
    return object;
  }
  std::vector<Sent> Run() {
    // Moving the clock gives the engine its time to run the queued commands, which end up in
    // RecordCommand. It has to happen before the lock is taken, since RecordCommand needs the same
    // mutex.
    host::AdvanceVirtualClock(30'000);
    std::lock_guard lock(sentMutex);
    std::vector<Sent> out = sent;
    sent.clear();
    return out;
  }
  // The CN_OBJECT_PARAMS notices posted since the last call, by value.
  static std::vector<int32_t> ParamNotices() {
    std::vector<int32_t> values;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) {
      if (n.code() == CN_OBJECT_PARAMS) values.push_back(n.value());
    });
    // Going back to index 0 drops the notices of every code, not just the ones collected above.
    SetFillIndex(0);
    return values;
  }
  // Several rows can share a name, so nth picks among them, counting from 0. It is lowered only
  // when a name matches, because && skips it otherwise: RowOf("Note", 2) in the click box passes
  // rows 3 and 7 and returns 11.
  static int RowOf(const char* name, int nth = 0) {
    const std::vector<ParameterBoxRow>& rows = LastParameterBox().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (std::string(rows[i].name.Get()) == name && nth-- == 0) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  static std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (const ParameterBoxRow& row : LastParameterBox().rows) names.push_back(row.name.Get());
    return names;
  }
  static std::vector<int> RowOffsets() {
    std::vector<int> offsets;
    for (const ParameterBoxRow& row : LastParameterBox().rows) offsets.push_back(row.dataOffset);
    return offsets;
  }

  std::string home_, oldHome_;
};

TEST_F(InstrumentBoxTest, TheBoxShowsTheRowsOfTheCurrentInstrumentsType) {
  struct Case {
    int type;
    std::vector<std::string> names;
    std::vector<int> offsets;
  };
  // The row with the empty name, at offset 65, is the port row; the port tests find it with
  // RowOf(""). Types 14 and 10 have no row but the icon.
  const Case cases[] = {
      {0, {"Icon", "Channel", "", "Prg", "Vol", "Pan"}, {54, 64, 65, 76, 74, 75}},
      {21, {"Icon", "Vol", "Pan"}, {54, 74, 75}},
      {14, {"Icon"}, {54}},
      {10, {"Icon"}, {54}},
  };
  for (const Case& c : cases) {
    Ptr32 object = MakeCurrent(c.type);
    DrawInstrumentBox(12, 30);
    EXPECT_EQ(RowNames(), c.names) << c.type;
    EXPECT_EQ(RowOffsets(), c.offsets) << c.type;
    // The box works on the object itself and not on a copy: its record is the item's own address,
    // so an edited row shows up at once in the object's fields.
    EXPECT_EQ(LastParameterBox().record, host::HostPtr(object));
    EXPECT_EQ(LastParameterBox().x, 12);
    EXPECT_EQ(LastParameterBox().y, 30);
    // InstrumentBoxObject gives an object number, not an address, so it is turned back into an
    // address before comparing.
    EXPECT_EQ(GetEnvObject(InstrumentBoxObject()), object) << c.type;
  }
  MakeCurrent(0);
  DrawInstrumentBox(0, 0);
  EXPECT_EQ(LastParameterBox().title, "(Instrument) ");
}

TEST_F(InstrumentBoxTest, NoBoxWhenTheRecordInputNamesNoObjectOfTheSong) {
  int draws = LastParameterBox().draws;
  // The bad values are zero, the song's null object, an address inside the song where no object
  // starts, and one far outside it. In each case the draw count stays put and the box's object
  // number is -1.
  for (Ptr32 bad : {Ptr32(0), NullObjectOf(song), Ptr32(song + 7), Ptr32(0x7FFF0000)}) {
    SongHeaderRef(song).SetRecordInputObject(bad);
    DrawInstrumentBox(0, 0);
    EXPECT_EQ(LastParameterBox().draws, draws) << bad;
    EXPECT_EQ(InstrumentBoxObject(), -1);
  }
}

TEST_F(InstrumentBoxTest, EditsSendThroughTheObjectWithCode12AndPostTheirNotice) {
  Ptr32 object = MakeCurrent(0);
  int32_t number = 64;
  InstrumentPartRef part(object);
  part.SetProgram(static_cast<uint16_t>(0x8000 | 3 << 8));  // no program, bank field 3
  DrawInstrumentBox(0, 0);
  ASSERT_EQ(InstrumentBoxObject(), number);
  struct Case {
    const char* row;
    int32_t value;
    std::vector<Sent> sends;
    size_t notices;  // two when the mixer is told
    int mixerCalls;
  };
  // The cases run in order on one object, so each starts from what the last one left. Program 5
  // clears the top bit of 0x8300 and sends 0x0305; the later -1 sets the bit again, giving 0x8305.
  // Volume 90 followed by -1 leaves 0x80 | 90, which is 218.
  const Case cases[] = {
      {"Prg", 5, {{12, number, 0xC0, 3 << 8 | 5}}, 2, 1},  // the program change carries the bank
      {"Vol", 90, {{12, number, 0xB0, 7 << 8 | 90}}, 2, 1},
      {"Pan", 30, {{12, number, 0xB0, 10 << 8 | 30}}, 2, 1},
      {"Vol", -1, {}, 2, 1},  // marked not sent: nothing goes out
      {"Prg", -1, {}, 2, 1},
      {"Channel", 3, {}, 1, 0},
      {"Icon", 40, {}, 1, 0},
  };
  for (const Case& c : cases) {
    // The mixer's counter runs on across cases and tests, so each case compares the difference.
    int mixer = MixerObjectChangeCount();
    EXPECT_EQ(EditParameterBoxRow(RowOf(c.row), c.value), 1) << c.row;
    EXPECT_EQ(Run(), c.sends) << c.row << " " << c.value;
    // The round brackets matter: this builds c.notices copies of the object number, so both the
    // count and the value of each notice are checked. Braces would make a list of two numbers.
    EXPECT_EQ(ParamNotices(), std::vector<int32_t>(c.notices, number)) << c.row;
    EXPECT_EQ(MixerObjectChangeCount() - mixer, c.mixerCalls) << c.row;
    EXPECT_FALSE(ObjectBoxSending()) << "the sending flag is only set while the box sends";
  }
  EXPECT_EQ(part.Program(), 0x8000 | 3 << 8 | 5) << "no program again, the bank and program kept";
  EXPECT_EQ(part.Volume(), 0x80 | 90);
  EXPECT_EQ(part.Pan(), 30);
  EXPECT_EQ(part.Channel(), 3);
}

TEST_F(InstrumentBoxTest, ThePortRowRangesOverTheOpenOutputsAndShowsTheirNames) {
  Ptr32 object = MakeCurrent(0);
  DrawInstrumentBox(0, 0);
  int row = RowOf("");
  // 9 lies above the highest port, so the edit is still accepted but stores 3.
  EXPECT_EQ(EditParameterBoxRow(row, 9), 1);
  EXPECT_EQ(InstrumentPartRef(object).Port(), 3) << "clamped to the three outputs";
  SpecItem* field = LastParameterBox().rows[static_cast<size_t>(row)].field;
  // The field procedure is called directly with a byte of the test's own, so reading gives 2 and
  // putting 1 changes this byte, while the object keeps its port 3.
  uint8_t byte = 2;
  EXPECT_EQ(PortFieldProc(kMsgGetValue, 0, 0, field, &byte), 2);
  EXPECT_EQ(PortFieldProc(kMsgMaximum, 0, 0, field, &byte), 3);
  EXPECT_EQ(PortFieldProc(kMsgMinimum, 0, 0, field, &byte), 0);
  PortFieldProc(kMsgPutValue, 1, 0, field, &byte);
  EXPECT_EQ(byte, 1);
}

TEST_F(InstrumentBoxTest, AChangedPortInTheEnvironmentMovesEveryInstrumentOfTheOldPortOnOk) {
  struct Case {
    const char* what;
    bool inEnvironment;
    int answer;
    size_t alerts;
    bool moved;
  };
  // The answer is the button's position counted from 1, so 1 is Cancel and 2 is OK. The last case
  // also prepares an OK, but no alert comes up to use it, and the other instruments stay where
  // they are.
  const Case cases[] = {
      {"OK", true, 2, 1, true},
      {"Cancel", true, 1, 1, false},
      {"outside the environment", false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts().clear();
    Ptr32 a = MakeCurrent(0);
    Ptr32 slotB = AllocEnvironmentObject(0, -1, -1, 0);
    Ptr32 slotC = AllocEnvironmentObject(0, -1, -1, 0);
    Ptr32 slotM = AllocEnvironmentObject(5, -1, -1, 0);
    Ptr32 slotD = AllocEnvironmentObject(0, -1, -1, 0);
    // Creating objects may move the song's items: the current one again.
    a = GetEnvObject(64);
    SongHeaderRef(song).SetRecordInputObject(a);
    // The current instrument, B and the type 5 object M start on port 2, the port being left. C on
    // port 1 must stay in every case, which shows that only the old port's instruments move, and D
    // is already on the new port 3.
    InstrumentPartRef(a).SetPort(2);
    InstrumentPartRef(ListSlotRef(slotB).Item()).SetPort(2);
    InstrumentPartRef(ListSlotRef(slotC).Item()).SetPort(1);
    InstrumentPartRef(ListSlotRef(slotM).Item()).SetPort(2);
    InstrumentPartRef(ListSlotRef(slotD).Item()).SetPort(3);
    SetInstrumentBoxInEnvironment(c.inEnvironment);
    // The alert comes up inside the edit below, so its answer has to be ready before the edit is
    // made.
    Answer(c.answer);
    DrawInstrumentBox(0, 0);
    ASSERT_EQ(InstrumentBoxObject(), 64);
    EXPECT_EQ(EditParameterBoxRow(RowOf(""), 3), 1);
    ASSERT_EQ(alerts().size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(alerts()[0], "[1][Do you want to change the|driver for all tracks?][Cancel|OK]");
    }
    // The edited instrument itself changes port even on Cancel; the question is only about the
    // others.
    EXPECT_EQ(InstrumentPartRef(GetEnvObject(64)).Port(), 3);
    EXPECT_EQ(InstrumentPartRef(ListSlotRef(slotB).Item()).Port(), c.moved ? 3 : 2);
    EXPECT_EQ(InstrumentPartRef(ListSlotRef(slotM).Item()).Port(), c.moved ? 3 : 2) << "the mapped instrument too";
    EXPECT_EQ(InstrumentPartRef(ListSlotRef(slotC).Item()).Port(), 1);
    EXPECT_EQ(InstrumentPartRef(ListSlotRef(slotD).Item()).Port(), 3);
    // Fresh objects for the next case.
    for (Ptr32 slot : {slotB, slotC, slotM, slotD}) {
      // An object's number is the byte offset of its slot from the start of the list, so the
      // slot's address minus the list's start is what seqdelete takes. Deleting 64 as well lets
      // the next case's current instrument get that number again.
      seqdelete(kEnvObjectList, static_cast<int32_t>(slot - ListStart(song, kEnvObjectList)));
    }
    seqdelete(kEnvObjectList, 64);
  }
}

TEST_F(InstrumentBoxTest, TheClickBoxPlaysTheClickThatChangedAndRefreshesForTheRest) {
  Ptr32 slot = AllocEnvironmentObject(9, -1, -1, 0);
  ASSERT_NE(slot, 0u);
  Ptr32 click = GetEnvObject(12);
  ASSERT_NE(click, 0u);
  ClickWindowContent(4, 8);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Icon", "Bar", "Cha", "Note", "Vel", "Beat", "Cha", "Note", "Vel",
                                                  "Division", "Cha", "Note"}));
  // The three clicks lie 20 bytes apart, at 80, 100 and 120. Within each, the channel is at +0,
  // the switch at +3, the velocity at +4 and the note at +5; the division click has no velocity
  // row, though 124 would be its place.
  EXPECT_EQ(RowOffsets(), (std::vector<int>{54, 83, 80, 85, 84, 103, 100, 105, 104, 123, 120, 125}));
  EXPECT_EQ(LastParameterBox().record, host::HostPtr(click));
  struct Case {
    const char* row;
    int nth;
    int32_t value;
    std::vector<Sent> sends;
  };
  // Stopped: a note-on and its note-off, through the click with code 12.
  const Case cases[] = {
      {"Note", 0, 40, {{12, 12, 0x99, 40 << 8 | 112}, {12, 12, 0x99, 40 << 8}}},
      {"Vel", 1, 70, {{12, 12, 0x99, 37 << 8 | 70}, {12, 12, 0x99, 37 << 8}}},
      {"Cha", 0, 2, {{12, 12, 0x92, 40 << 8 | 112}, {12, 12, 0x92, 40 << 8}}},
      {"Note", 2, 42, {}},  // the division click is switched off
      {"Division", 0, 0, {{12, 12, 0x99, 42 << 8 | 52}, {12, 12, 0x99, 42 << 8}}},  // switched on
      {"Bar", 0, 1, {}},  // switched off: nothing to hear
      {"Icon", 0, 99, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditParameterBoxRow(RowOf(c.row, c.nth), c.value), 1) << c.row;
    EXPECT_EQ(Run(), c.sends) << c.row << " " << c.nth;
    EXPECT_EQ(ParamNotices(), std::vector<int32_t>{12}) << c.row;
  }
  // A change of the common part has the engine's copies of the lists taken
  // again.
  SongHeaderRef(song).SetEngineObjectList(0);
  EXPECT_EQ(EditParameterBoxRow(RowOf("Icon"), 98), 1);
  EXPECT_EQ(SongHeaderRef(song).EngineObjectList(), ListStart(song, kEnvObjectList));
  EXPECT_TRUE(Run().empty());
  ClickPartRef part(click);
  EXPECT_TRUE(part.Click(0).SwitchedOff());
  EXPECT_FALSE(part.Click(2).SwitchedOff());
  // The bar click was switched off last, but it keeps the channel 2 status from the earlier edit.
  EXPECT_EQ(part.Click(0).Word() & 0xFF, 0x92u);
}

// The window class registered in the next test needs a procedure; this one leaves every message to
// the default handling.
host::LRESULT PlainProc(host::HWND h, host::UINT m, host::WPARAM w, host::LPARAM l) { return host::DefWindowProcA(h, m, w, l); }

TEST_F(InstrumentBoxTest, TheClickWindowShowsTheClickOrAlertsAndCloses) {
  host::WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "Dialog";
  // Registration fails if the class already exists. The result is kept so that the end of the test
  // removes the class only if it was added here.
  bool registered = host::RegisterClassA(&wc) != 0;
  int draws = LastParameterBox().draws;
  OpenClickWindow();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][No Click Object found!|Please Open Song first][Exit]");
  EXPECT_EQ(ClickWindow(), 0) << "closed again";
  EXPECT_EQ(LastParameterBox().draws, draws);
  ASSERT_NE(AllocEnvironmentObject(9, -1, -1, 0), 0u);
  OpenClickWindow();
  // The alert list grows over the whole test, so a count that is still 1 means the second opening
  // raised none.
  EXPECT_EQ(alerts().size(), 1u);
  ASSERT_NE(ClickWindow(), 0);
  char title[32] = {};
  host::GetWindowTextA(ClickWindow(), title, sizeof(title));
  EXPECT_EQ(std::string(title), "MIDI Click");
  host::RECT r{};
  host::GetWindowRect(ClickWindow(), &r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right - r.left, 130);
  EXPECT_EQ(r.bottom - r.top, 220);
  EXPECT_EQ(LastParameterBox().draws, draws + 1);
  EXPECT_EQ(LastParameterBox().rows.size(), 12u);
  // The click object gone (another song): the content alerts and closes.
  seqdelete(kEnvObjectList, 12);
  ClickWindowContent(0, 0);
  EXPECT_EQ(alerts().size(), 2u);
  EXPECT_EQ(ClickWindow(), 0);
  if (registered) host::UnregisterClassA("Dialog", 0);
}

TEST_F(InstrumentBoxTest, AnObjectShowsItsColourPatchOrItsIcon) {
  // The observer sees icons but not colour patches, so a patch shows itself here by no icon being
  // recorded.
  SetSmallIconObserver(RecordBoxIcon);
  Ptr32 object = MakeCurrent(0);
  EnvObjectRef o(object);
  struct Case {
    uint8_t colour;
    int16_t icon;
    std::vector<std::pair<int, int>> iconsDrawn;
  };
  const Case cases[] = {
      {0, 2, {{2, 0}}},
      {0x80, 17, {{17, 0}}},  // only the low 7 bits are the colour
      {5, 2, {}},
      {0x7F, 9, {}},
  };
  for (const Case& c : cases) {
    icons.clear();
    o.SetColorIndex(c.colour);
    o.SetIcon(c.icon);
    DrawObjectIcon(10, 10, object);
    EXPECT_EQ(icons, c.iconsDrawn) << int(c.colour);
  }
  icons.clear();
  DrawObjectIcon(10, 10, 0);
  EXPECT_TRUE(icons.empty());
}

TEST_F(InstrumentBoxTest, RefreshingATrackInstrumentSendsItsProgramVolumeAndPan) {
  Ptr32 object = MakeCurrent(0);
  InstrumentPartRef part(object);
  // The top bit is clear, so the program goes out, and with bank 0 the data is just 7. The pan two
  // lines below has its top bit set and must be missing from the sends.
  part.SetProgram(0x0007);
  part.SetVolume(100);
  part.SetPan(0x80 | 64);  // not sent
  const int32_t folder = 4;
  ASSERT_NE(GetOrCreateSequence(folder), 0u);
  SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
  ASSERT_EQ(InsertTrack(folder, 1, 64), 1);
  // The header is looked up after the track is inserted, since an insertion can move items and
  // leave an earlier address stale.
  SequenceRef seq(GetSeqHeader(kSequenceList, folder));
  object = GetEnvObject(64);  // the insertions moved the items
  struct Case {
    int16_t instrument;
    int32_t track;
    int32_t answer;
    std::vector<Sent> sends;
  };
  // The answer is 0 whether or not anything was sent, except that a negative instrument comes back
  // as the answer. The sends tell the other cases apart. 66 is no object number because slots are
  // 4 bytes wide.
  const Case cases[] = {
      {64, 1, 0, {{12, 64, 0xC0, 7}, {12, 64, 0xB0, 7 << 8 | 100}}},
      {0, 1, 0, {}},
      {-8, 1, -8, {}},
      {66, 1, 0, {}},    // no object number
      {200, 1, 0, {}},   // beyond the list
      {64, 0, 0, {}},    // tracks count from 1
      {64, 999, 0, {}},  // beyond the track table
  };
  for (const Case& c : cases) {
    // The instrument is always written to track 1, even when track 0 or 999 is asked for, so those
    // two cases hold a valid instrument and send nothing because of the track number alone.
    seq.Track(1).SetInstrument(c.instrument);
    EXPECT_EQ(RefreshTrackInstrument(folder, c.track), c.answer) << c.instrument << " " << c.track;
    EXPECT_EQ(Run(), c.sends) << c.instrument << " " << c.track;
  }
}

TEST_F(InstrumentBoxTest, TheVolumePanAndProgramRowsDrawTheirValues) {
  const Ptr32 object = MakeCurrent(0);
  DrawInstrumentBox(0, 0);
  testing::PortCanvas canvas(160, 40);
  SetFontSize(2);
  auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) out.push_back(canvas.At(x, y));
    return out;
  };
  auto ink = [](const std::vector<uint32_t>& p) {
    // Every pixel that isn't the white of the fill counts as ink.
    return std::count_if(p.begin(), p.end(), [](uint32_t c) { return c != 0x00FFFFFF; });
  };
  // What a row's field draws for its data at (4, 24).
  auto drawn = [&](const char* row, DataPtr data) {
    SpecItem* field = LastParameterBox().rows[static_cast<size_t>(RowOf(row))].field;
    // The canvas is cleared before each drawing; otherwise the pixels of the previous value would
    // remain and spoil the comparison.
    canvas.Fill(0x00FFFFFF);
    As<MessageItem>(field)->routine(kMsgDraw, 4, 24, field, data);
    return pixels();
  };
  // The same place drawn by the number display the box uses.
  auto number = [&](int32_t value) {
    canvas.Fill(0x00FFFFFF);
    DrawValue(value, 11, 4, 24);
    return pixels();
  };
  struct Case {
    const char* row;
    uint8_t byte;
    int32_t shown;  // -1: not sent
  };
  // The top bit marks a value as not sent: 0x80 | 100 and 0xC0, which is 0x80 | 64, both have to
  // look like -1. A plain 0 is a real value and is drawn as 0.
  const Case cases[] = {{"Vol", 100, 100}, {"Vol", 0x80 | 100, -1}, {"Vol", 127, 127},
                        {"Pan", 64, 64},   {"Pan", 0, 0},           {"Pan", 0xC0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << " " << int(c.byte));
    uint8_t data[1] = {c.byte};
    const std::vector<uint32_t> got = drawn(c.row, data);
    // Two blank canvases would also be equal, so the comparison below means something only if the
    // row drew something.
    EXPECT_GT(ink(got), 0) << "a value is drawn";
    EXPECT_EQ(got, number(c.shown));
  }
  // The temporary arrays live until the end of the whole expression, so the pointers stay valid
  // while both rows are drawn.
  EXPECT_NE(drawn("Vol", std::array<uint8_t, 1>{100}.data()), drawn("Vol", std::array<uint8_t, 1>{64}.data()));
  // The program: its name for the object, the number -1 without one.
  int32_t n = -1;
  // The search goes through the slots 4 bytes at a time, takes only those in state 0, and stops at
  // state 3. n is still -1 if the object was not found, which the assertion below catches.
  for (int32_t k = 0; n < 0 && GetObjectSlotState(k) != 3; k += 4)
    if (GetObjectSlotState(k) == 0 && GetEnvObject(k) == object) n = k;
  ASSERT_GE(n, 0);
  // The program is stored low byte first, so {0x00, 0x80} is 0x8000, the mark for no program, and
  // {1, 0} is program 1.
  uint8_t none[2] = {0x00, 0x80}, first[2] = {0, 0}, second[2] = {1, 0};
  EXPECT_EQ(drawn("Prg", none), number(-1));
  const std::vector<uint32_t> piano = drawn("Prg", first);
  canvas.Fill(0x00FFFFFF);
  DrawTextAt(4, 24, GetProgramNameOf(n, 0).text);
  EXPECT_EQ(piano, pixels());
  EXPECT_GT(ink(piano), 0);
  EXPECT_NE(drawn("Prg", second), piano) << "another program, another name";
}

}  // namespace
}  // namespace orvandel
