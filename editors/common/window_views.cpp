/*
 * Brings a window's display in line with a changed sequence, and moves a score window up to its
 * parent folder. ResetWindowView works on the current window: it loads the parameter box and
 * clears the cached extents before it redraws, and applies the stored scroll last.
 * ShowParentFolder hands the parent to the score hook and then posts CN_LINK to the window.
 */
#include "editors/common/window_views.h"

#include "editors/common/editor_common_hooks.h"
#include "editors/common/parameter_box.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "forms/form_redraw.h"
#include "forms/scrolling.h"
#include "forms/widget_drawing.h"
#include "host/gdi/gdi_types.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/editor_hooks.h"
#include "song/notice_codes.h"
#include "song/sequences.h"

namespace orvandel {

namespace {
constexpr int kZoomAnimationDelay = 2;
constexpr uint16_t kFullRedraw = 0x3B05;
}  // namespace

void ResetWindowView(int16_t mode) {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  if (mode >= 0) UpdateWindowTitle(window);
  EditorHooksTable().loadSequenceParameterBox(w.Sequence(), 0);
  ClearCachedExtent(window);
  w.ClearRedrawState();
  // In 16 bits this is also the sign bit, so a mode that stops here was negative above and left
  // the title alone.
  if (static_cast<uint16_t>(mode) & kResetViewNoRedraw) return;
  if (mode != 0) {
    RedrawWindowItem(kFullRedraw);
  } else {
    RedrawCurrentFormQuiet();
  }
  RestoreScroll(window);
}

bool ShowParentFolder(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || w.Type() != WT_SCORE || w.Sequence() < 0) return false;
  const int32_t parent = GetParentSeq(w.Sequence());
  // Both -1 (the root folder has no parent) and 0 (the trash) end here.
  if (parent <= 0 || !GetSeqPtr(parent)) return false;
  const host::RECT from{w.BoxX(), w.BoxY(), w.BoxX() + w.Width(), w.BoxY() + w.Height()};
  const int cx = w.BoxX() + w.Width() / 2, cy = w.BoxY() + w.Height() / 2;
  const host::RECT to{cx, cy, cx + 2, cy + 2};
  ZoomRectAnimation(from, to, kZoomAnimationDelay);
  // The score takes every sequence it is given.
  EditorCommonHooksTable().setScoreSequence(window, parent);
  PostNoticeToWindow(CN_LINK, window, parent);
  return true;
}

}  // namespace orvandel
