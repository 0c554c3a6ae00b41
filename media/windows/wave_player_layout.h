// The sample player window's layout, without drawing: the view switches
// and zooms it reads from the window, where each field of a key's row lies,
// the header row's labels, the texts the fields show, and the waveform
// box's arithmetic (frames per pixel, the region's columns, the handles'
// hit areas and what a drag by some pixels makes of the region).
//
// Rows run from key 71 at the top down to key 60.  Horizontal positions are
// in content pixels from the left edge of the window's client area; the
// left column (keyboard, note name, file name) stays, the groups right of
// it scroll.  Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/wave/wave_key_record.h"

namespace orvandel {

// The view switches (a byte of the window state).
inline constexpr uint8_t kWaveViewWaveDisplay = 0x01;
inline constexpr uint8_t kWaveViewParameters = 0x02;
inline constexpr uint8_t kWaveViewFileInfo = 0x04;
inline constexpr uint8_t kWaveViewKeyboard = 0x08;

inline constexpr int kWavePlayerTopKey = 71;
inline constexpr int kWavePlayerBottomKey = 60;
inline constexpr int kWavePlayerRows = kWavePlayerTopKey - kWavePlayerBottomKey + 1;
inline constexpr int kWaveHeaderHeight = 13;
inline constexpr int kWaveLeftColumnWithKeyboard = 202;
inline constexpr int kWaveLeftColumnPlain = 154;
inline constexpr int kWaveKeyboardWidth = 48;
inline constexpr int kWaveNoteWidth = 40;
inline constexpr int kWaveFileNameOffset = 42;
inline constexpr int kWaveFileNameWidth = 108;
inline constexpr int32_t kWaveTuneMin = -2400;
inline constexpr int32_t kWaveTuneMax = 1200;
inline constexpr int32_t kWaveFramesMax = 99999999;
// Frames per column never fall below one overview block.
inline constexpr int32_t kWaveLeastFramesPerPixel = 256;
// A one-bit picture this big or bigger is not made.
inline constexpr uint32_t kWavePictureLimit = 32767;

// What the window shows: its view switches, the horizontal zoom (the
// waveform is 1024 / (zoom + 1) pixels wide) and the vertical zoom, the
// text size class 0..2 of the rows.
struct WavePlayerView {
  uint8_t switches = kWaveViewParameters | kWaveViewKeyboard;
  int zoomH = 2;
  int zoomV = 2;
};

// The fields of a row.
enum class WaveField : uint8_t {
  kNone,
  kKeyboard,
  kNote,
  kFileName,
  kTune,
  kStart,
  kLength,
  kFormat,      // " 8bit" / "16bit"
  kChannels,    // " Mono" / "Stereo"
  kSampleRate,
  kSize,
  kWaveDisplay,
  kTrigger,
};

struct WaveFieldBox {
  WaveField field = WaveField::kNone;
  int x = 0;
  int w = 0;
};

// The places of one row's fields for a view and a character width `unit`;
// `scrollX` shifts the groups right of the left column (not the column).
struct WaveRowLayout {
  int leftWidth = 0;
  std::vector<WaveFieldBox> fixed;   // keyboard, note, file name
  std::vector<WaveFieldBox> groups;  // Parameters, File Info, Wave Display, Trigger (those switched on)
  int contentWidth = 0;              // the left column and every group, unscrolled
  const WaveFieldBox* Find(WaveField field) const;
};
WaveRowLayout LayOutWaveRow(const WavePlayerView& view, int unit, int scrollX);
// The waveform's width in pixels for a horizontal zoom.
int WaveDisplayWidth(int zoomH);

// Rows: the top of a key's row below the header (-1 for keys not shown),
// and the key of a content y (-1 outside the rows).
int WaveRowTop(int key, int rowHeight);
int WaveKeyAt(int y, int rowHeight);

// The header row's labels with their x, over the left column and the
// switched-on groups.
struct WaveHeaderLabel {
  const char* text;
  int x;
};
std::vector<WaveHeaderLabel> WaveHeaderLabels(const WaveRowLayout& layout);

// The texts of the fields.
std::string WaveNoteName(int key);                 // two characters, "C " .. "B "
std::string WaveFileDisplayName(const char* path);  // after the last '/' or '\', up to its first '.'
std::string WaveFormatText(WaveKeyRecordRef record);
std::string WaveChannelsText(WaveKeyRecordRef record);
std::string WaveSampleRateText(int32_t rate);       // " 44.1 kHz"
std::string WaveSizeText(int32_t frames);           // seven digits
std::string WaveTriggerText(WaveKeyRecordRef record);

// Whether a key's record has a file (its fields beyond the name are drawn).
bool WaveRecordHasFile(WaveKeyRecordRef record);

// ClampRegion: start within 0..file frames, start + length at most the
// file frames (length at least 0).
void ClampWaveRegion(int32_t frames, int32_t* start, int32_t* length);

// ---- the waveform box -------------------------------------------------------------

// Frames per pixel and the region's columns in a box of width `boxWidth`
// (inset by 2 on each side).
struct WaveRegionColumns {
  int32_t framesPerPixel = kWaveLeastFramesPerPixel;
  int start = 0;  // s
  int end = 0;    // e, at most the inner width
  int innerWidth = 0;
};
WaveRegionColumns WaveRegionColumnsOf(int32_t frames, int32_t start, int32_t length, int boxWidth);

// The hit areas of the region's handles and middle in inner-box columns,
// and the start handle's and end handle's vertical inset from the inner
// top (0: the whole height).
enum class WaveRegionPart : uint8_t { kNone, kStartHandle, kEndHandle, kMiddle };
struct WaveRegionHitAreas {
  int handleWidth = 1;  // w
  int startX = 0, startW = 0;
  int endX = 0, endW = 0;
  int middleX = 0, middleW = 0;
  int handleInset = 0;
};
WaveRegionHitAreas WaveRegionHitAreasOf(const WaveRegionColumns& columns, int innerHeight);
// The part under a point of the inner box (column x, row y from its top).
WaveRegionPart WaveRegionPartAt(const WaveRegionHitAreas& areas, int innerHeight, int x, int y);

// The region after a horizontal move of `pixels` of one part, held to the
// limits of its kind (start handle: the end stays, start 0..end - f; end
// handle: length f..frames - start; middle: start 0..frames - length).
struct WaveRegion {
  int32_t start = 0;
  int32_t length = 0;
};
WaveRegion MoveWaveRegion(WaveRegionPart part, WaveRegion region, int pixels, int32_t framesPerPixel,
                          int32_t frames);

// The ends of a region snapped to zero crossings, from values the caller
// read: `before` holds the values from start - j to start (j + 1 of them),
// `after` the n values from the end on.  Start: going back from the start,
// the first p with value(p) > 0 and value(p - 1) <= 0 becomes the start
// when it lies before it (the end stays).  End: going forward from the end
// E, the first p with value(p) < 0 and value(p + 1) >= 0 becomes the end
// when it lies after E.  The scans never look outside the values given.
WaveRegion SnapWaveStart(WaveRegion region, const std::vector<int16_t>& before);
WaveRegion SnapWaveEnd(WaveRegion region, const std::vector<int16_t>& after);
// How many values each end reads: j = min(1023, start, frames - start) and
// n = min(1023, frames - E); 0 or less reads none.
int32_t WaveSnapBackCount(WaveRegion region, int32_t frames);
int32_t WaveSnapForwardCount(WaveRegion region, int32_t frames);

}  // namespace orvandel
