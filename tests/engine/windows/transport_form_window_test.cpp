// The form-drawn transport as a window: it opens at the size of its panel
// and paints the separators, the signature's "/" and the fields at the
// laid-out boxes; typed entries and clicks on those boxes reach the song;
// its update pass asks for exactly the boxes of the fields a notice names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/transport_operations.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_form.h"
#include "engine/windows/transport_window.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "platform/text_edit_fields.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

class TransportFormWindowTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    // The transport shows the top song.
    SetActiveSong(song);
  }
  void StopInput() override { CancelTransportEntry(); }
  void CloseWindows() override {
    if (WindowRecord* open = FormTransportWindowRecord()) CloseWindowRecord(open);
  }
  // In place of the fixture's Open: the form-drawn window.
  WindowRecord* Open() {
    WindowRecord* r = OpenWindowOfType(WT_SMALL, -1);
    EXPECT_NE(r, nullptr);
    host::automation::RunUntilIdle();
    EXPECT_EQ(FormTransportWindowRecord(), r);
    return r;
  }
  static void Press(WindowRecord* r, const TransportBox& b, int clicks) {
    pressX = b.x + b.w / 2;
    pressY = b.y + b.h / 2;
    pressClicks = clicks;
    CallWindowHandler(r, [] { FormTransportClick(pressX, pressY, false, pressClicks); });
  }
  static void Return() {
    host::SendMessageA(TEEditWindow(TransportEntryEditField()), host::WM_KEYDOWN, host::VK_RETURN, 0);
  }
};

TEST_F(TransportFormWindowTest, ItOpensAtThePanelsSizeAndPaintsTheLaidOutBoxes) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const TransportBox panel = FormTransportPanel();
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, panel.w);
  EXPECT_EQ(client.bottom, panel.h);

  // The background of a group gap, beside each separator.
  const auto separators = FormTransportSeparators();
  ASSERT_FALSE(separators.empty());
  for (const TransportBox& s : separators) {
    const int x = s.x + s.w / 2, y = s.y + s.h / 2;
    const host::COLORREF line = Pixel(r, x, y);
    const host::COLORREF beside = s.w == 1 ? Pixel(r, x + 1, y) : Pixel(r, x, y + 1);
    EXPECT_NE(line, beside) << "separator at " << s.x << "," << s.y;
  }
  const host::COLORREF background = Pixel(r, FormTransportBox(F::kTempo).x - 1, FormTransportBox(F::kTempo).y);
  // Each value field's inset frame at its laid-out left edge; nothing left
  // of it.
  for (F f : {F::kSmpteTime, F::kBarPosition, F::kTempo, F::kNumerator, F::kDenominator, F::kDivision,
              F::kLeftLocator, F::kRightLocator, F::kSongEnd, F::kFreeEvents}) {
    const TransportBox b = FormTransportBox(f);
    ASSERT_TRUE(b.shown);
    EXPECT_NE(Pixel(r, b.x, b.y + b.h / 2), background) << static_cast<int>(f);
    // (The panel's frame stands left of the first column.)
    if (b.x > 4) { EXPECT_EQ(Pixel(r, b.x - 1, b.y + b.h / 2), background) << static_cast<int>(f); }
  }
  // The "/" leaves ink in its box.
  const TransportBox slash = FormTransportSlash();
  int ink = 0;
  for (int y = slash.y; y < slash.y + slash.h; ++y)
    for (int x = slash.x; x < slash.x + slash.w; ++x) ink += Pixel(r, x, y) != background;
  EXPECT_GT(ink, 2);
  // The position bar is framed over its whole width.
  const TransportBox bar = FormTransportBox(F::kPositionSlider);
  EXPECT_NE(Pixel(r, bar.x + 1, bar.y + 1), background);
  EXPECT_NE(Pixel(r, bar.x + bar.w - 2, bar.y + 1), background);
}

