// Change notices: posting, coalescing, duplicates, released songs and the
// song-wide reactions of a dispatch pass.
#include "song/change_notices.h"

#include <gtest/gtest.h>

#include "engine/recording.h"
#include "forms/field_clicks.h"
#include "host/mem/bytes.h"
#include "platform/catch_marks.h"
#include "platform/editor_windows.h"
#include "platform/screensets.h"
#include "song/edit_lock.h"
#include "song/open_songs.h"
#include "tests/forms/notice_test_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using testing::Codes;
using testing::NoticeWorld;
using testing::PassLog;
using testing::Rec;
using testing::Records;

// Notices posted here gather in the fill buffer, and each uperiodic call hands them to a dispatch
// pass that PassLog records. The song is registered as open, because notices of songs that are not
// open are skipped, and its modified flag starts at 0 so tests can see what sets it.
class ChangeNoticesTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    testing::ResetNoticeWorld();
    AddOpenSong(song);
    SongHeaderRef(song).SetModified(0);
  }
  void TearDown() override {
    ClearOpenSongs();
    // The current window can be an object local to a test body, already gone by now, so its
    // address must not stay behind.
    SetCurrentEditorWindow(0);
    SongFixture::TearDown();
  }

  // One 6-byte event cell written into a spare area at the top of the song
  // block (below the block end): status, position, data word.
  Ptr32 Cell(int index, uint8_t status, uint16_t data) {
    // The 400 bytes have room for 66 cells of 6 bytes; index 1 lies 6 bytes after index 0.
    Ptr32 at = BlockEndOf(song) - 400 + static_cast<uint32_t>(index) * 6;
    // The status goes into the lowest byte with 0x9600 above it, so bytes 0 to 3 are written in
    // one store and the data word follows at 4.
    host::Store32(at, 0, 0x960000u | status);
    host::Store16(at, 4, data);
    return at;
  }

  std::vector<Rec> LastPass() const {
    // Before the first pass there is no last element to read, so the answer is an empty list.
    return PassLog::Passes().empty() ? std::vector<Rec>{} : PassLog::Passes().back().records;
  }

  NoticeWorld world;
};

TEST_F(ChangeNoticesTest, PostWritesALongRecordForTheCurrentSong) {
  // This call makes a long record that carries both event addresses, while the song-only form
  // further down makes a short one with window 0. Neither is given a song: both take the current
  // one.
  NoticeRef n = PostChangeNotice(CN_SEQUENCE_CONTENT, 0x77, 12, 3, 0x60000, 0x60006);
  ASSERT_TRUE(n);
  EXPECT_EQ(n.code(), CN_SEQUENCE_CONTENT);
  EXPECT_EQ(n.size(), kNoticeLongSize);
  EXPECT_EQ(n.smallValue(), 3);
  EXPECT_EQ(n.window(), 0x77u);
  EXPECT_EQ(n.song(), song);
  EXPECT_EQ(n.value(), 12);
  EXPECT_EQ(n.first(), 0x60000u);
  EXPECT_EQ(n.second(), 0x60006u);
  EXPECT_FALSE(PendingInterimNotice().code()) << "a plain notice leaves nothing pending";

  NoticeRef s = PostSongNoticeValue(CN_TEMPO, 1200000);
  EXPECT_EQ(s.size(), kNoticeShortSize);
  EXPECT_EQ(s.window(), 0u);
  EXPECT_EQ(s.song(), song);
  EXPECT_EQ(s.value(), 1200000);
  EXPECT_EQ(PostSongNotice(CN_POSITION).value(), 0);
}

