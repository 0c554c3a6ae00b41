// What the editor windows ask of the editors, the score and the players:
// the catch of a scrolled axis, the scrolling and the sizes, the
// transport's measuring, the content of the engine's windows, the MIDI
// mixer window, the arrange panel test and the score window's goodbye and
// the movie player's.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

// (The titles are editors/common/window_titles.h.)
// (The zoom steps are editors/common/zoom.h.)
// The editor's catch switched off for a scroll of one axis
// (editors/common/catch_switch.h): horizontal (0) in the windows with a
// time axis and type 4182 (CatchOffForTimeWindow), vertical (1) in the list
// windows and the score in page view (CatchOffForScoreFollow); other
// windows keep it.
void SwitchCatchOff(EditorWindowPtr window, int axis);
// Scrolls one axis by `pixels` (not below 0) and redraws.
void ScrollEditorBy(EditorWindowPtr window, int axis, int32_t pixels);
// The content extent of a window (its cached sizes) and its visible extent
// (client width; client height less the header).
void EditorContentSize(EditorWindowPtr window, int32_t* width, int32_t* height);
void EditorVisibleSize(EditorWindowPtr window, int32_t* width, int32_t* height);
// A window's side column (left header) width stored as the editors store
// it: a toolbox window's column gets the toolbox column's extra
// (editors/common/editor_colors.h).
void SetSideColumnWidth(EditorWindowPtr window, int width);
// The matrix template scrolled to the sequence's first note
// (editors/matrix/matrix_key_axis.h).
void PrepareMatrixTemplate(EditorWindowPtr templateWindow, int32_t sequence);
// The transport template measured by its size level and options: its
// client size, and at the first measurement of a run its place.
void MeasureTransportTemplate(EditorWindowPtr templateWindow);
// A new editor window of a type whose content an engine or editor part
// draws gets that part's slots and menus (the transport, the mixer, the
// sample player, the video window, the arrange window and the keyboard
// window).
void InstallEditorContent(WindowRecord* record, uint16_t type);
// Every window close: a video window's movie is closed and the video-open
// flag cleared (media/movie_player); nothing for other windows.
void VideoWindowClosed(EditorWindowPtr window);
// The engine's MIDI mixer window (engine/mixer_panel's OpenMidiMixer).
void OpenEngineMidiMixer();
// Whether the form is the arrange window's floating-panel placeholder,
// whose dialog window closes when the arrange becomes the front window.
bool IsArrangeClosingPanel(const void* form);
// The colour gradient band below a menu bar drawn inside a window (the
// track list's DrawGradientBar, editors/arrange/track_list_drawing.h); the
// calls are counted with the last box (tests).
void DrawMenuGradientBar(int x, int y, int w, int h);
struct GradientBarCalls {
  int count = 0;
  int x = 0, y = 0, w = 0, h = 0;
};
GradientBarCalls& GradientBarCallLog();

}  // namespace orvandel
