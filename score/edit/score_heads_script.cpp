/*
 * Lists the note heads of a score window by running its drawing pass for hit regions only, with a
 * sink in place of the usual receiver. The walk context is narrowed to the window's content for
 * the pass and put back afterwards. The sink turns each note region it receives into one line of
 * text.
 */
#include "score/edit/score_heads_script.h"

#include <cstdio>

#include "forms/editor_frame.h"
#include "forms/walk_context.h"
#include "host/automation/script_commands.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/window/score_draw_pass.h"
#include "song/event_cells.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

constexpr int32_t kHeadTickUnit = 256;

class HeadLister : public ScoreWalkSink {
 public:
  HeadLister(int screenX, int screenY) : screenX_(screenX), screenY_(screenY) {}
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    // The pass reports other regions too; a note head is known by the address of its region item,
    // and its data is the note's event cell.
    if (d != &ScoreHitRegions().note.item || !data) return;
    const Ptr32 note = host::ToAddr32(data);
    // Positions carry 256 units per tick: an event 245760 units after bar 1 is listed as tick 960.
    // One before bar 1 gives a negative tick, rounded towards zero.
    const int64_t ticks = (int64_t{PositionOfWord(CellWord(note))} - kPositionBar1) / kHeadTickUnit;
    char text[128];
    std::snprintf(text, sizeof text, "head %d tick %lld selected %d at %d %d", Data1OfWord(CellData(note)),
                  static_cast<long long>(ticks), IsCellSelected(note) ? 1 : 0, screenX_ + x + w / 2,
                  screenY_ + y + h / 2);
    lines.push_back(text);
  }
  std::vector<std::string> lines;

 private:
  int screenX_, screenY_;
};

}  // namespace

std::vector<std::string> ScoreHeadLines(EditorWindowPtr window, int screenX, int screenY) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return {};
  FrameRect content;
  GetContentRect(window, &content, 0);
  WalkContext saved;
  // The walk context is shared state, so it is saved before the window and clip are set and
  // restored once the pass is over.
  SaveWalkContext(&saved);
  WalkContext& walk = Walk();
  walk.currentWindow = window;
  // Only the heads inside the content: those a press can reach.
  walk.clipLeft = content.x;
  walk.clipTop = content.y;
  walk.clipRight = content.x + content.w;
  walk.clipBottom = content.y + content.h;
  HeadLister lister(screenX, screenY);
  ScoreDrawPassIn(window, kPassRegions, &lister);
  RestoreWalkContext(saved);
  return lister.lines;
}

std::string LogScoreHeads(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return "score: no score window is open";
  for (const std::string& line : ScoreHeadLines(window, 0, 0)) host::automation::Log(line);
  return "";
}

}  // namespace orvandel