TEST_F(ChangeNoticesTest, TheSongEditCountMovesOnEditsAndNotOnSelectionOrTransportNotices) {
  struct Case {
    NoticeCode code;
    bool moves;
  };
  const Case cases[] = {{CN_EVENTS, true},          {CN_SEQUENCE_CONTENT, true}, {CN_FULL_REDRAW, true},
                        {InterimForm(CN_EVENTS), true}, {CN_SELECTION, false},    {CN_EVENT_SELECTION, false},
                        {CN_POSITION, false},       {CN_PLAY_STATE, false}};
  for (const Case& c : cases) {
    // Read anew for each case, since earlier cases have moved the count; only a difference is
    // checked, not its size.
    const uint32_t before = SongEditStamp();
    PostChangeNotice(c.code, 0, 1, 0, 0, 0);
    EXPECT_EQ(SongEditStamp() != before, c.moves) << c.code;
  }
  // Every dirty and the outermost end of an edit move it.
  const uint32_t before = SongEditStamp();
  dirty();
  const uint32_t inside = SongEditStamp();
  EXPECT_NE(inside, before);
  EndSongEdit();
  EXPECT_NE(SongEditStamp(), inside);
}

TEST_F(ChangeNoticesTest, CurrentWindowWrappersNameItsSequence) {
  testing::TestEditorWindow showsEight(8);
  testing::TestEditorWindow showsNone(-4);
  struct Case {
    uint32_t window;
    int32_t expected;
  };
  // 0x81 is no record: its notices keep the value but name no sequence.
  for (Case c : {Case{0, kNoSequence}, Case{showsEight.address(), 8}, Case{showsNone.address(), -4},
                 Case{0x81, kNoSequence}}) {
    SetCurrentEditorWindow(c.window);
    NoticeRef a = PostCurSeqNotice(CN_SEQUENCE_PARAMS);
    EXPECT_EQ(a.window(), c.window);
    EXPECT_EQ(a.value(), c.expected);
    NoticeRef b = PostCurSeqNoticeWithEvents(CN_EVENTS, 0x60000, 0x60006);
    EXPECT_EQ(b.value(), c.expected);
    EXPECT_EQ(b.first(), 0x60000u);
    EXPECT_EQ(b.second(), 0x60006u);
    EXPECT_EQ(PostCurWindowNoticeNoSeq(CN_TRACK).value(), kNoSequence);
    EXPECT_EQ(PostCurWindowNotice(CN_TRACK, 44).window(), c.window);
  }
}

TEST_F(ChangeNoticesTest, SelectionNoticeNamesTheSelectedEventFirst) {
  Ptr32 unselected = Cell(0, 0x90, 0x3C40);
  // Bit 15 of the data word marks the cell as selected; the other cell lacks it.
  Ptr32 selected = Cell(1, 0x90, 0x8000 | 0x3E40);
  NoticeRef a = PostNoticeWithEvents(CN_SELECTION, 1, 8, unselected, selected);
  EXPECT_EQ(a.first(), selected);
  EXPECT_EQ(a.second(), unselected);
  NoticeRef b = PostNoticeWithEvents(CN_SELECTION, 1, 8, selected, unselected);
  EXPECT_EQ(b.first(), selected);
  // Only CN_SELECTION with both events is reordered.
  NoticeRef c = PostNoticeWithEvents(CN_EVENT_SELECTION, 1, 8, unselected, selected);
  EXPECT_EQ(c.first(), unselected);
  // An event pointer outside the song block is never read.
  NoticeRef d = PostNoticeWithEvents(CN_SELECTION, 1, 8, 0x10, selected);
  EXPECT_EQ(d.first(), selected);
}