TEST_F(TransportFormWindowTest, TypedEntriesAndClicksOnTheLaidOutBoxesReachTheSong) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  SongHeaderRef header = SongBlockRef(song).Header();
  constexpr int32_t kBar = 3840 << 8;
  struct Case {
    F field;
    const char* text;
    int32_t (*read)(SongPtr);
    int32_t want;
  };
  const Case cases[] = {
      {F::kTempo, "97.25", [](SongPtr s) { return SongBlockRef(s).Header().Tempo(); }, 972500},
      {F::kSongEnd, "40", [](SongPtr s) { return SongBlockRef(s).Header().End(); }, kPositionBar1 + 39 * kBar},
      // (After the song end: a bar of 3/4 is shorter.)
      {F::kNumerator, "3", [](SongPtr s) { return int32_t{SongBlockRef(s).Display().SignatureNumerator()}; }, 3},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.read(song), c.want) << static_cast<int>(c.field);
    Press(r, FormTransportBox(c.field), 2);
    ASSERT_EQ(OpenTransportEntryField(), c.field);
    TESetText(c.text, TransportEntryEditField());
    Return();
    EXPECT_EQ(OpenTransportEntryField(), F::kCount);
    EXPECT_EQ(c.read(song), c.want) << static_cast<int>(c.field);
  }
  // A click on the Cycle button switches cycle, twice back.
  const uint8_t cycle = header.Cycle();
  Press(r, FormTransportBox(F::kCycle), 1);
  EXPECT_NE(header.Cycle(), cycle);
  Press(r, FormTransportBox(F::kCycle), 1);
  EXPECT_EQ(header.Cycle(), cycle);
  // A press between the fields does nothing.
  const TransportBox slash = FormTransportSlash();
  Press(r, slash, 2);
  EXPECT_EQ(OpenTransportEntryField(), F::kCount);
}

// '+' and '-' step the value field pressed last by one of its first shown
// part, ten with Shift; a key with no field pressed is not used.
TEST_F(TransportFormWindowTest, PlusAndMinusStepTheFieldPressedLast) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  static int32_t unused;
  static uint32_t virtualKey;
  static uint16_t modifiers;
  auto key = [&](uint32_t vk, uint16_t mods) {
    virtualKey = vk;
    modifiers = mods;
    CallWindowHandler(r, [] {
      unused = TranslateKey(virtualKey, 0) ? 0 : -1;
      Input().modifiers = modifiers;
      if (unused == 0) unused = CallWindowHandler(CurrentWindowRecord(), kSlotKey);
      Input().modifiers = 0;
    });
    host::automation::RunUntilIdle();
    return unused;
  };
  EXPECT_NE(key(host::VK_ADD, 0), 0) << "no field pressed yet: the key is not used";
  constexpr int32_t kBar = 3840 << 8;
  SongHeaderRef header = SongBlockRef(song).Header();
  // The fields show the shown copy: both start alike.
  header.SetEnd(kPositionBar1 + 19 * kBar);
  SongBlockRef(song).Display().SetEnd(kPositionBar1 + 19 * kBar);
  header.SetTempo(1200000);
  SongBlockRef(song).Display().SetTempo(1200000);
  struct Case {
    F field;
    uint32_t key;
    uint16_t modifiers;
    int32_t (*read)(SongPtr);
    int32_t want;
  };
  const auto tempo = [](SongPtr s) { return SongBlockRef(s).Header().Tempo(); };
  const auto end = [](SongPtr s) { return SongBlockRef(s).Header().End(); };
  const auto numerator = [](SongPtr s) { return int32_t{SongBlockRef(s).Display().SignatureNumerator()}; };
  const Case cases[] = {
      {F::kTempo, host::VK_ADD, 0, tempo, 1210000},
      {F::kTempo, host::VK_ADD, kModShift, tempo, 1310000},
      {F::kTempo, host::VK_SUBTRACT, 0, tempo, 1300000},
      {F::kSongEnd, host::VK_ADD, 0, end, kPositionBar1 + 20 * kBar},
      {F::kSongEnd, host::VK_SUBTRACT, kModCtrl, end, kPositionBar1 + 10 * kBar},
      {F::kNumerator, host::VK_SUBTRACT, 0, numerator, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.field) << " key " << c.key);
    Press(r, FormTransportBox(c.field), 1);
    EXPECT_EQ(key(c.key, c.modifiers), 0);
    EXPECT_EQ(c.read(song), c.want);
  }
}

