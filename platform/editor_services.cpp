// What the editor windows ask of the editors: see editor_services.h.
#include "platform/editor_services.h"

#include "engine/windows/mixer_panel.h"
#include "forms/editor_frame.h"

#include <algorithm>

#include "engine/windows/track_mixer_window.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_form.h"
#include "engine/windows/transport_window.h"
#include "host/user/paint.h"
#include "media/movie_player.h"
#include "media/windows/video_window.h"
#include "media/windows/wave_player_window.h"
#include "platform/document_order.h"
#include "platform/editor_view_state.h"
#include "platform/editor_window_hooks.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Does nothing when the address has no window record or the record has no host window yet. The
// null rectangle marks the whole client area, and FALSE leaves the background unerased; the
// drawing itself comes with a later paint.
void Redraw(EditorWindowPtr window) {
  WindowRecord* record = RecordOfEditorWindow(window);
  if (record && record->window) host::InvalidateRect(record->window, nullptr, host::FALSE);
}

}  // namespace

// Axis 0 takes the time-axis hook; every other value counts as vertical.
void SwitchCatchOff(EditorWindowPtr window, int axis) {
  if (!IsEditorWindow(window)) return;
  if (axis == 0) EditorWindowHooksTable().catchOffForTimeWindow(window);
  else EditorWindowHooksTable().catchOffForScoreFollow(window);
}

void ScrollEditorBy(EditorWindowPtr window, int axis, int32_t pixels) {
  // A distance of 0 leaves before the redraw, so an idle scroll request causes no repaint.
  if (!IsEditorWindow(window) || pixels == 0) return;
  EditorWindowRef w(window);
  if (axis == 0) {
    // Only the lower end is held here: from 30, a step of -50 gives -20 and stores 0. The
    // content's extent is not consulted.
    w.SetScrollX(std::max<int32_t>(0, w.ScrollX() + pixels));
  } else {
    w.SetScrollY(std::max<int32_t>(0, w.ScrollY() + pixels));
  }
  Redraw(window);
}

// Both outputs are written in every case, 0 when the address names no record. Building the view
// first is harmless because it only keeps the address; fields are read after the check.
void EditorContentSize(EditorWindowPtr window, int32_t* width, int32_t* height) {
  EditorWindowRef w(window);
  *width = IsEditorWindow(window) ? static_cast<int32_t>(w.CachedWidth()) : 0;
  *height = IsEditorWindow(window) ? static_cast<int32_t>(w.CachedHeight()) : 0;
}

void EditorVisibleSize(EditorWindowPtr window, int32_t* width, int32_t* height) {
  EditorWindowRef w(window);
  *width = IsEditorWindow(window) ? w.Width() : 0;
  // Below the top ruler: the header height the frame keeps for it.
  *height = IsEditorWindow(window) ? w.Height() - EditorFrameRef(window).HeaderHeight() : 0;
}

void SetSideColumnWidth(EditorWindowPtr window, int width) { SetLeftHeaderWidth(window, width); }

void PrepareMatrixTemplate(EditorWindowPtr templateWindow, int32_t sequence) {
  EditorWindowHooksTable().scrollTemplateToFirstNote(templateWindow, sequence);
}
void MeasureTransportTemplate(EditorWindowPtr templateWindow) {
  // A screenset being restored brings the size and place it stored; a
  // template that holds no transport state yet (a screenset without a
  // stored transport opens one) is measured all the same.
  if (!IsEditorWindow(templateWindow)) return;
  if (ScreensetRestoring() && TransportRecordHoldsState(templateWindow)) return;
  MeasureTransportRecord(templateWindow);
}

// The tests are not exclusive: a registered installer runs after the engine's own for the same
// type, so it sees, and may replace, what that one set up.
void InstallEditorContent(WindowRecord* record, uint16_t type) {
  if (type == WT_TRANSPORT) InstallTransportWindow(record);
  if (type == WT_SMALL) InstallFormTransportWindow(record);
  if (type == WT_MIXER) InstallTrackMixerWindow(record);
  if (type == WT_WAVEPLAYER) InstallWavePlayerWindow(record);
  if (type == WT_VIDEO) InstallVideoWindow(record);
  // The editors' windows: the installer registered for the type.
  if (EditorContentInstaller install = EditorContentInstallerOf(type)) install(record);
}
void VideoWindowClosed(EditorWindowPtr window) { CloseVideoOfWindow(window); }
void OpenEngineMidiMixer() { OpenMidiMixer(); }
bool IsArrangeClosingPanel(const void* form) {
  // The null test comes first because the unregistered hook answers null, which would otherwise
  // match a null form.
  return form && form == EditorWindowHooksTable().arrangePanelPlaceholder();
}

// The call is logged before the hook runs, so it counts even while no drawer is registered.
void DrawMenuGradientBar(int x, int y, int w, int h) {
  GradientBarCalls& log = GradientBarCallLog();
  ++log.count;
  log.x = x;
  log.y = y;
  log.w = w;
  log.h = h;
  EditorWindowHooksTable().drawGradientBar(x, y, w, h);
}

// One log for the whole run, returned by reference so that a caller can also reset it.
GradientBarCalls& GradientBarCallLog() {
  static GradientBarCalls log;
  return log;
}

}  // namespace orvandel
