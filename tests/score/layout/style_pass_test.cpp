// The style pass (marked sequences get their copies rewritten in the
// relayout pass and their score windows a refresh), style copies made on
// demand only inside that pass, the style of a new take, the split of a
// take over two staves' channels, the score style limits of the value
// changes and the drum-map defaults of a mapped instrument.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/handle_memory.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/model/style_pass.h"
#include "song/drum_map_defaults.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/value_change_services.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kPassBar = 0xF0000;

class StylePassTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    savedSplit = Preferences().ScoreSplitOption();
  }
  void TearDown() override {
    Preferences().SetScoreSplitOption(savedSplit);
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    EventSongFixture::TearDown();
  }
  static int32_t StyleNamed(const std::string& name) {
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off)) && GetScoreStyle(static_cast<int32_t>(off)).Name() == name)
        return static_cast<int32_t>(off);
    return -1;
  }
  static SequenceRef Seq(int32_t n) { return SequenceRef(GetSeqPtr(n)); }
  // A new instrument object (its number); its record is looked up again by
  // number, as creating objects moves items.
  static int32_t NewObject(int type) {
    const Ptr32 slot = AllocEnvironmentObject(type, -1, -1, 0);
    EXPECT_NE(slot, 0u);
    return static_cast<int32_t>(slot - ListStart(CurrentSong(), kEnvObjectList));
  }
  // A score window on `sequence` with its buffers.
  static void Ready(TestEditorWindow& window) { ASSERT_EQ(InitScoreWindowData(window.address()), 0); }
  // A window's staff list built as the relayout pass builds it.
  static int BuildInPass(EditorWindowPtr window) {
    ScoreRelayoutRunningScope running;
    return BuildStaffList(window);
  }
  uint8_t savedSplit = 0;
};

TEST_F(StylePassTest, AMarkedSequenceGetsItsNewStyleInThePassAndItsWindowsARefresh) {
  const int32_t piano = StyleNamed("Piano"), bass = StyleNamed("Bass");
  const int32_t a = NewSeqWith({Note(0x960000, 60, 100), Length(kPassBar)});
  const int32_t other = NewSequence();
  ASSERT_EQ(StyleToSeq(piano, a), 1);
  ASSERT_EQ(StyleToSeq(piano, other), 1);
  TestEditorWindow showing(static_cast<int16_t>(a), WT_SCORE), pending(static_cast<int16_t>(a), WT_SCORE),
      elsewhere(static_cast<int16_t>(other), WT_SCORE);
  Ready(showing);
  Ready(pending);
  Ready(elsewhere);
  for (TestEditorWindow* w : {&showing, &pending, &elsewhere}) ScoreWindowRef(w->address()).SetRefreshFlags(0);
  ScoreWindowRef(pending.address()).SetRefreshFlags(kScoreRefreshRelayoutPending);

  // The song's mark (the arrange parameter box's style change) goes to the
  // score: the sequence waits and the pass is pending.
  Seq(a).SetScoreStyle(static_cast<int16_t>(bass));
  MarkForStyleToSeq(a);
  EXPECT_TRUE(Seq(a).StyleWaiting());
  EXPECT_FALSE(Seq(other).StyleWaiting());
  EXPECT_EQ(StylePassFlags() & kStylePassPending, kStylePassPending);
  EXPECT_EQ(Seq(a).StyleCopyLength(), 94) << "nothing copied before the pass";

  RunScoreRelayoutPass();
  EXPECT_FALSE(ScoreRelayoutRunning());
  EXPECT_EQ(StylePassFlags() & kStylePassPending, 0);
  EXPECT_FALSE(Seq(a).StyleWaiting());
  EXPECT_EQ(Seq(a).StyleCopyLength(), 54);
  EXPECT_EQ(ScoreStyleRef::CopyStave(GetSeqPtr(a) + static_cast<uint32_t>(Seq(a).Sevstart() - 54), 0).Clef(),
            kClefBass);
  EXPECT_EQ(CellStatus(EventAt(a, 0)), 0x90) << "the events stay";
  EXPECT_EQ(Data1OfWord(CellData(EventAt(a, 0))), 60);
  // The windows the pass asks for a refresh (open score windows get this
  // from the pass's window walk).
  ASSERT_EQ(LastStylePassSequences(), (std::vector<int32_t>{a}));
  for (TestEditorWindow* w : {&showing, &pending, &elsewhere})
    RefreshWindowAfterStylePass(w->address(), LastStylePassSequences());
  EXPECT_EQ(ScoreWindowRef(showing.address()).RefreshFlags(), 0x1C4u);
  EXPECT_EQ(ScoreWindowRef(elsewhere.address()).RefreshFlags(), 0u);
  // A window waiting for its relayout anyway gets nothing more (its
  // relayout bit is the pass's to clear).
  EXPECT_EQ(ScoreWindowRef(pending.address()).RefreshFlags(), kScoreRefreshRelayoutPending);
  // Nothing waits: a second pass rewrites nothing.
  EXPECT_EQ(RunStyleToSeqPass(), 0);
}