TEST_F(TransportFormWindowTest, TheUpdatePassAsksForExactlyTheBoxesANoticeNames) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const std::vector<F> signature = {F::kNumerator,   F::kDenominator, F::kDivision,   F::kSmpteTime,
                                    F::kBarPosition, F::kPositionSlider, F::kLeftLocator, F::kRightLocator};
  struct Case {
    NoticeCode code;
    std::vector<F> fields;
  };
  const Case cases[] = {
      {CN_TEMPO, {F::kTempo}},
      {CN_RECORD_AREA, {F::kFreeEvents}},
      {CN_POSITION, {F::kSmpteTime, F::kBarPosition, F::kPositionSlider}},
      {CN_SIGNATURE_FIELD, signature},
      {static_cast<NoticeCode>(CN_TEMPO | CN_FINAL), {}},
  };
  for (const Case& c : cases) {
    host::automation::RunUntilIdle();
    host::RECT before{};
    ASSERT_FALSE(host::GetUpdateRect(r->window, &before, host::FALSE)) << "painted through";
    Dispatch(c.code);
    EXPECT_EQ(FormTransportUpdate(), static_cast<int>(c.fields.size())) << c.code;
    host::RECT want{10000, 10000, -1, -1};
    for (F f : c.fields) {
      const TransportBox b = FormTransportBox(f);
      want = host::RECT{std::min<int>(want.left, b.x), std::min<int>(want.top, b.y),
                        std::max<int>(want.right, b.x + b.w), std::max<int>(want.bottom, b.y + b.h)};
    }
    host::RECT got{};
    const bool any = host::GetUpdateRect(r->window, &got, host::FALSE);
    EXPECT_EQ(any, !c.fields.empty()) << c.code;
    if (any) {
      EXPECT_EQ(got.left, want.left) << c.code;
      EXPECT_EQ(got.top, want.top) << c.code;
      EXPECT_EQ(got.right, want.right) << c.code;
      EXPECT_EQ(got.bottom, want.bottom) << c.code;
    }
    NoticeRef(DispatchBuffer()).setCode(CN_END);
  }
  // Cycle and punch both on change the layout: the whole panel.
  SongHeaderRef shown = SongBlockRef(song).Display();
  SongBlockRef(song).Display().SetCycle(1);
  SongBlockRef(song).Display().SetPunch(1);
  Dispatch(CN_TEMPO);
  EXPECT_EQ(FormTransportUpdate(), 1);
  host::RECT got{};
  ASSERT_TRUE(host::GetUpdateRect(r->window, &got, host::FALSE));
  EXPECT_EQ(got.right - got.left, FormTransportPanel().w);
  NoticeRef(DispatchBuffer()).setCode(CN_END);
  host::automation::RunUntilIdle();
  // The punch positions are painted where the punch group put them.
  const TransportBox in = FormTransportBoxFor(F::kPunchIn, true);
  ASSERT_TRUE(in.shown);
  EXPECT_NE(Pixel(r, in.x, in.y + in.h / 2), Pixel(r, in.x - 1, in.y + in.h / 2));
  EXPECT_EQ(shown.Cycle(), 1);
}

TEST_F(TransportFormWindowTest, AnotherTopSongRedrawsTheWholePanelAndOtherSongsNoticesNothing) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const SongPtr first = song;
  const SongPtr other = MakeSongBlock(kBlockSize);
  SetCurrentSong(other);
  NewSong();
  SetCurrentSong(first);
  SetActiveSong(other);
  host::RECT got{};
  ASSERT_FALSE(host::GetUpdateRect(r->window, &got, host::FALSE));
  DispatchFor(other, CN_TEMPO);
  EXPECT_EQ(FormTransportUpdate(), 1);
  ASSERT_TRUE(host::GetUpdateRect(r->window, &got, host::FALSE));
  EXPECT_EQ(got.right - got.left, FormTransportPanel().w);
  EXPECT_EQ(got.bottom - got.top, FormTransportPanel().h);
  NoticeRef(DispatchBuffer()).setCode(CN_END);
  host::automation::RunUntilIdle();
  // The panel shows the new top song now: a notice of the first song asks
  // for nothing, one of the shown song for its field.
  DispatchFor(first, CN_TEMPO);
  EXPECT_EQ(FormTransportUpdate(), 0);
  EXPECT_FALSE(host::GetUpdateRect(r->window, &got, host::FALSE));
  DispatchFor(other, CN_TEMPO);
  EXPECT_EQ(FormTransportUpdate(), 1);
  ASSERT_TRUE(host::GetUpdateRect(r->window, &got, host::FALSE));
  EXPECT_EQ(got.left, FormTransportBox(F::kTempo).x);
  EXPECT_EQ(got.right - got.left, FormTransportBox(F::kTempo).w);
  NoticeRef(DispatchBuffer()).setCode(CN_END);
  SetActiveSong(first);
}

}  // namespace
}  // namespace orvandel
