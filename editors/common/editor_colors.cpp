/*
 * Keeps one shared state with the header extras already applied, the default left header widths
 * and the colour records. ApplyWindowMetrics works out how much of each extra is still
 * outstanding, hands it to ApplyExtrasTo through two file variables for the open windows and the
 * templates, and then notes it as applied. InitWindowColors, CheckFontHeightChange and
 * RefreshWindowsAfterFontChange all reach it. The layout routines below take the toolbar off the
 * form walk's item height and share the row offset.
 */
#include "editors/common/editor_colors.h"

#include "forms/color_schemes.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"

namespace orvandel {

namespace {

constexpr uint16_t kEnvironmentType = 4112;
constexpr int kEnvironmentNarrowHeader = 12;
constexpr uint32_t kFrameHeaderBelowToolbar = 0x8000;
constexpr int kScreenFontSize = 2;

// The default left header widths by template index.
constexpr uint8_t kDefaultLeftHeaders[kWindowTypeTemplates] = {
    0, 70, 32, 96, 0, 0, 0, 0, 136, 96, 0, 0, 0, 0, 0, 0, 96, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 7};
// The template type of each index that the default table's extra follows
// (the hyper view at 3 and the environment at 16 have no template).
constexpr uint16_t kDefaultLeftHeaderTypes[kWindowTypeTemplates] = {
    0, WT_EVENT_LIST, WT_MATRIX, WT_HYPER, 0, 0, 0, 0, WT_SCORE, WT_ARRANGE, 0, 0, 0, 0, 0, 0, kEnvironmentType};

struct MetricsState {
  int appliedColumnExtra = 0;
  int appliedToolbarExtra = 0;
  int appliedFontHeight = -1;
  int rowOffset = 0;
  int defaults[kWindowTypeTemplates] = {};
  bool defaultsSet = false;
  EditorColorRecords colors;
};
// The widths are copied on first use because ApplyWindowMetrics later adds to them; the constant
// table keeps the starting values for the reset.
MetricsState& HeaderMetrics() {
  static MetricsState state;
  if (!state.defaultsSet) {
    for (int i = 0; i < kWindowTypeTemplates; ++i) state.defaults[i] = kDefaultLeftHeaders[i];
    state.defaultsSet = true;
  }
  return state;
}

uint16_t Component(uint32_t c) { return c == 0xFF00 ? 0xFFFF : static_cast<uint16_t>(c); }

// Reads the left header width as it stands now. ApplyExtrasTo widens the header before asking, so
// the environment is judged there by its new width.
bool QualifiesForToolbar(EditorWindowRef w) {
  if (!(w.Type() & kWindowTypeToolbar)) return false;
  return !(w.Type() == kEnvironmentType && w.LeftHeaderWidth() < kEnvironmentNarrowHeader);
}

// The change of the two extras applied to one window or template.
int pendingColumn = 0, pendingToolbar = 0;
void ApplyExtrasTo(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  // Width 0 means no left header, and it stays 0 rather than growing into one.
  if (w.LeftHeaderWidth() != 0 && (w.Type() & kWindowTypeToolbar))
    w.SetLeftHeaderWidth(static_cast<int16_t>(w.LeftHeaderWidth() + pendingColumn));
  // A negative height is not computed yet and must stay negative: adding 5 to -1 would give 4,
  // which GetToolbarBottom would take for a finished height.
  if (w.ToolbarHeight() >= 0 && QualifiesForToolbar(w))
    w.SetToolbarHeight(static_cast<int16_t>(w.ToolbarHeight() + pendingToolbar));
}

void SetEditorColorRecords() {
  EditorColorRecords& c = EditorColors();
  SetColorRecord(&c.parameterBoxFore, 0xFF00, 0xFF00, 0xD500);
  SetColorRecord(&c.parameterBoxBack, 0x3900, 0x4A00, 0x5900);
  SetColorRecord(&c.toolboxBack, 0x3900, 0x4A00, 0x5900);
  SetColorRecord(&c.fieldBack, 0x3900, 0x4A00, 0x5900);
  SetColorRecord(&c.parameterBoxText, 0xA700, 0xB000, 0xB600);
  SetColorRecord(&c.fieldFore, 0xFF00, 0xFF00, 0xFF00);
  SetColorRecord(&c.fieldForeHighlighted, 0xFF00, 0xFF00, 0xFF00);
  SetColorRecord(&c.toolboxFore, 0xCC00, 0xFF00, 0xFF00);
  SetColorRecord(&c.slateLight, 0x5900, 0x6900, 0x7800);
  SetColorRecord(&c.slateMid, 0x3900, 0x4A00, 0x5900);
  SetColorRecord(&c.slateDark, 0x2C00, 0x3A00, 0x4700);
  SetColorRecord(&c.greyLight, 0xB2B2, 0xC343, 0xC8C8);
  SetColorRecord(&c.greyMid, 0x6565, 0x8686, 0x9191);
  SetColorRecord(&c.greyDark, 0x32B2, 0x4343, 0x48C8);
  SetColorRecord(&c.darkRed[0], 0x3400, 0x0900, 0x0900);
  SetColorRecord(&c.darkRed[1], 0x3400, 0x0900, 0x0900);
  SetColorRecord(&c.orange, 0xFF00, 0x9A00, 0x0000);
  c.whiteCopy = kWhiteColor;
  c.redCopy = ColorFromBytes(255, 0, 0);
  // These are copies by value, so they have to follow the slate records set above.
  c.spare[0] = c.slateLight;
  c.spare[1] = c.slateMid;
  c.spare[2] = c.slateDark;
  // The dark-red scheme draws with these.
  DarkRedBackColor(0) = c.darkRed[0];
  DarkRedBackColor(1) = c.darkRed[1];
  DarkRedTextColor(1) = c.orange;
}

int ScreenFontHeight() { return FontMetricsOf(kScreenFontSize).lineHeight; }

}  // namespace

EditorColorRecords& EditorColors() { return HeaderMetrics().colors; }

void SetColorRecord(ColorRecord* record, uint16_t red, uint16_t green, uint16_t blue) {
  if (!record) return;
  record->red = Component(red);
  record->green = Component(green);
  record->blue = Component(blue);
}

void ShadeColor(ColorRecord* record, uint16_t red, uint16_t green, uint16_t blue, int percent) {
  // The limits keep 100 + percent and 100 - percent from going below zero in the branch that uses
  // them, where the cast to unsigned would turn a negative factor into a huge one.
  if (percent < -100) percent = -100;
  if (percent > 100) percent = 100;
  // For 0x8000, -50 gives 32768 x 50 / 100 = 0x4000, and 50 gives 65535 - 32767 x 50 / 100 =
  // 0xC000. A result of exactly 0xFF00 still becomes 0xFFFF in SetColorRecord.
  auto shade = [percent](uint16_t c) -> uint16_t {
    if (percent < 0) return static_cast<uint16_t>(uint32_t{c} * static_cast<uint32_t>(100 + percent) / 100);
    return static_cast<uint16_t>(0xFFFF - (0xFFFFu - c) * static_cast<uint32_t>(100 - percent) / 100);
  };
  SetColorRecord(record, shade(red), shade(green), shade(blue));
}

void ApplyWindowMetrics() {
  MetricsState& m = HeaderMetrics();
  m.appliedFontHeight = ScreenFontHeight();
  // Only the difference to what was applied before is passed on. On the first run the toolbar
  // difference is 5 - 0 = 5; on the next it is 5 - 5 = 0, so nothing is widened twice.
  pendingColumn = kToolboxColumnExtra - m.appliedColumnExtra;
  pendingToolbar = kToolbarExtra - m.appliedToolbarExtra;
  if (pendingColumn != 0 || pendingToolbar != 0) {
    ForEachEditorWindow(ApplyExtrasTo);
    for (int i = 0; i < kWindowTypeTemplates; ++i) {
      EditorWindowPtr t = WindowTypeTemplate(static_cast<uint16_t>(i));
      if (t) ApplyExtrasTo(t);
      // A default of 0 stays 0, just as ApplyExtrasTo leaves a window without a left header alone.
      if (m.defaults[i] != 0 && (kDefaultLeftHeaderTypes[i] & kWindowTypeToolbar)) m.defaults[i] += pendingColumn;
    }
  }
  m.appliedColumnExtra = kToolboxColumnExtra;
  m.appliedToolbarExtra = kToolbarExtra;
  pendingColumn = pendingToolbar = 0;
  // Runs even when both differences are 0, so every call puts the colour records back to their set
  // values.
  SetEditorColorRecords();
}

void InitWindowColors() {
  ApplyWindowMetrics();
  Walk().fore = StandardTextColor();
  Walk().back = &kWhiteColor;
}

void CheckFontHeightChange() {
  // The applied height starts at -1, which no real line height equals, so the first check applies
  // the metrics if nothing else has done so.
  if (ScreenFontHeight() != HeaderMetrics().appliedFontHeight) ApplyWindowMetrics();
}

void RefreshWindowsAfterFontChange() {
  InitWindowColors();
  RedrawAllWindows();
}

int DefaultLeftHeaderWidth(int templateIndex) {
  if (templateIndex < 0 || templateIndex >= kWindowTypeTemplates) return 0;
  return HeaderMetrics().defaults[templateIndex];
}

void ComputeToolbarHeight(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  w.SetToolbarHeight(static_cast<int16_t>(QualifiesForToolbar(w) ? kToolbarExtra : 0));
}

int GetToolbarBottom(EditorWindowPtr window, int, int y) {
  EditorWindowRef w(window);
  // A negative height marks one that is still to be computed; it is filled in here on first need.
  if (w.ToolbarHeight() < 0) ComputeToolbarHeight(window);
  HeaderMetrics().rowOffset = 0;
  const int toolbar = w.ToolbarHeight();
  Walk().h = static_cast<int16_t>(Walk().h - toolbar);
  return y + toolbar;
}

int HeaderContentTop(EditorWindowPtr window, int x, int y) {
  if (EditorWindowRef(window).FrameFlags() & kFrameHeaderBelowToolbar) return GetToolbarBottom(window, x, y);
  // This path leaves the item height and the row offset as they were, unlike GetToolbarBottom.
  return y + Port().lineHeight + 1;
}

int GetContentTopRow() {
  EditorWindowPtr window = CurrentEditorWindow();
  const int height = window ? EditorWindowRef(window).Height() : 0;
  Walk().h = static_cast<int16_t>(height - HeaderMetrics().rowOffset);
  return HeaderMetrics().rowOffset + Walk().objectY;
}

void ResetEditorColorsForTesting() {
  MetricsState& m = HeaderMetrics();
  // Only the bookkeeping is reset. Windows and templates that already got the extras keep them,
  // and the next ApplyWindowMetrics adds the full extras again.
  m.appliedColumnExtra = m.appliedToolbarExtra = 0;
  m.appliedFontHeight = -1;
  m.rowOffset = 0;
  for (int i = 0; i < kWindowTypeTemplates; ++i) m.defaults[i] = kDefaultLeftHeaders[i];
}

}  // namespace orvandel