TEST_F(StylePassTest, StyleCopiesAreMadeOnDemandOnlyInsideTheRelayoutPass) {
  const int32_t bass = StyleNamed("Bass");
  const int32_t plain = NewSequence(), onInstrument = NewSequence();
  const int32_t instrument = NewObject(0);
  InstrumentPartRef(GetEnvObject(instrument)).SetScoreStyle(static_cast<int16_t>(bass));
  Seq(onInstrument).SetInstrument(static_cast<int16_t>(instrument));
  Seq(plain).SetScoreStyle(0);
  Seq(onInstrument).SetScoreStyle(0);
  const int16_t sevstart = Seq(plain).Sevstart();

  // Outside the pass: the empty template's part, the need noted, the
  // header untouched.
  StyleCopyView none = GetStyleCopy(plain);
  EXPECT_FALSE(none.own);
  EXPECT_EQ(none.length, 14u);
  EXPECT_EQ(ScoreStyleRef(none.copy - 38).StaveCount(), 0);
  EXPECT_TRUE(StyleCopiesMissing());
  EXPECT_EQ(Seq(plain).Sevstart(), sevstart);

  // A window on each: the build finds no copy and asks for the pass, which
  // makes them: the empty sequence's range chooses the treble style, the
  // instrument's style wins over the range.
  TestEditorWindow first(static_cast<int16_t>(plain), WT_SCORE), second(static_cast<int16_t>(onInstrument), WT_SCORE);
  Ready(first);
  Ready(second);
  EXPECT_EQ(BuildStaffList(first.address()), 1);
  EXPECT_EQ(ScoreWindowRef(first.address()).StaffCount(), 0);
  EXPECT_EQ(BuildInPass(first.address()), 0);
  EXPECT_EQ(BuildInPass(second.address()), 0);
  EXPECT_EQ(Seq(plain).ScoreStyle(), StyleNamed("Auto"));
  EXPECT_EQ(Seq(onInstrument).ScoreStyle(), bass);
  EXPECT_EQ(ScoreWindowRef(first.address()).StaffCount(), 1);
  EXPECT_EQ(ScoreWindowRef(second.address()).StaffCount(), 1);
  EXPECT_EQ(Seq(plain).Sevstart(), sevstart + 54);
  StyleCopyView made = GetStyleCopy(onInstrument);
  EXPECT_TRUE(made.own);
  EXPECT_EQ(made.length, 54u);
}

TEST_F(StylePassTest, ACopyWhoseStaveCountIsNotItsStylesIsMadeAgainInThePass) {
  const int32_t piano = StyleNamed("Piano"), treble = StyleNamed("Treble");
  const int32_t n = NewSequence();
  SetSeqLength(GetSeqPtr(n), kPassBar);
  ASSERT_EQ(StyleToSeq(piano, n), 1);
  // The style number changed without the copy (a file, or a style edited).
  Seq(n).SetScoreStyle(static_cast<int16_t>(treble));
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  Ready(window);
  EXPECT_EQ(BuildStaffList(window.address()), 1) << "outside the pass the build waits for it";
  EXPECT_EQ(ScoreWindowRef(window.address()).StaffCount(), 0);
  EXPECT_EQ(Seq(n).StyleCopyLength(), 94);
  EXPECT_EQ(BuildInPass(window.address()), 0);
  EXPECT_EQ(Seq(n).StyleCopyLength(), 54);
  EXPECT_EQ(ScoreWindowRef(window.address()).StaffCount(), 1);
  EXPECT_EQ(Seq(n).ScoreStyle(), treble);
}

