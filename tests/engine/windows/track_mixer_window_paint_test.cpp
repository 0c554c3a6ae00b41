// The open track mixer window as it paints: every strip of a folder wider
// than the window's first few hundred pixels is drawn across the whole
// client area, checked in the window's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/windows/track_flag.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/bitmap_skins.h"
#include "forms/popup_list_window.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/menu_tracking.h"
#include "host/user/paint.h"
#include "platform/deferred_calls.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel {
namespace {

struct Point {
  int x = 0, y = 0;
};
Point pressAt;

class TrackMixerPaintTest : public testing::TrackMixerWindowFixture {
 protected:
  // n instruments on the first n tracks of the root folder.
  std::vector<Ptr32> objects_;
  void Instruments(int n) {
    while (GetTrackCount(root) < n) InsertTrack(root, -1, 0);
    int32_t number = 40;
    for (int i = 0; i < n; ++i, ++number) {
      Ptr32 slot = 0;
      while (!slot && number < 400) slot = AllocEnvironmentObject(0, -1, number++, 0);
      ASSERT_NE(slot, 0u);
      --number;
      InstrumentPartRef(host::Load32(slot)).SetChannel(static_cast<int8_t>(i % 16));
      objects_.push_back(host::Load32(slot));
      ASSERT_EQ(StoreTrackInstrument(i + 1, root, static_cast<int16_t>(number)), 0);
    }
  }
  // The window opened with its view and strips, at least `atLeast` of
  // them.
  struct Shown {
    WindowRecord* r = nullptr;
    TrackMixerView* view = nullptr;
    std::vector<TrackStrip> strips;
  };
  void OpenShowing(size_t atLeast, Shown& shown) {
    shown.r = Open();
    ASSERT_NE(shown.r, nullptr);
    shown.view = TrackMixerViewOf(shown.r);
    ASSERT_NE(shown.view, nullptr);
    shown.strips = TrackStrips(*shown.view);
    ASSERT_GE(shown.strips.size(), atLeast);
  }
  // Presses row 2's label (at pressAt) inside the window: its popup list
  // opens over it with the row's controller selected; entry `number` is
  // selected and chosen with Return, and the choice runs.
  static void ChooseRowController(WindowRecord* r, int number) {
    CallWindowFunction(r, [](int32_t, int32_t) -> int32_t {
      TrackMixerView* v = TrackMixerViewOf(CurrentWindowRecord());
      return v && TrackMixerPress(*v, pressAt.x, pressAt.y, 0, 1, true) ? 1 : 0;
    });
    ASSERT_TRUE(IsPopupListOpen());
    const int current = SongHeaderRef(CurrentSong()).MixerController(2);
    EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCURSEL, 0, 0), current) << "the row's controller";
    EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0), kTrackRowControllers);
    host::SendMessageA(PopupListBox(), host::LB_SETCURSEL, static_cast<host::WPARAM>(number), 0);
    host::automation::KeyPress(host::VK_RETURN);
    host::automation::RunUntilIdle();
    RunDeferredCalls();
    EXPECT_FALSE(IsPopupListOpen());
  }
};

