// The splash window shown while the program starts, and the about box.
//
// A floating window of 400 x 408 pixels with a thin frame, centred on the
// virtual screen (3 pixels above the centre): the program's picture (bitmap
// 101) at the top left, the version "4.0.4" at (370, 394) and a status line
// at (8, 394) in which the start-up steps say what they are doing.  The
// start-up opens it, steps it until its animation has finished, runs its
// steps and closes it before the message loop starts; as the about box it
// stays until it is clicked.
//
// It is drawn by a small timeline of elements, each lasting a number of
// frames: the picture (10 frames), a marker that notes the splash was drawn
// (1 frame) and the version text (0 frames).  The frame to reach is the
// speed (140 frames per 10 ticks of 5 ms) times the time since the start; a
// pause of more than 180 ticks (0.9 s) between two frames moves the start
// forward by what exceeds it, so a blocked start-up does not make the
// animation jump.  A repaint plays the timeline again from frame 0 and shows
// the status text again.  When
// the window cannot be made the start goes on without it: stepping reports
// the animation finished and status texts draw nothing.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kSplashWidth = 400;
inline constexpr int kSplashHeight = 408;
inline constexpr int kSplashPicture = 101;
inline constexpr uint32_t kSplashWindowFlags = 0x170003;  // floating, fixed size, thin frame
inline constexpr int kSplashStatusX = 8;
inline constexpr int kSplashStatusY = 394;
inline constexpr int kSplashStatusWidth = 342;
inline constexpr int kSplashVersionX = 370;
inline constexpr char kSplashVersion[] = "4.0.4";
inline constexpr int32_t kSplashCatchUpTicks = 180;
inline constexpr int16_t kSplashDefaultSpeed = 140;

// Opens the splash (or restarts the one open): answers the first step.
int OpenSplash();
// 1 when the timeline has finished (or no splash is open), else 0.
int StepSplash();
// One frame: the time taken, the timeline played up to the frame due now.
// Runs with the splash as the current window.
void SplashFrame();
// Plays the timeline for the frames from done to the target; answers its
// length in frames.
int SplashScript();
// The window's slots: draw (the whole timeline again from frame 0), mouse down
// (closes the splash) and dispose (forgets it).
int32_t SplashDraw(int32_t, int32_t, int32_t);
int32_t SplashClick(int32_t, int32_t, int32_t);
int32_t SplashDispose(int32_t, int32_t, int32_t);
// The status line: the text (null: none) drawn at (8, 394) over an erased
// line.  Answers 0, drawing nothing, when no splash is open.  The text is
// kept either way (SplashStatus).
int SetSplashStatus(const char* text);
int ClearSplashStatus();
const std::string& SplashStatus();
// Closes an open splash, forgets it and releases the picture.
void CloseSplash();
// The about box: the splash opened and stepped to its end with the status
// text set before the first step and again at the end; it stays until it is
// clicked.
void ShowSplashUntilDone(const char* text);

bool SplashOpen();
WindowRecord* SplashWindow();
// Frames per 10 ticks.
int16_t& SplashSpeed();

// The timeline counters (ticks of 5 ms and frames).
struct SplashTimeline {
  int32_t startTime = 0;
  int32_t lastTime = 0;
  int32_t framesDone = 0;
  int32_t targetFrame = 0;
  int32_t stopFrame = 0;  // 0 until the timeline's length is known
  int32_t cursor = 0;
  bool firstDraw = false;
  bool drawn = false;  // the marker step ran
};
const SplashTimeline& SplashCounters();

// ---- timeline elements --------------------------------------------------------
// A box of a bitmap element: a point, where it lies on the picture's
// rectangle (bits 0-1 across: 1 left edge, 2 right edge, else the centre;
// bits 2-3 down: 1 top, 2 bottom, else the centre) and a scale (0x8000: the
// picture's own size).
struct TimelineBox {
  int32_t x = 0, y = 0;
  uint8_t align = 0;
  int32_t scale = 0x8000;
};
// The rectangle of a box for a picture of w x h.
host::RECT TimelineBoxRect(const TimelineBox& box, int w, int h);
// The step every element takes: answers the local frame the element draws
// in this call (min(target - cursor, length)), or -1 when it is not drawn
// (the target lies before it or it ended before the frames done); `first`
// receives the local frame drawing starts from.  The cursor advances by the
// length either way.
int32_t TimelineStep(int32_t length, int32_t* first = nullptr);
// The picture between the two boxes, interpolated by local frame / length,
// copied with StretchBlt; from its second drawn frame on, the previous
// rectangle (within the window) is erased first when the new one does not
// cover it.  Nothing without a picture.
void TimelineBitmap(const TimelineBox& from, const TimelineBox& to, int32_t length, host::HBITMAP picture);
// The first characters of the text in proportion to local frame / length
// (all of it for length 0), with ExtTextOut.
void TimelineText(int x, int y, int32_t length, const char* text);
// A one-frame element that calls the routine.
void TimelineCall(void (*routine)());

// Tests: the splash closed and every counter and the speed back to the start.
void ResetSplashForTesting();

}  // namespace orvandel
