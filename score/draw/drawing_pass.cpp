/*
 * Holds the state the score drawing shares: the current pass, the staff line context, the region
 * descriptors and the last region hit. Drawing code offers its boxes to ScoreRegion, which turns
 * them into a region, a band test or a nearest candidate according to the pass and sends them to
 * the context's sink. FormWalkSink passes regions on to the form walk and remembers the staff line
 * of the one that was hit.
 */
#include "score/draw/drawing_pass.h"

#include "forms/hit_testing.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "score/model/global_format.h"

namespace orvandel {

namespace {

int g_pass = kPassDraw;
ScoreDrawContext g_context;
ScoreRegionHit g_regionHit;

// The draw routine of every object region: regions are drawn by the walk.
int DrawNoRegion(SpecItem*, int, int, DataPtr) { return 0; }

HitRegionDescriptors MakeDescriptors() {
  HitRegionDescriptors d;
  // The form walk can thus treat these regions as items without painting anything. The click
  // routines are not set here.
  for (RoutineItem* r : {&d.note, &d.attachedSymbol, &d.scoreSymbol, &d.sequenceBox, &d.staff}) r->draw = DrawNoRegion;
  return d;
}
HitRegionDescriptors g_descriptors = MakeDescriptors();

}  // namespace

int& DrawingPass() { return g_pass; }
ScoreDrawContext& ScoreDraw() { return g_context; }
HitRegionDescriptors& ScoreHitRegions() { return g_descriptors; }

void FormWalkSink::Region(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  // The size goes into the walk first because the callback receives just the position.
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (ContainerCallback callback = WalkContainerCallback()) callback(descriptor, x, y, data);
  // A hit walk that took this region as the field under the mouse: its
  // staff line is remembered for the click.
  const FieldHitRecord& hit = FieldHit();
  // The hit record may stem from another field, so place, descriptor and data must all match
  // before this region claims it.
  if (hit.Found() && hit.x == x && hit.context.y == y && hit.context.currentItem == descriptor &&
      hit.context.fieldData == data) {
    g_regionHit.descriptor = descriptor;
    g_regionHit.data = data;
    g_regionHit.staffLines = g_context.staffLines;
    g_regionHit.line = g_context.staffLines ? g_context.currentLine : -1;
  }
}

const ScoreRegionHit& LastScoreRegionHit() { return g_regionHit; }

int32_t ScoreObjectX(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  // The object mapping takes precedence, then the plain one; with neither set the x is 0.
  if (c.toObjectX) return c.toObjectX(position);
  return c.toX ? c.toX(position) : 0;
}

Ptr32 ScoreEventAt(int32_t offset) {
  // Callers test for 0, which stands for both a negative offset and a context without events.
  if (offset < 0 || !g_context.firstEvent) return 0;
  return g_context.firstEvent + static_cast<uint32_t>(offset);
}

DataPtr ScoreEventData(int32_t offset) {
  Ptr32 cell = ScoreEventAt(offset);
  return cell ? host::HostPtr(cell) : nullptr;
}

bool MissesWalkClip(int x, int y, int w, int h) {
  const WalkContext& c = Walk();
  // Edges count as touching: a box at x = 90 with w = 10 still meets a clip that starts at 100.
  return x + w < c.clipLeft || x > c.clipRight || y + h < c.clipTop || y > c.clipBottom;
}

int ExtendedFormatByte(int index) { return WorkingFormat().Extended(index); }

void ScoreRegion(SpecItem* descriptor, int x, int y, int w, int h, DataPtr data) {
  ScoreWalkSink* sink = g_context.sink;
  if (!sink) return;
  if (g_pass == kPassRegions) {
    sink->Region(descriptor, x, y, w, h, data);
  } else if (g_pass == kPassBand) {
    const host::RECT& b = g_context.band;
    // The band takes a box that lies wholly inside it, edges included; overlap is not enough.
    if (x >= b.left && y >= b.top && x + w <= b.right && y + h <= b.bottom) sink->InsideBand(data);
  } else if (g_pass == kPassNearest) {
    sink->NearestCandidate(data, x, y, w, h);
  }
}

void ResetScoreDrawingForTesting() {
  g_pass = kPassDraw;
  g_context = ScoreDrawContext{};
  g_regionHit = ScoreRegionHit{};
  HitRegionDescriptors fresh = MakeDescriptors();
  // MakeDescriptors leaves the click routines unset, so they are carried over; otherwise a reset
  // would disconnect the regions from their click handling.
  fresh.note.click = g_descriptors.note.click;
  fresh.attachedSymbol.click = g_descriptors.attachedSymbol.click;
  fresh.scoreSymbol.click = g_descriptors.scoreSymbol.click;
  fresh.sequenceBox.click = g_descriptors.sequenceBox.click;
  fresh.staff.click = g_descriptors.staff.click;
  g_descriptors = fresh;
}

}  // namespace orvandel
