// The transport window: size levels and options of the local menu, the
// measurement, the notice table's redraw ranges, the activity lines, the
// solo face and the popup placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mtc_assembly.h"
#include "engine/windows/transport_window.h"
#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/environment_objects.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Runs the transport window's routines directly and compares their answers with tables of cases.
// Redraw requests are caught by a recording sink that the fixture installs in SetUp and takes out
// in TearDown; they collect in one static list shared by the tests. Redraws empties that list,
// processes one notice for the fixture's song and hands back what was recorded, while a test that
// builds its own notice context has to empty the list itself. The sizing, option, text and
// placement tests need no sink: they pass values or a local window state and look at the result.
std::vector<TransportRedraw>& Recorded() {
  static std::vector<TransportRedraw> r;
  return r;
}
// Keeps the requests in the order they arrive, so every comparison with the list also checks the
// order of the redraws. The song is not recorded.
void Record(SongPtr, TransportRedraw r) { Recorded().push_back(r); }

class TransportWindowTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    Recorded().clear();
    // The sink is global to the process. The previous one is kept so that TearDown can put it
    // back; without that, later tests in the same executable would go on filling this list.
    old = SetTransportRedrawSink(&Record);
    TakeMtcActivity();
  }
  void TearDown() override {
    // Put back before the base fixture ends, so a redraw asked for while the song is taken down no
    // longer reaches the recorder.
    SetTransportRedrawSink(old);
    SongFixture::TearDown();
  }
  // Returns a copy of the list, so a result stays valid after the next call has emptied it. The
  // blink phase of the context is left at its default here; a test that needs it builds the
  // context by hand.
  std::vector<TransportRedraw> Redraws(NoticeCode code, uint16_t options = 0, int32_t value = 0,
                                       bool transportWindow = true) {
    Recorded().clear();
    TransportNoticeContext c{song, options, transportWindow, false};
    int n = ProcessTransportJob(c, code, value);
    // The job answers how many redraws it made, and this checks that count for every notice sent
    // through the helper.
    EXPECT_EQ(n, static_cast<int>(Recorded().size()));
    return Recorded();
  }
  TransportRedrawSink old = nullptr;
};

TEST_F(TransportWindowTest, SmallerAndLargerStepThroughTheOfferedLevels) {
  struct Case {
    int16_t from;
    int command;
    int16_t to;
  };
  // The levels have gaps: 2 is followed by 17, so stepping is by neighbour in the offered list and
  // not by one. Both ends hold: 0 stays 0 going down and 23 stays 23 going up.
  const Case cases[] = {
      {2, kTransportLarger, 17}, {17, kTransportSmaller, 2}, {23, kTransportLarger, 23}, {0, kTransportSmaller, 0},
      {0, kTransportLarger, 1},  {1, kTransportLarger, 2},   {18, kTransportSmaller, 17}, {22, kTransportLarger, 23},
  };
  for (const Case& c : cases) {
    TransportWindowState s;
    s.sizeLevel = c.from;
    EXPECT_EQ(TransportSize(s, c.command), 0);
    EXPECT_EQ(s.sizeLevel, c.to) << c.from << " " << c.command;
  }
  // Walking up from 0 visits exactly the menu's levels, then 23.
  TransportWindowState s;
  s.sizeLevel = 0;
  std::vector<int> seen{0};
  // Twelve steps reach the top for a table of up to twelve levels. Once there, the level repeats,
  // and the comparison with the last entry keeps it from being listed again.
  for (int i = 0; i < 12; ++i) {
    TransportSize(s, kTransportLarger);
    if (s.sizeLevel != seen.back()) seen.push_back(s.sizeLevel);
  }
  std::vector<int> want(std::begin(kTransportLevels), std::end(kTransportLevels));
  // Level 23 can be reached by stepping but is not in the menu's table, so it is added to the
  // expected list by hand.
  want.push_back(23);
  EXPECT_EQ(seen, want);
}

