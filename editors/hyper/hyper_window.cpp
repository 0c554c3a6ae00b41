/*
 * Sets up a hyper window and runs its content for each walk. InstallHyperWindow stores
 * HyperWindowContent in the window's frame forms; that routine passes DrawHyperParts to the frame,
 * which places the lane below the ruler. One path serves drawing and clicking: a drawing walk
 * paints the lane, another walk offers it as an item. Both work through the shared walk context,
 * so its clip has to be put back after each part.
 */
#include "editors/hyper/hyper_window.h"

#include <algorithm>

#include "editors/arrange/arrange_window.h"
#include "editors/common/kept_colors.h"
#include "editors/common/ruler_drawing.h"
#include "editors/hyper/lane_clicks.h"
#include "editors/hyper/lane_drawing.h"
#include "forms/editor_frame.h"
#include "forms/frame_parts.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

// Hands the lane item in the content box to the walk's end-item callback.
void OfferLane(int x, int y, int w, int h) {
  WalkContext& walk = Walk();
  EndItemCallback end = WalkEndItemCallback();
  if (!end) return;
  // HyperClick reads the lane's box from the walk, so the size is lent to it for the callback and
  // then put back.
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(std::clamp(w, 0, 0x7FFF));
  walk.h = static_cast<int16_t>(std::clamp(h, 0, 0x7FFF));
  end(HyperLaneItem(), x, y, nullptr);
  walk.w = savedW;
  walk.h = savedH;
}

void DrawHyperParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines&) {
  EditorFrameRef w(window);
  const int header = std::max<int>(0, w.HeaderHeight());
  WalkContext& walk = Walk();
  const int32_t left = walk.clipLeft, top = walk.clipTop, right = walk.clipRight, bottom = walk.clipBottom;
  auto restore = [&] {
    walk.clipLeft = left, walk.clipTop = top, walk.clipRight = right, walk.clipBottom = bottom;
    ApplyClip();
  };
  // The box is what remains of the clip: with x 0, y 20, a header of 30, right 640 and bottom 480,
  // the lane gets 640 by 430.
  const int width = right - x, height = bottom - y - header;
  if (width > 0 && height > 0 && ClipRect(x, y + header, width, height)) {
    walk.w = static_cast<int16_t>(std::min(width, 0x7FFF));
    walk.h = static_cast<int16_t>(std::min(height, 0x7FFF));
    if (walk.drawing) DrawSequenceHyper(w.Sequence(), x, y + header);
    else OfferLane(x, y + header, width, height);
  }
  // The lane's clip starts below the ruler, so the saved clip must return before the ruler sets
  // its own.
  restore();
  if (header > 0 && ClipRect(x, y, width, header)) DrawTopRuler(window, x, y, item);
  restore();
}

}  // namespace

void InstallHyperWindow(WindowRecord* record) {
  EditorWindowPtr window = FindEditorWindow(record);
  if (!window) return;
  EditorFrameRef w(window);
  if (w.HeaderHeight() <= 0) w.SetHeaderHeight(kHyperRulerHeight);
  // Read, changed and written back whole, so the window's other frame routines stay as they were.
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = HyperWindowContent;
  SetWindowFrameForms(window, forms);
}

void HyperWindowContent(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (Walk().mode == WALK_HOVER) return;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  const KeptColors colors;
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  DrawWindowParts(window, x, top, item, DrawHyperParts, DrawEditorSideColumn, FrameRoutines{});
  DrawScrollBars(window, x, y);
}

}  // namespace orvandel
