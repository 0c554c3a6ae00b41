#include "editors/arrange/drag_outlines.h"

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/toolbox.h"
#include "forms/positions.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/port_pen.h"
#include "platform/text.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr host::COLORREF kOutlinePen = 0x000000;

std::string& InfoText() {
  static std::string text;
  return text;
}

// The outlines of one set of deltas: every selected Launch-kind event.
int DrawOutlineSet(EditorWindowPtr window, int32_t folder, Ptr32 grabbed, const OutlineDeltas& d) {
  Ptr32 list = SeqEvents(folder);
  if (!list) return 0;
  const int h = ArrangeRowHeight(window);
  if (h <= 1) return 0;
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w;
  const CellSpan span = ListSpan(list);
  // Outlines wholly outside the port are counted but not drawn (the guide
  // lines of the grabbed one always are).
  const host::RECT port = PortRect();
  int drawn = 0;
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
    if (!IsLaunchKindEvent(e) || !IsCellSelected(e)) continue;
    const int32_t track = LaunchRef(e).Track() + d.rows;
    if (track < 1) continue;
    ++drawn;
    const int top = GetTrackRowTop(window, track);
    if (e != grabbed && (top > port.bottom || top + h < port.top)) continue;
    const BoxExtent box = DragBoxExtent(e, d.time - d.extra, d.extra);
    if (e != grabbed && (box.x > port.right || box.x + box.w < port.left)) continue;
    XorFrameBox(box.x + 1, top + 1, box.w - 2, h - 1);
    if (e != grabbed) continue;
    XorVLine(box.x, top - h - 1, -kGuideLineLength);
    XorVLine(box.x, top + 2 * h, kGuideLineLength);
    XorHLine(box.x - h - 1, top + h - 1, -kGuideLineLength);
    XorHLine(box.x + box.w + h + 1, top + h - 1, kGuideLineLength);
  }
  walk.w = savedW;
  return drawn;
}

}  // namespace

int DrawDragOutlines(int32_t folder, Ptr32 grabbed, const OutlineDeltas& now, const OutlineDeltas* previous) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return 0;
  if (previous && *previous == now) return 0;
  // Outlines may cross the whole window: the clip is the port while they
  // are drawn.  A black pen in the inverting mode inverts every pixel,
  // whatever the text colour the last drawing left.
  const SavedWalkClip clip(SavedWalkClip::Start::Port);
  SetPenColor(kOutlinePen);
  if (previous) DrawOutlineSet(window, folder, grabbed, *previous);
  const int drawn = DrawOutlineSet(window, folder, grabbed, now);
  PenFollowsText();
  return drawn;
}

bool ToggleDropHighlight(int32_t folder, uint32_t offset) {
  EditorWindowPtr window = CurrentEditorWindow();
  Ptr32 list = SeqEvents(folder);
  if (!window || !list || offset >= static_cast<uint32_t>(ListBytes(list))) return false;
  const Ptr32 launch = list + offset;
  if (!LaunchRef::IfLaunch(launch)) return false;
  const int h = ArrangeRowHeight(window);
  if (h <= 3) return false;
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w;
  const BoxExtent box = LaunchBoxExtent(launch, 0);
  walk.w = savedW;
  const int top = GetTrackRowTop(window, LaunchRef(launch).Track());
  const SavedWalkClip clip(SavedWalkClip::Start::Port);
  // The interior a selected box inverts (inside its frame's room).
  InvertBox(box.x + 1, top + 2, box.w - 1, h - 3);
  return true;
}

void PrepareDragInfo() {
  InfoText().clear();
  PrepareInfoLine();
}

void ShowDragInfo(const char* label, int32_t value, bool length) {
  char buffer[40] = {};
  if (length)
    FormatLength(buffer, value >> 8);
  else
    FormatPosition(buffer, 0, value);
  std::string text = label;
  text += ' ';
  text += buffer;
  InfoText() = text;
  BeginInfoLineDrawing();
  ShowInfoText(Text(text.c_str()), 0);
  EndInfoLineDrawing();
}

void HideDragInfo() { HideInfoLine(); }

const std::string& LastDragInfo() { return InfoText(); }

}  // namespace orvandel