TEST_F(TrackMixerPaintTest, EveryStripIsPaintedAcrossTheWholeClientArea) {
  Instruments(22);
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  ASSERT_GT(client.right, 900) << "the window opens wide";
  TrackMixerView* view = TrackMixerViewOf(r);
  ASSERT_NE(view, nullptr);
  std::vector<TrackStrip> strips = TrackStrips(*view);
  ASSERT_EQ(strips.size(), 22u);
  ASSERT_GT(strips.back().x, client.right) << "more strips than the window shows";
  // Every strip's right edge is framed, and its head is filled the way the
  // second strip's is (the first is the record track's, highlighted).
  const int edgeY = view->y + 3;
  const host::COLORREF frame = Pixel(r, strips[1].x + strips[1].width - 1, edgeY);
  const host::COLORREF head = Pixel(r, strips[1].x + 3, edgeY);
  ASSERT_NE(frame, head) << "the frame stands out from the fill";
  // The test display ends a little short of the window's right edge.
  constexpr int kShownRight = 930;
  int checked = 0;
  for (const TrackStrip& s : strips) {
    if (s.x + s.width >= kShownRight) break;
    EXPECT_EQ(Pixel(r, s.x + s.width - 1, edgeY), frame) << "strip of track " << s.track << " at x " << s.x;
    if (s.track != 1) {
      EXPECT_EQ(Pixel(r, s.x + 3, edgeY), head) << "strip of track " << s.track << " at x " << s.x;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 16);
}

TEST_F(TrackMixerPaintTest, AClipLeftByAnotherFormDoesNotNarrowTheStrips) {
  Instruments(12);
  Shown shown;
  ASSERT_NO_FATAL_FAILURE(OpenShowing(12, shown));
  WindowRecord*& r = shown.r;
  TrackMixerView*& view = shown.view;
  std::vector<TrackStrip>& strips = shown.strips;
  const int edgeY = view->y + 3;
  const host::COLORREF frame = Pixel(r, strips[0].x + strips[0].width - 1, edgeY);
  const host::COLORREF head = Pixel(r, strips[1].x + 3, edgeY);
  ASSERT_NE(frame, head);
  // Another window's form walk left a narrow clip behind.
  WalkContext& w = Walk();
  w.clipLeft = 0;
  w.clipTop = 0;
  w.clipRight = 100;
  w.clipBottom = 100;
  host::InvalidateRect(r->window, nullptr, host::TRUE);
  host::UpdateWindow(r->window);
  for (int i : {1, 8, 11}) {
    const TrackStrip& s = strips[static_cast<size_t>(i)];
    EXPECT_EQ(Pixel(r, s.x + s.width - 1, edgeY), frame) << "strip " << i << " at x " << s.x;
    EXPECT_EQ(Pixel(r, s.x + 3, edgeY), head) << "strip " << i << " at x " << s.x;
  }
  EXPECT_EQ(w.clipRight, 100) << "the walker's clip is put back";
}

TEST_F(TrackMixerPaintTest, TheHeadShowsTheColourPatchInARaisedBox) {
  Instruments(5);
  // Colour indexes by track: none, 3, 3, 5, 3; the objects are found again
  // after each store (song memory may move).
  const uint8_t colours[] = {0, 3, 3, 5, 3};
  for (int i = 0; i < 5; ++i) {
    EnvObjectRef(GetSongEnvObject(song, GetTrackInstrument(i + 1, root))).SetColorIndex(colours[i]);
  }
  Shown shown;
  ASSERT_NO_FATAL_FAILURE(OpenShowing(5, shown));
  WindowRecord*& r = shown.r;
  TrackMixerView*& view = shown.view;
  std::vector<TrackStrip>& strips = shown.strips;
  auto patch = [&](int i) {
    const TrackStrip& s = strips[static_cast<size_t>(i)];
    return Pixel(r, s.x + s.width / 2, view->y + 26);
  };
  auto boxCorner = [&](int i) {
    const TrackStrip& s = strips[static_cast<size_t>(i)];
    return Pixel(r, s.x + (s.width - 29) / 2 + 10, view->y + 16 + 20);  // its shadow
  };
  auto fill = [&](int i) {
    const TrackStrip& s = strips[static_cast<size_t>(i)];
    return Pixel(r, s.x + 3, view->y + 20);
  };
  EXPECT_EQ(patch(1), patch(2)) << "the same colour";
  EXPECT_EQ(patch(1), patch(4));
  EXPECT_NE(patch(1), patch(3)) << "another colour";
  EXPECT_NE(patch(1), fill(1)) << "the patch is not the strip's fill";
  EXPECT_NE(patch(3), fill(3));
  for (int i = 1; i < 5; ++i) EXPECT_NE(boxCorner(i), fill(i)) << "the raised box of strip " << i;
}

TEST_F(TrackMixerPaintTest, TheProgramFieldShowsTheProgramsName) {
  Instruments(10);
  // Program 0 everywhere: the melodic strips read the same, the strip on
  // MIDI channel 10 names its drum set instead.
  for (int i = 0; i < 10; ++i) {
    InstrumentPartRef(GetSongEnvObject(song, GetTrackInstrument(i + 1, root))).SetProgram(0);
  }
  Shown shown;
  ASSERT_NO_FATAL_FAILURE(OpenShowing(10, shown));
  WindowRecord*& r = shown.r;
  TrackMixerView*& view = shown.view;
  std::vector<TrackStrip>& strips = shown.strips;
  auto field = [&](int i) {
    const TrackStrip& s = strips[static_cast<size_t>(i)];
    for (const TrackStripField& f : TrackStripFields(*view, s)) {
      if (f.kind == TrackFieldKind::Program) return Pixels(r, f.x, f.y, f.w, f.h);
    }
    ADD_FAILURE() << "no program field on strip " << i;
    return std::vector<host::COLORREF>{};
  };
  const std::vector<host::COLORREF> melodic = field(1);
  EXPECT_EQ(field(2), melodic);
  EXPECT_NE(field(9), melodic) << "the drum set's name";
  EXPECT_GT(InkOf(melodic), 20) << "the field holds text";
}

TEST_F(TrackMixerPaintTest, TheSwitchOfAMutedTrackIsDrawnPressed) {
  Instruments(5);
  ASSERT_TRUE(ToggleTrackFlag(0, root, 3, 0));
  Shown shown;
  ASSERT_NO_FATAL_FAILURE(OpenShowing(5, shown));
  WindowRecord*& r = shown.r;
  TrackMixerView*& view = shown.view;
  std::vector<TrackStrip>& strips = shown.strips;
  auto face = [&](int i) {
    std::optional<TrackStripField> f = TrackSwitchField(*view, strips[static_cast<size_t>(i)]);
    if (!f) {
      ADD_FAILURE() << "no switch on strip " << i;
      return std::vector<host::COLORREF>{};
    }
    return Pixels(r, f->x, f->y, f->w, f->h);
  };
  ASSERT_EQ(strips[2].track, 3);
  const std::vector<host::COLORREF> off = face(1);
  EXPECT_EQ(face(3), off) << "unmuted switches look alike";
  EXPECT_NE(face(2), off) << "the muted track's switch is pressed";
  EXPECT_GT(InkOf(off), 10) << "the switch is drawn";
  // Unmuted again, the switch is redrawn raised.
  ASSERT_FALSE(ToggleTrackFlag(0, root, 3, 0));
  host::InvalidateRect(r->window, nullptr, host::FALSE);
  host::UpdateWindow(r->window);
  EXPECT_EQ(face(2), off);
}

TEST_F(TrackMixerPaintTest, ARowsLabelPopupChoosesItsControllerAndAnEqualiserRedrawsTheWholeWindow) {
  Instruments(3);
  Shown shown;
  ASSERT_NO_FATAL_FAILURE(OpenShowing(3, shown));
  WindowRecord*& r = shown.r;
  TrackMixerView*& view = shown.view;
  std::vector<TrackStrip>& strips = shown.strips;
  // The label of row 2 (reverb) stands beside the row's knob.
  auto rowLabel = [&](int row) {
    for (const TrackMixerLabel& l : TrackMixerLabelColumn(*view)) {
      if (l.row == row) return l;
    }
    ADD_FAILURE() << "no label of row " << row;
    return TrackMixerLabel{};
  };
  TrackMixerLabel label = rowLabel(2);
  EXPECT_EQ(label.text, "Reverb");
  EXPECT_EQ(rowLabel(3).text, "Chorus Depth");
  for (const TrackStripField& f : TrackStripFields(*view, strips[0])) {
    if (f.row == 2) {
      EXPECT_GE(label.y, f.y);
      EXPECT_LE(label.y + label.h, f.y + f.h);
    }
  }
  // A press on the label opens the list; its eleventh entry, "Pan" (10),
  // is chosen.
  pressAt = {label.x + label.w / 2, label.y + label.h / 2};
  ChooseRowController(r, 10);
  host::automation::RunUntilIdle();
  EXPECT_EQ(SongHeaderRef(song).MixerController(2), 10);
  EXPECT_EQ(rowLabel(2).text, "Pan");

  // Choosing from the list (its items run in the window): an ordinary
  // controller redraws only the label column, one to or from 130 or 131
  // the whole window.
  struct Case {
    int number;
    int updateRight;  // the right edge of the area to repaint
  };
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  const Case cases[] = {{93, kLabelColumnWidth}, {130, client.right}, {131, client.right}, {74, client.right},
                        {91, kLabelColumnWidth}};
  for (const Case& c : cases) {
    host::automation::RunUntilIdle();
    ChooseRowController(r, c.number);
    EXPECT_EQ(SongHeaderRef(song).MixerController(2), c.number);
    host::RECT update{};
    EXPECT_TRUE(host::GetUpdateRect(r->window, &update, host::FALSE)) << c.number;
    EXPECT_EQ(update.right, c.updateRight) << c.number;
  }
  // With 130 the row shows two fields in place of its knob.
  ChooseRowController(r, 130);
  host::automation::RunUntilIdle();
  int eqFields = 0;
  for (const TrackStripField& f : TrackStripFields(*view, strips[1])) {
    eqFields += f.row == 2 && (f.kind == TrackFieldKind::EqGain || f.kind == TrackFieldKind::EqFrequency);
  }
  EXPECT_EQ(eqFields, 2);
  EXPECT_EQ(rowLabel(2).text, "EQ Low CS2x");
}

TEST_F(TrackMixerPaintTest, StripsScrolledUnderTheLabelColumnLeaveItAsItIs) {
  Instruments(6);
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  TrackMixerView* view = TrackMixerViewOf(r);
  ASSERT_NE(view, nullptr);
  auto column = [&] {
    std::vector<host::COLORREF> pixels;
    for (int y = view->y; y < view->y + view->height; y += 2) {
      for (int x = view->x; x < view->x + kLabelColumnWidth; ++x) pixels.push_back(Pixel(r, x, y));
    }
    return pixels;
  };
  const std::vector<host::COLORREF> unscrolled = column();
  for (int scroll : {30, 100}) {
    EditorWindowPtr editor = FindEditorWindow(r);
    ASSERT_NE(editor, 0u);
    EditorWindowRef(editor).SetScrollX(scroll);
    view = TrackMixerViewOf(r);
    ASSERT_EQ(view->scrollX, scroll);
    ASSERT_LT(TrackStrips(*view).front().x, view->x + kLabelColumnWidth) << "a strip lies under the column";
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
    EXPECT_EQ(column(), unscrolled) << "scrolled by " << scroll;
    EXPECT_FALSE(TrackStripAt(*view, view->x + 10, view->y + 100).has_value()) << "the column is hit, not the strip";
  }
}

// With the skins the strips lie on the texture, which moves with the
// strips when they scroll, and their knobs are the skin knobs at their
// values; strips scrolled under the label column leave it as the plain
// strips do (its texts keep their colour after the bevels).  With the
// skins off the flat strips and the round knobs stay.
TEST_F(TrackMixerPaintTest, TheStripsLieOnTheTextureWithSkinKnobsAndLeaveTheLabelColumnAlone) {
  Instruments(6);
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  EditorWindowPtr editor = FindEditorWindow(r);
  ASSERT_NE(editor, 0u);
  auto paint = [&] {
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
  };
  auto column = [&](const TrackMixerView& v) {
    std::vector<host::COLORREF> pixels;
    for (int y = v.y; y < v.y + v.height; y += 2) {
      for (int x = v.x; x < v.x + kLabelColumnWidth; ++x) pixels.push_back(Pixel(r, x, y));
    }
    return pixels;
  };
  BitmapDesc& texture = BackgroundTexture(0);
  ASSERT_TRUE(LoadBitmapDesc(&texture));
  const int tw = texture.width, th = texture.height;
  ASSERT_GT(tw, 0);
  ASSERT_GT(th, 0);
  std::vector<host::COLORREF> tile;
  {
    host::HDC dc = host::GetDC(r->window);
    host::HDC memory = host::CreateCompatibleDC(dc);
    host::HGDIOBJ previous = host::SelectObject(memory, texture.bitmap);
    for (int j = 0; j < th; ++j)
      for (int i = 0; i < tw; ++i) tile.push_back(host::GetPixel(memory, i, j) & 0xFFFFFF);
    host::SelectObject(memory, previous);
    host::DeleteDC(memory);
    host::ReleaseDC(r->window, dc);
  }
  std::vector<host::COLORREF> plainColumn;
  for (bool skinsOff : {true, false}) {
    Preferences().SetDisplayOptions(skinsOff ? 0x08 : 0);
    for (int scroll : {0, 30}) {
      EditorWindowRef(editor).SetScrollX(scroll);
      ClearRecordedBitmapDraws();
      paint();
      const TrackMixerView* view = TrackMixerViewOf(r);
      ASSERT_NE(view, nullptr);
      ASSERT_EQ(view->scrollX, scroll);
      const std::vector<TrackStrip> strips = TrackStrips(*view);
      ASSERT_GE(strips.size(), 2u);
      // The second strip's body: rows wholly on the texture where the
      // window's scroll puts it, between its fields and texts.
      const TrackStrip& strip = strips[1];
      auto onTexture = [&](int x, int y) {
        const size_t at = static_cast<size_t>((y % th + th) % th) * static_cast<size_t>(tw) +
                          static_cast<size_t>(((x + scroll) % tw + tw) % tw);
        return (Pixel(r, x, y) & 0xFFFFFF) == tile[at];
      };
      int texturedRows = 0;
      for (int y = view->y + 2; y < view->y + view->height - 2; ++y) {
        bool row = true;
        for (int x = strip.x + 2; x < strip.x + strip.width - 2; ++x) row = row && onTexture(x, y);
        texturedRows += row;
      }
      if (skinsOff) EXPECT_EQ(texturedRows, 0) << "flat strip, scrolled by " << scroll;
      else EXPECT_GE(texturedRows, 10) << "textured strip, scrolled by " << scroll;
      // The knobs: skin knobs at their fields' values, none without skins.
      int knobs = 0;
      for (const BitmapDrawCall& call : RecordedBitmapDraws()) knobs += call.kind == BitmapDrawCall::Knob;
      bool knobAtValue = false;
      for (const TrackStripField& f : TrackStripFields(*view, strip)) {
        if (f.kind != TrackFieldKind::Knob) continue;
        const int value = TrackFieldValue(strip.object, f);
        for (const BitmapDrawCall& call : RecordedBitmapDraws()) {
          knobAtValue = knobAtValue || (call.kind == BitmapDrawCall::Knob && call.x >= f.x &&
                                        call.x + call.w <= f.x + f.w && call.y == f.y && call.element == value);
        }
      }
      if (skinsOff) EXPECT_EQ(knobs, 0) << scroll;
      else EXPECT_TRUE(knobAtValue) << scroll;
      // The label column: as the plain strips leave it, scrolled or not.
      if (scroll == 0) {
        if (skinsOff) plainColumn = column(*view);
        continue;
      }
      ASSERT_LT(strips.front().x, view->x + kLabelColumnWidth) << "a strip lies under the column";
      EXPECT_EQ(column(*view), plainColumn) << (skinsOff ? "skins off" : "skins on");
    }
  }
  Preferences().SetDisplayOptions(0);
}

TEST_F(TrackMixerPaintTest, AFullDrawReappliesTheFixedViewAndLimitsTheSizeIndexes) {
  Instruments(2);
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  EditorWindowPtr editor = FindEditorWindow(r);
  ASSERT_NE(editor, 0u);
  struct Case {
    uint8_t zoomH, zoomV;
    uint16_t viewFlags;
    uint8_t zoomHAfter, zoomVAfter;
  };
  const Case cases[] = {{0, 3, 0x0000, 0, 3}, {4, 2, 0xFFFF, 3, 2}, {255, 9, 0x1234, 3, 3}};
  for (const Case& c : cases) {
    EditorWindowRef(editor).SetZoomH(c.zoomH);
    EditorWindowRef(editor).SetZoomV(c.zoomV);
    EditorWindowRef(editor).SetViewFlags(c.viewFlags);
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
    EXPECT_EQ(EditorWindowRef(editor).ViewFlags(), kTrackMixerViewFlags) << int(c.zoomH);
    EXPECT_EQ(EditorWindowRef(editor).ZoomH(), c.zoomHAfter) << int(c.zoomH);
    EXPECT_EQ(EditorWindowRef(editor).ZoomV(), c.zoomVAfter) << int(c.zoomV);
  }
}

}  // namespace
}  // namespace orvandel