TEST_F(ChangeNoticesTest, ThreeStepFieldDragGivesThreeInterimRecordsAndOneFinal) {
  // While both flags are on, a posted notice is written in its interim form and remembered as
  // pending.
  ValueDragFlag() = true;
  FieldClickActive() = true;
  for (int16_t step = 1; step <= 3; ++step) {
    PostChangeNotice(CN_SEQUENCE_CONTENT, 0x90, 8, step, 0, 0);  // the small value differs per step
    uperiodic();
  }
  ValueDragFlag() = false;
  FieldClickActive() = false;
  uperiodic();  // the next poll writes the final form
  uperiodic();

  int interim = 0, final = 0;
  for (const auto& pass : PassLog::Passes()) {
    for (const Rec& r : pass.records) {
      if (r.code == InterimForm(CN_SEQUENCE_CONTENT)) ++interim;
      if (r.code == FinalForm(CN_SEQUENCE_CONTENT)) {
        ++final;
        EXPECT_EQ(r.window, 0x90u);
        EXPECT_EQ(r.value, 8);
        EXPECT_EQ(r.song, song);
      }
    }
  }
  EXPECT_EQ(interim, 3) << "one interim record per step, each dispatched in its pass";
  EXPECT_EQ(final, 1);
  // Five polls make five passes: three with an interim record, the fourth with the final form, the
  // fifth empty because nothing is pending any more.
  ASSERT_EQ(PassLog::Passes().size(), 5u);
  EXPECT_EQ(Codes(PassLog::Passes()[3].records), (std::vector<NoticeCode>{FinalForm(CN_SEQUENCE_CONTENT)}));
  EXPECT_TRUE(PassLog::Passes()[4].records.empty());
  EXPECT_FALSE(PendingInterimNotice().code());
}

TEST_F(ChangeNoticesTest, DifferentInterimNoticeFlushesThePendingOne) {
  PostChangeNotice(InterimForm(CN_OBJECT_GEOMETRY), 0x90, 8, 0, 0x60000, 0);
  PostChangeNotice(InterimForm(CN_OBJECT_GEOMETRY), 0x90, 8, 7, 0x60000, 0);  // identical but for the small value
  // The changed value makes this a different notice, so the final form of the pending one, with
  // value 8, is written before it; the changed small value one line up did not do that.
  PostChangeNotice(InterimForm(CN_OBJECT_GEOMETRY), 0x90, 12, 0, 0x60000, 0);  // another value
  PostChangeNotice(CN_POSITION, 0, 0, 0, 0, 0);  // a plain notice leaves the pending one alone
  EXPECT_EQ(Codes(Records(FillBuffer())),
            (std::vector<NoticeCode>{1093, 1093, FinalForm(CN_OBJECT_GEOMETRY), 1093, CN_POSITION}));
  auto recs = Records(FillBuffer());
  EXPECT_EQ(recs[2].value, 8) << "the final form repeats the earlier pending notice";
  EXPECT_EQ(recs[2].first, 0x60000u);
  EXPECT_EQ(PendingInterimNotice().value(), 12);
}

TEST_F(ChangeNoticesTest, DuplicatesBecomeCancelled) {
  SongPtr other = 0x7000000;  // another song's notices never merge with ours
  auto post = [&](NoticeCode code, uint32_t window, int32_t value, SongPtr s) {
    // The first event address varies with the window number, so records 0 and 1 merge although
    // their windows and events differ.
    AllocChangeNotice26(code, window, s, value, 0x60000 + static_cast<uint32_t>(window), 0);
  };
  post(CN_EVENTS, 1, 8, song);             // 0: first of 129/130 -> 130
  post(CN_EVENTS_REMOVED, 2, 8, song);     // 1: same sequence -> cancelled
  post(CN_EVENTS, 3, 12, song);            // 2: other sequence stays
  post(CN_SELECTION, 1, 8, song);          // 3: first 1075
  post(CN_SELECTION, 1, 8, song);          // 4: same window and value -> cancelled
  post(CN_SELECTION, 2, 8, song);          // 5: other window stays
  post(CN_SEQUENCE_PARAMS, 1, 8, song);    // 6: first 1030
  post(CN_SEQUENCE_PARAMS, 2, 16, song);   // 7: every later 1030 -> cancelled
  post(CN_EVENTS, 4, 8, other);            // 8: other song stays
  post(CN_SEQUENCE_PARAMS, 4, 8, other);   // 9: other song stays
  post(CN_POSITION, 1, 8, song);           // 10: untouched
  DropDuplicateNotices();
  // Cancelled records keep their place, so the eleven posts still give eleven codes. Record 0
  // survives for its pair but takes over the removal code.
  EXPECT_EQ(Codes(Records(FillBuffer())),
            (std::vector<NoticeCode>{CN_EVENTS_REMOVED, CN_CANCELLED, CN_EVENTS, CN_SELECTION, CN_CANCELLED,
                                     CN_SELECTION, CN_SEQUENCE_PARAMS, CN_CANCELLED, CN_EVENTS,
                                     CN_SEQUENCE_PARAMS, CN_POSITION}));
}