TEST_F(TransportWindowTest, OptionCommandsAndTheirQueries) {
  struct Case {
    uint16_t before;
    int command;
    uint16_t after;
  };
  // The two hide bits exclude each other: setting one clears the other, so at least one position
  // stays visible. The legend command clears the hidden bar along with the legend, while the bit 2
  // command leaves the hidden time as it was.
  const Case cases[] = {
      {kTransportSmpteHidden, kTransportToggleBar, kTransportBarHidden},  // hiding the bar shows the time
      {kTransportBarHidden, kTransportToggleBar, 0},
      {kTransportBarHidden, kTransportSmpteHidden, kTransportSmpteHidden},
      {kTransportLegend | kTransportBarHidden, kTransportLegend, 0},
      {0, kTransportSlider, kTransportSlider},
      {kTransportBit2 | kTransportSmpteHidden, kTransportToggleBit2, kTransportSmpteHidden},
  };
  for (const Case& c : cases) {
    TransportWindowState s;
    s.options = c.before;
    TransportSize(s, c.command);
    EXPECT_EQ(s.options, c.after) << c.before << " " << c.command;
    // The low seven bits of a command are its option bits. With the query bit added, the answer is
    // those bits as they stand in the options, or 0 when the option is off.
    EXPECT_EQ(TransportSize(s, kTransportQuery | c.command), c.command & 0x7F & c.after);
    EXPECT_EQ(s.options, c.after) << "a query changes nothing";
  }
  TransportWindowState s;
  s.sizeLevel = 19;
  // A level query answers 1 for the current level only. Without the query bit the same routine
  // sets the level straight away, with no stepping.
  EXPECT_EQ(TransportSizeLevel(s, kTransportQuery + 19), 1);
  EXPECT_EQ(TransportSizeLevel(s, kTransportQuery + 2), 0);
  TransportSizeLevel(s, 1);
  EXPECT_EQ(s.sizeLevel, 1);
}

TEST_F(TransportWindowTest, TheSizeFollowsLineHeightAndOptions) {
  struct Case {
    int h, w, label;
    uint16_t options;
    int32_t width, height;
  };
  // With line height 16 and character width 8 the width is 488 + 144 + 72 = 704 and the height 64
  // + 7 = 71. The slider adds one line, giving 87; the legend adds 19 for a label height of 10,
  // giving 90. In the last row the line height 9 is raised to 12 but the character width 6 is used
  // as given, so the size is 546 by 55.
  const Case cases[] = {
      {16, 8, 10, 0, 61 * 8 + 9 * 16 + 72, 4 * 16 + 7},
      {16, 8, 10, kTransportSlider, 61 * 8 + 9 * 16 + 72, 4 * 16 + 7 + 16},
      {16, 8, 10, kTransportLegend, 61 * 8 + 9 * 16 + 72, 4 * 16 + 7 + 19},
      {9, 6, 10, 0, 61 * 6 + 9 * 12 + 72, 4 * 12 + 7},  // at least 12
  };
  for (const Case& c : cases) {
    TransportMeasure m = TransportSizeFor(c.h, c.w, c.label, c.options);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.clientWidth, c.width + 8);
    EXPECT_EQ(m.clientHeight, c.height + 6);
  }
  EXPECT_GE(TransportFontHeight(0), 12);
}