TEST_F(StylePassTest, ANewTakeGetsItsInstrumentsStyleOrOneByRange) {
  const int32_t bass = StyleNamed("Bass"), piano = StyleNamed("Piano");
  const int32_t drums = CreateStyle("Drums", 1);
  ASSERT_GE(drums, 0);
  GetScoreStyle(drums).SetKind(kStyleKindMapped);
  const int32_t withStyle = NewObject(0), without = NewObject(0), mapped = NewObject(5);
  InstrumentPartRef(GetEnvObject(withStyle)).SetScoreStyle(static_cast<int16_t>(bass));
  InstrumentPartRef(GetEnvObject(without)).SetScoreStyle(0);
  InstrumentPartRef(GetEnvObject(mapped)).SetScoreStyle(0);
  struct Case {
    const char* what;
    int32_t instrument;
    int low, high;
    int32_t style;
    int automatic;
  };
  const Case cases[] = {
      {"the instrument's style", withStyle, 70, 90, bass, 0},
      {"by range: piano", without, 40, 80, piano, 1},
      {"by range: treble", without, 60, 90, StyleNamed("Auto"), 1},
      {"a mapped instrument: a mapped style", mapped, 36, 50, drums, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t take = NewSeqWith({Note(0x960000, c.low, 100), Length(1000), Note(0x961000, c.high, 100),
                                     Length(1000)});
    Seq(take).SetInstrument(static_cast<int16_t>(c.instrument));
    EXPECT_EQ(AutoAssignStyle(take), c.automatic);
    EXPECT_EQ(Seq(take).ScoreStyle(), c.style);
    EXPECT_TRUE(Seq(take).StyleWaiting());
  }
  // A style number naming no style on the instrument: the range decides.
  InstrumentPartRef(GetEnvObject(withStyle)).SetScoreStyle(2);
  const int32_t take = NewSeqWith({Note(0x960000, 60, 100), Length(1000)});
  Seq(take).SetInstrument(static_cast<int16_t>(withStyle));
  EXPECT_EQ(AutoAssignStyle(take), 1);
  EXPECT_TRUE(IsValidStyle(Seq(take).ScoreStyle()));
}

TEST_F(StylePassTest, SplitChannelsFollowTheStylesStaves) {
  const int32_t piano = StyleNamed("Piano");
  GetScoreStyle(piano).Stave(0).SetChannel(0);
  GetScoreStyle(piano).Stave(1).SetChannel(1);
  auto take = [&](bool selected) {
    const int32_t n = NewSeqWith({Note(0x960000, 48, 100, selected), Length(1000), Note(0x960000, 72, 100, selected),
                                  Length(1000), Controller(0x961000, 64, 127), Controller(0x961000, 7, 100),
                                  Note(0x962000, 59, 90), Length(1000), Note(0x962000, 60, 90), Length(1000)});
    Seq(n).SetScoreStyle(static_cast<int16_t>(piano));
    for (int k = 0; k < 6; ++k) {
      Ptr32 c = EventAt(n, k);
      SetCellWord(c, (CellWord(c) & ~0x0Fu) | 5u);  // all on channel 6 first
    }
    return n;
  };
  auto channels = [&](int32_t n) {
    std::vector<int> out;
    for (int k = 0; k < 6; ++k) out.push_back(CellStatus(EventAt(n, k)) & 0x0F);
    return out;
  };
  const int32_t all = take(false);
  // Below the split the lower stave's channel, else the upper's; the
  // sustain pedal the lower's; other controllers stay.
  EXPECT_EQ(RecolorSplitChannels(all, 60, false), 5);
  EXPECT_EQ(channels(all), (std::vector<int>{1, 0, 1, 5, 1, 0}));
  EXPECT_EQ(RecolorSplitChannels(all, 60, false), 0) << "nothing left to change";
  const int32_t marked = take(true);
  EXPECT_EQ(RecolorSplitChannels(marked, 60, true), 2);
  EXPECT_EQ(channels(marked), (std::vector<int>{1, 0, 5, 5, 5, 5}));
  // Styles that name no second channel leave the events alone.
  GetScoreStyle(piano).Stave(1).SetChannel(0);
  EXPECT_EQ(RecolorSplitChannels(take(false), 60, false), 0);
  GetScoreStyle(piano).Stave(1).SetChannel(0xFF);
  EXPECT_EQ(RecolorSplitChannels(take(false), 60, false), 0);
  const int32_t oneStave = take(false);
  Seq(oneStave).SetScoreStyle(static_cast<int16_t>(StyleNamed("Treble")));
  EXPECT_EQ(RecolorSplitChannels(oneStave, 60, false), 0);

  // A new take with the preferences' split option on is split and its
  // content change announced.
  GetScoreStyle(piano).Stave(1).SetChannel(1);
  Preferences().SetScoreSplitOption(0x80 | 60);
  const int32_t instrument = NewObject(0);
  InstrumentPartRef(GetEnvObject(instrument)).SetScoreStyle(static_cast<int16_t>(piano));
  const int32_t split = take(false);
  Seq(split).SetInstrument(static_cast<int16_t>(instrument));
  ResetChangeNotices();
  AutoAssignStyle(split);
  EXPECT_EQ(channels(split), (std::vector<int>{1, 0, 1, 5, 1, 0}));
  ASSERT_EQ(NoticesOf(CN_SEQUENCE_CONTENT).size(), 1u);
  EXPECT_EQ(NoticesOf(CN_SEQUENCE_CONTENT)[0].value, split);
  // Off: untouched.
  Preferences().SetScoreSplitOption(60);
  const int32_t unsplit = take(false);
  Seq(unsplit).SetInstrument(static_cast<int16_t>(instrument));
  AutoAssignStyle(unsplit);
  EXPECT_EQ(channels(unsplit), (std::vector<int>(6, 5)));
}

TEST_F(StylePassTest, StyleLimitsOfTheValueChangesAreTheStyleListsSlots) {
  EXPECT_EQ(ScoreStyleMinimum(), 0);
  const int32_t before = ScoreStyleMaximum();
  EXPECT_EQ(before, static_cast<int32_t>(ListSize(kScoreStyleList) / 4) - 1);
  const int32_t added = CreateStyle("More", 1);
  ASSERT_GE(added, 0);
  EXPECT_GE(ScoreStyleMaximum(), added / 4);
}

TEST_F(StylePassTest, DrumMapDefaultsFillTheKeyRowsTailsOnly) {
  const int32_t object = NewObject(5);
  MappedPartRef mapped(GetEnvObject(object));
  // InitObject filled the defaults after the names.
  struct Key {
    int key;
    int line, group, head;
    const char* name;
  };
  const Key keys[] = {
      {35, 0, 0, 0, "KICK 2"},  {36, 0, 0, 5, "KICK 1"},   {38, 0, 1, 2, "SD 1"},  {41, -10, 3, 2, "Low TOM 2"},
      {42, 0, 2, 0, "Closed HH"}, {49, 0, 4, 0, "CRASH 1"}, {54, 0, 0, 3, "TAMB."}, {55, 0, 4, 6, "SPLASH"},
      {56, 0, 6, 3, "COWBELL"}, {60, -2, 7, 0, "H BONGO"}, {64, 0, 5, 0, "L CONGA"},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    KeyRowRef row = mapped.Row(static_cast<uint32_t>(k.key));
    EXPECT_EQ(row.ScoreLine(), k.line);
    EXPECT_EQ(row.ScoreGroup(), k.group);
    EXPECT_EQ(row.ScoreHead(), k.head);
    EXPECT_EQ(row.OutputKey(), k.key) << "the row's own bytes stay";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.NameField())).substr(0, std::strlen(k.name)), k.name);
  }
  // Blank places of the table are left as they stand.
  KeyRowRef closedHat = mapped.Row(42);
  closedHat.SetScoreLine(9);
  closedHat.SetScoreHead(4);
  InitDrumMapDefaults(GetEnvObject(object));
  EXPECT_EQ(closedHat.ScoreLine(), 9);
  EXPECT_EQ(closedHat.ScoreHead(), 4);
  EXPECT_EQ(closedHat.ScoreGroup(), 2);
  // Keys outside the table and records too short or of another type are
  // not written.
  EXPECT_EQ(mapped.Row(34).ScoreGroup(), 0);
  EXPECT_EQ(mapped.Row(65).ScoreGroup(), 0);
  const int32_t plain = NewObject(0);
  const Ptr32 p = GetEnvObject(plain);
  std::vector<uint8_t> before(host::HostPtr(p), host::HostPtr(p) + EnvObjectRef(p).Size());
  InitDrumMapDefaults(p);
  EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(p), before.size()), 0);
  EnvObjectRef(p).SetType(5);  // a mapped type in an instrument's short record
  InitDrumMapDefaults(p);
  EnvObjectRef(p).SetType(0);
  EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(p), before.size()), 0);
}

}  // namespace
}  // namespace orvandel::testing