TEST_F(ChangeNoticesTest, DelayedNoticeWithValue3IsSeenInFourPasses) {
  PostChangeNotice(CN_DELAYED, 0x90, 3, 0, 0x60000, 0x60006);
  std::vector<int32_t> seen;
  // Each pass sees the notice with a value one lower, 3, 2, 1, 0, and after 0 it does not come
  // back; the two extra polls show that it stays away.
  for (int pass = 0; pass < 6; ++pass) {
    uperiodic();
    for (const Rec& r : LastPass()) {
      if (r.code != CN_DELAYED) continue;
      seen.push_back(r.value);
      EXPECT_EQ(r.window, 0x90u);
      EXPECT_EQ(r.first, 0x60000u);
      EXPECT_EQ(r.second, 0x60006u);
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST_F(ChangeNoticesTest, SongAndEditNoticesMarkModifiedExceptArrangementCompiled) {
  struct Case {
    NoticeCode code;
    bool marks;
  };
  const Case cases[] = {
      {CN_EVENTS, true},           {CN_OBJECTS, true},
      {CN_SELECTION, true},        {CN_SEQUENCE_CONTENT, true},
      {CN_ARRANGEMENT_COMPILED, false}, {InterimForm(CN_ARRANGEMENT_COMPILED), true},
      {FinalForm(CN_ARRANGEMENT_COMPILED), true}, {CN_POSITION, false},
      {CN_BLINK, false},           {CN_CANCELLED, false},
      {FinalForm(CN_TEMPO), true}, {CN_TEMPO, false},
  };
  for (const Case& c : cases) {
    // Cleared for every case, so a 1 afterwards was set during that case's post or poll.
    SongHeaderRef(song).SetModified(0);
    PostSongNotice(c.code);
    uperiodic();
    EXPECT_EQ(SongHeaderRef(song).Modified(), c.marks ? 1 : 0) << c.code;
  }
}

// The hook takes no arguments, so the second song and the codes seen after its release travel in
// function-local statics that the test sets and reads.
struct ReleaseProbe {
  static SongPtr& Second() {
    static SongPtr s = 0;
    return s;
  }
  static std::vector<NoticeCode>& DispatchAfter() {
    static std::vector<NoticeCode> codes;
    return codes;
  }
  static std::vector<NoticeCode>& FillAfter() {
    static std::vector<NoticeCode> codes;
    return codes;
  }
  // A window's update routine closes the second song while notices of it
  // lie in both buffers and one is pending as an interim notice.
  static void CloseSecondSong() {
    // Only the first pass may post and release; a call in a later pass would repeat both.
    if (PassLog::Passes().size() != 1) return;
    {
      // Posts take the current song, so the second one is made current just for these two notices;
      // the locator notice after the scope belongs to the fixture's song again.
      CurrentSongScope scope(Second());
      PostSongNotice(CN_TRACKS);
      PostChangeNotice(InterimForm(CN_TRACK), 0x90, 4, 0, 0, 0);
    }
    PostSongNotice(CN_LOCATORS);
    RemoveOpenSong(Second());
    DispatchAfter() = Codes(Records(DispatchBuffer()));
    FillAfter() = Codes(Records(FillBuffer()));
  }
};

TEST_F(ChangeNoticesTest, ReleasedSongsNoticesAreDropped) {
  Ptr32 second = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(second);
    NewSong();
  }
  AddOpenSong(second);
  ReleaseProbe::Second() = second;
  {
    CurrentSongScope scope(second);
    PostSongNotice(CN_EVENTS);
  }
  PostSongNotice(CN_TRACKS);
  PassLog::DuringPass() = &ReleaseProbe::CloseSecondSong;
  // When the poll starts, the events notice of the second song and the track notice of the
  // fixture's song move to the dispatch buffer. The hook then adds two notices of the second song
  // and one of ours to the fill buffer, so the release finds records to cancel in both.
  uperiodic();
  EXPECT_EQ(ReleaseProbe::DispatchAfter(), (std::vector<NoticeCode>{CN_CANCELLED, CN_TRACKS}));
  EXPECT_EQ(ReleaseProbe::FillAfter(), (std::vector<NoticeCode>{CN_CANCELLED, CN_CANCELLED, CN_LOCATORS}));
  EXPECT_FALSE(PendingInterimNotice().code()) << "its pending interim notice is cancelled too";
  EXPECT_FALSE(IsOpenSong(second));

  // The block is still readable after the release, so its modified flag can show whether a later
  // pass touched the song.
  SongHeaderRef(second).SetModified(0);
  uperiodic();  // the poll has no final form of the released song to write
  uperiodic();
  EXPECT_EQ(SongHeaderRef(second).Modified(), 0);
  ASSERT_EQ(PassLog::Passes().size(), 3u);
  EXPECT_EQ(Codes(PassLog::Passes()[1].records),
            (std::vector<NoticeCode>{CN_CANCELLED, CN_CANCELLED, CN_LOCATORS}));
  EXPECT_TRUE(PassLog::Passes()[2].records.empty());
}

TEST_F(ChangeNoticesTest, NoticeOfABlockThatIsNoOpenSongIsSkipped) {
  // A block that holds a song but is not open (its document was closed).
  Ptr32 closed = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(closed);
    NewSong();
  }
  SongHeaderRef(closed).SetModified(0);
  // The song is passed explicitly here, so the notices can name a block that was not added to the
  // open songs.
  AllocChangeNotice26(CN_EVENTS, 0, closed, 8, 0, 0);
  AllocChangeNotice26(CN_SELECTION, 0, closed, 8, 0, 0);
  uperiodic();
  EXPECT_EQ(SongHeaderRef(closed).Modified(), 0);
  EXPECT_EQ(SongHeaderRef(closed).LastChosenSequence(), 0u);
}

TEST_F(ChangeNoticesTest, SelectionStoresTheChosenSequence) {
  struct Case {
    int32_t value;
    uint32_t stored;  // +310 afterwards (starts at 0x50)
    int32_t seenByWindows;
  };
  // A header value still at 0x50 means that nothing was stored. 8 is kept as it is, 6 is brought
  // down to 4 both in the header and in the record the windows see, while -4 and 0 leave the
  // header alone and reach the windows unchanged.
  const Case cases[] = {{8, 8, 8}, {6, 4, 4}, {-4, 0x50, -4}, {0, 0x50, 0}};
  for (const Case& c : cases) {
    SongHeaderRef(song).SetLastChosenSequence(0x50);
    PostNoticeToWindow(CN_SELECTION, 0x90, c.value);
    uperiodic();
    EXPECT_EQ(SongHeaderRef(song).LastChosenSequence(), c.stored) << c.value;
    ASSERT_EQ(LastPass().size(), 1u);
    EXPECT_EQ(LastPass()[0].value, c.seenByWindows) << c.value;
  }
}

TEST_F(ChangeNoticesTest, SelectionOfALaunchStoresTheSequenceItPlays) {
  Ptr32 launch = Cell(0, 0x20, 0x8000);
  host::Store32(launch, 6, 0x81000000u);
  host::Store16(launch, 12, 40);
  // A Launch reaches past one cell: the sequence it plays is the word at offset 12, where the
  // third 6-byte cell begins. The note is therefore placed at cell 4, 24 bytes on, where the two
  // do not overlap.
  Ptr32 note = Cell(4, 0x90, 0x8000 | 0x3C40);
  SongHeaderRef(song).SetLastLaunchSequence(0);
  PostNoticeWithEvent(CN_SELECTION, 0x90, 8, note);
  uperiodic();
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), 0u) << "a note is no Launch";
  PostNoticeWithEvent(CN_SELECTION, 0x90, 8, launch);
  uperiodic();
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), 40u);
  // The final form reacts too; the interim form does not.
  host::Store16(launch, 12, 44);
  AllocChangeNotice26(InterimForm(CN_SELECTION), 0x90, song, 8, launch, 0);
  uperiodic();
  // The header still holds 40 from the earlier plain notice although the launch now says 44, so
  // the interim form stored nothing.
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), 40u);
  AllocChangeNotice26(FinalForm(CN_SELECTION), 0x90, song, 8, launch, 0);
  uperiodic();
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), 44u);
}