TEST_F(TransportWindowTest, EachNoticeRedrawsExactlyItsRanges) {
  using R = std::vector<TransportRedraw>;
  const R locators{{640, 16}};
  struct Case {
    NoticeCode code;
    R want;
  };
  // The lists must match in full and in order. The interim form of a notice redraws what the plain
  // form does, whereas the final form redraws nothing. CN_SIGNATURE redraws the signature field
  // and then the two position ranges that CN_POSITION redraws alone.
  const Case cases[] = {
      {CN_LOCATORS, locators},
      {CN_CYCLE, {{624, 2}, {616, 1}, {640, 16}}},
      {CN_PUNCH, {{624, 2}, {616, 1}, {640, 16}}},
      {CN_TEMPO, {{664, 2}}},
      {CN_PLAY_STATE, {{612, 5}, {688, 1}}},
      {CN_RECORD_STATE, {{612, 5}, {688, 1}}},
      {CN_TRANSPORT_FIELDS, {{617, 11}, {528, 4}, {kRedrawIconField, 0}}},
      {CN_SOLO, {{617, 11}, {528, 4}, {kRedrawIconField, 0}}},
      {CN_SYNC_MODE, {{617, 11}, {528, 4}, {kRedrawIconField, 0}}},
      {CN_RECORD_AREA, {{528, 4}}},
      {CN_MIDI_ACTIVITY, {{kRedrawActivityRecords, 6}}},
      {CN_SIGNATURE_FIELD, {{620, 3}}},
      {CN_SIGNATURE, {{620, 3}, {512, 2}, {420, 2}}},
      {CN_POSITION, {{512, 2}, {420, 2}}},
      {InterimForm(CN_TEMPO), {{664, 2}}},
      {FinalForm(CN_TEMPO), {}},
      {CN_EVENTS, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Redraws(c.code), c.want) << c.code;
}

TEST_F(TransportWindowTest, HiddenPositionsAreNotRedrawn) {
  using R = std::vector<TransportRedraw>;
  // Hiding the time drops the range at 512 and hiding the bar drops the one at 420. The bits count
  // only when the context is the transport window's.
  EXPECT_EQ(Redraws(CN_POSITION, kTransportSmpteHidden), (R{{420, 2}}));
  EXPECT_EQ(Redraws(CN_POSITION, kTransportBarHidden), (R{{512, 2}}));
  EXPECT_EQ(Redraws(CN_POSITION, kTransportBarHidden, 0, false), (R{{512, 2}, {420, 2}}))
      << "an editor strip has no hide bits";
}

TEST_F(TransportWindowTest, TheRecordButtonBlinksOutsideThePunchWindow) {
  const SongHeaderRef shown = SongBlockRef(song).Display();
  shown.SetPunchIn(0x1000);
  shown.SetPunchOut(0x2000);
  struct Case {
    uint8_t recording, punch;
    int32_t position;
    bool blinkOn;
    int32_t want;
  };
  // The punch window is half open: position 0x1000 is inside, 0x2000 is already outside. An answer
  // of -1 means there is nothing to blink, because recording or punch is off.
  const Case cases[] = {
      {1, 1, 0x0800, true, kBlinkOnAttribute},  // before the punch-in point
      {1, 1, 0x0800, false, kBlinkOffAttribute},
      {1, 1, 0x1000, true, 0},                   // inside: drawn normally
      {1, 1, 0x2000, true, kBlinkOnAttribute},   // at the punch-out point
      {0, 1, 0x0800, true, -1},
      {1, 0, 0x0800, true, -1},
  };
  for (const Case& c : cases) {
    shown.SetRecording(c.recording);
    shown.SetPunch(c.punch);
    shown.SetPosition(c.position);
    EXPECT_EQ(RecordButtonBlink(song, c.blinkOn), c.want) << c.position;
    Recorded().clear();
    TransportNoticeContext context{song, 0, true, true, c.blinkOn};
    ProcessTransportJob(context, CN_BLINK, 0);
    std::vector<TransportRedraw> want;
    // An answer of 0 still asks for a redraw, with attribute 0, so the button is drawn normally
    // inside the window. Only -1 asks for none.
    if (c.want >= 0) want.push_back({616, 1, c.want});
    EXPECT_EQ(Recorded(), want);
  }
}

TEST_F(TransportWindowTest, TheBlinkRedrawsTheFrequencyFieldInTimeCodeSync) {
  using R = std::vector<TransportRedraw>;
  const SongHeaderRef shown = SongBlockRef(song).Display();
  struct Case {
    uint8_t pref, sync;
    R want;
  };
  // Both conditions are needed: the 0x80 engine option and sync mode 8. Either one alone leaves
  // the field as it is.
  const Case cases[] = {{0x80, 8, {{528, 4}}}, {0x00, 8, {}}, {0x80, 1, {}}};
  for (const Case& c : cases) {
    ClearPreferencesRecord();
    Preferences().SetEngineOptions(c.pref);
    shown.SetSyncMode(c.sync);
    EXPECT_EQ(Redraws(CN_BLINK), c.want) << int{c.pref} << " " << int{c.sync};
  }
  ClearPreferencesRecord();
}

// Compares base codes, so interim and final forms are counted with the plain one. The buffer is
// only read, not emptied, so callers have to compare a count before with a count after.
int CountNotices(NoticeCode code) {
  int n = 0;
  ForEachNotice(FillBuffer(), [&](NoticeRef r) { n += NoticeBaseCode(r.code()) == code ? 1 : 0; });
  return n;
}

TEST_F(TransportWindowTest, APositionNoticeBringsTheShownSignatureInStep) {
  const SongHeaderRef shown = SongBlockRef(song).Display();
  SignatureState state;
  // The signature that holds at the shown position is the reference; the rows then put the
  // header's numerator or denominator code one off from it.
  GetSignatureState(shown.Position(), kSignatureOfRoot, state);
  struct Case {
    uint8_t numerator, code;
    int posted;
  };
  const Case cases[] = {{state.numerator, state.code, 0},
                        {static_cast<uint8_t>(state.numerator + 1), state.code, 1},
                        {state.numerator, static_cast<uint8_t>(state.code + 1), 1}};
  for (const Case& c : cases) {
    int before = CountNotices(CN_SIGNATURE_FIELD);
    shown.SetSignatureNumerator(c.numerator);
    shown.SetSignatureDenominator(c.code);
    // Called for its effect on the header and the queue; the redraws themselves are checked
    // elsewhere. Fields already in step post no notice, and a difference in either one posts
    // exactly one.
    Redraws(CN_POSITION);
    EXPECT_EQ(shown.SignatureNumerator(), state.numerator);
    EXPECT_EQ(shown.SignatureDenominator(), state.code);
    EXPECT_EQ(CountNotices(CN_SIGNATURE_FIELD) - before, c.posted) << int{c.numerator} << " " << int{c.code};
  }
}

TEST_F(TransportWindowTest, TheSongEndRedrawsOnlyForTheRootFolder) {
  using R = std::vector<TransportRedraw>;
  int32_t root = SongHeaderRef(song).RootFolder();
  EXPECT_EQ(Redraws(CN_OBJECT_GEOMETRY, 0, root), (R{{628, 8}}));
  EXPECT_EQ(Redraws(CN_OBJECT_GEOMETRY, 0, root + 4), R{});
}

TEST_F(TransportWindowTest, ActivityLines) {
  struct Case {
    ActivityCell cell;
    const char* empty;
    std::string want;
  };
  // The low byte of the word is the status: 0x90 is channel 1, and 0x9F channel 16. The second
  // value holds the data bytes, first one high: 0x3C64 is note 60 with velocity 100, and velocity
  // 0 reads OFF. The hexadecimal rows show the word's bytes from the lowest up, each without bit
  // 7, so 0xF0 reads $70. Bit 7 in the last byte marks a length: 0x83 shows three bytes, and 0x8F
  // is held to the six there are.
  const Case cases[] = {
      {{0, 0}, kNoInputText, "No In"},
      {{0x0000000F, 0x1234}, kNoOutputText, "No Out"},
      {{0x00001090, 0x3C64}, kNoInputText, " 1 " + std::string(NoteName(60)) + " 100"},
      {{0x0000109F, 0x3C00}, kNoInputText, "16 " + std::string(NoteName(60)) + " OFF"},
      {{0x000010B2, 0x0740}, kNoInputText, " 3    7  64"},
      {{0x000010C5, 0x1100}, kNoInputText, " 6   17"},
      {{0x80F04143u, 0x1210}, kNoInputText, "$43$41$70$00$10$12"},
      {{0x80F04143u, 0x8310}, kNoInputText, "$43$41$70"},
      {{0x80F04143u, 0x8F10}, kNoInputText, "$43$41$70$00$10$0F"},  // never past the cell
  };
  for (const Case& c : cases) EXPECT_EQ(ActivityLineText(c.cell, c.empty), c.want) << c.cell.word;
}

TEST_F(TransportWindowTest, SoloFaceAndPopupPlacement) {
  EXPECT_EQ(SoloFieldFace(0), 1);
  EXPECT_EQ(SoloFieldFace(1), 4);
  EXPECT_EQ(SoloFieldFace(3), 7);
  struct Case {
    int32_t bottom;
    int entries;
    int32_t workBottom, y;
  };
  // Five entries take 100 units, so a popup at 900 just fits above 1000 and one at 950 is moved up
  // to 900. Eighty entries do not fit above the work area's bottom, and the top is held at 0.
  const Case cases[] = {{100, 5, 1000, 100}, {900, 5, 1000, 900}, {950, 5, 1000, 900}, {990, 80, 1000, 0}};
  for (const Case& c : cases) {
    PopupOrigin p = TransportPopupOrigin(40, c.bottom, c.entries, c.workBottom);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, c.y) << c.bottom << " " << c.entries;
  }
}

}  // namespace
}  // namespace orvandel