TEST_F(ChangeNoticesTest, RecordTrackChangesSelectTheThruInstrument) {
  SongHeaderRef(song).SetRecordFolder(4);
  SongHeaderRef(song).SetRecordTrack(2);
  struct Case {
    NoticeCode code;
    int32_t value;
    uint32_t track;
    bool selects;
  };
  // With record folder 4, both 4 and -4 select; another folder number, another track or an events
  // notice does not. The track travels in the first event field.
  const Case cases[] = {
      {CN_TRACKS, 4, 2, true},  {CN_TRACK, -4, 2, true}, {CN_TRACK_INSTRUMENT, 4, 2, true},
      {CN_TRACK, 8, 2, false},  {CN_TRACK, 4, 3, false}, {CN_EVENTS, 4, 2, false},
  };
  for (const Case& c : cases) {
    // The counter keeps running across cases, so each one is judged by the difference.
    int before = SelectThruCallCount();
    AllocChangeNotice26(c.code, 0x90, song, c.value, c.track, 0);
    uperiodic();
    EXPECT_EQ(SelectThruCallCount() - before, c.selects ? 1 : 0) << c.code << " " << c.value << " " << c.track;
  }
}

TEST_F(ChangeNoticesTest, PlayStateMarksWindowsWhilePlaying) {
  int before = MarkWindowsOnPlayCallCount();
  SongHeaderRef(song).SetPlaying(0);
  PostSongNotice(CN_PLAY_STATE);
  uperiodic();
  EXPECT_EQ(MarkWindowsOnPlayCallCount(), before);
  SongHeaderRef(song).SetPlaying(1);
  PostSongNotice(CN_PLAY_STATE);
  uperiodic();
  EXPECT_EQ(MarkWindowsOnPlayCallCount(), before + 1);
}

TEST_F(ChangeNoticesTest, BlinkPhaseCyclesAndBlinkNoticesToggleIt) {
  EXPECT_EQ(BlinkPhaseMask(), 1);
  PostSongNotice(CN_BLINK);
  uperiodic();  // toggled with mask 1, then the mask advances
  EXPECT_EQ(BlinkByte(), 0x01);
  EXPECT_EQ(BlinkPhaseMask(), 2);
  PostSongNotice(CN_BLINK);
  uperiodic();
  // A blink notice flips the bit of the current mask: 0x00 became 0x01 with mask 1, and the second
  // notice, with mask 2, gives 0x03.
  EXPECT_EQ(BlinkByte(), 0x03);
  // The mask stands at 4 here, and six polls without notices take it through 8, 16, 32, 64 and 128
  // back to 1, so it advances on each poll.
  for (int i = 0; i < 6; ++i) uperiodic();
  EXPECT_EQ(BlinkPhaseMask(), 1) << "after 128 the mask starts again at 1";
  int requests = RestoreScreensetRequestCount();
  PostSongNotice(CN_RESTORE_SCREENSET);
  uperiodic();
  // Restoring a screenset also resets the blink byte, which held 0x03 until now.
  EXPECT_EQ(BlinkByte(), 0);
  EXPECT_EQ(RestoreScreensetRequestCount(), requests + 1);
}

}  // namespace
}  // namespace orvandel
