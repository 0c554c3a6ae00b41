/*
 * Turns the view switches, zooms and scroll offset into plain numbers and texts: where the fields
 * of a row sit, which key a y belongs to and how the waveform box maps frames to columns.
 * LayOutWaveRow builds the boxes that Find and WaveHeaderLabels then read. For the region,
 * WaveRegionColumnsOf gives the columns, WaveRegionHitAreasOf widens them into areas to grab,
 * WaveRegionPartAt names the part under the mouse and MoveWaveRegion applies the drag in frames.
 * Nothing is kept between calls.
 */
#include "media/windows/wave_player_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orvandel {
namespace {

// Widths in character units of the groups' fields; one unit of gap after
// each field.
constexpr int kTuneUnits = 5;
constexpr int kFrameUnits = 8;
constexpr int kFormatUnits = 5;
constexpr int kChannelsUnits = 6;
constexpr int kRateUnits = 9;
constexpr int kSizeUnits = 7;
constexpr int kTriggerUnits = 8;
constexpr int kWaveGap = 8;  // pixels after the waveform

// Two characters per semitone from C, naturals padded with a blank, so WaveNoteName can index by 2
// x semitone.
constexpr char kNoteNames[] = "C C#D D#E F F#G G#A A#B ";
constexpr char kTriggerNames[] = "Gated   Freerun ";

}  // namespace

// Null for a field whose group is switched off, so callers asking for a group field must test the
// result.
const WaveFieldBox* WaveRowLayout::Find(WaveField field) const {
  for (const WaveFieldBox& b : fixed)
    if (b.field == field) return &b;
  for (const WaveFieldBox& b : groups)
    if (b.field == field) return &b;
  return nullptr;
}

// Zoom 2 gives 1024 / 3 = 341 pixels. A negative zoom counts as 0, which also keeps -1 from
// dividing by zero.
int WaveDisplayWidth(int zoomH) { return 1024 / (std::max(0, zoomH) + 1); }

WaveRowLayout LayOutWaveRow(const WavePlayerView& view, int unit, int scrollX) {
  WaveRowLayout l;
  const bool keyboard = view.switches & kWaveViewKeyboard;
  l.leftWidth = keyboard ? kWaveLeftColumnWithKeyboard : kWaveLeftColumnPlain;
  const int noteX = keyboard ? kWaveKeyboardWidth : 0;
  if (keyboard) l.fixed.push_back({WaveField::kKeyboard, 0, kWaveKeyboardWidth});
  l.fixed.push_back({WaveField::kNote, noteX, kWaveNoteWidth});
  l.fixed.push_back({WaveField::kFileName, noteX + kWaveFileNameOffset, kWaveFileNameWidth});
  int x = l.leftWidth;
  // x advances unscrolled and scrollX is taken off only in the stored box, so contentWidth does
  // not change with scrolling. With the default switches and unit 8, Tune lies at 202, Start at
  // 250, Length at 322, Trigger at 394, and contentWidth is 466.
  auto add = [&](WaveField field, int w, int gap) {
    l.groups.push_back({field, x - scrollX, w});
    x += w + gap;
  };
  if (view.switches & kWaveViewParameters) {
    add(WaveField::kTune, kTuneUnits * unit, unit);
    add(WaveField::kStart, kFrameUnits * unit, unit);
    add(WaveField::kLength, kFrameUnits * unit, unit);
  }
  if (view.switches & kWaveViewFileInfo) {
    add(WaveField::kFormat, kFormatUnits * unit, unit);
    add(WaveField::kChannels, kChannelsUnits * unit, unit);
    add(WaveField::kSampleRate, kRateUnits * unit, unit);
    add(WaveField::kSize, kSizeUnits * unit, unit);
  }
  if (view.switches & kWaveViewWaveDisplay) add(WaveField::kWaveDisplay, WaveDisplayWidth(view.zoomH), kWaveGap);
  add(WaveField::kTrigger, kTriggerUnits * unit, unit);
  l.contentWidth = x;
  return l;
}

int WaveRowTop(int key, int rowHeight) {
  if (key < kWavePlayerBottomKey || key > kWavePlayerTopKey) return -1;
  return kWaveHeaderHeight + (kWavePlayerTopKey - key) * rowHeight;
}

// The inverse of WaveRowTop: with rows of 16 pixels, y 13..28 is key 71 and y 189..204 is key 60.
// The height test also guards the division.
int WaveKeyAt(int y, int rowHeight) {
  if (rowHeight <= 0 || y < kWaveHeaderHeight) return -1;
  const int row = (y - kWaveHeaderHeight) / rowHeight;
  return row < kWavePlayerRows ? kWavePlayerTopKey - row : -1;
}

std::vector<WaveHeaderLabel> WaveHeaderLabels(const WaveRowLayout& layout) {
  std::vector<WaveHeaderLabel> out;
  // Both lookups are used without a null test because LayOutWaveRow adds these two boxes for every
  // view.
  out.push_back({"Note", layout.Find(WaveField::kNote)->x});
  out.push_back({"File Name", layout.Find(WaveField::kFileName)->x});
  for (const WaveFieldBox& b : layout.groups) {
    const char* text = nullptr;
    switch (b.field) {
      case WaveField::kTune: text = "Tune"; break;
      case WaveField::kStart: text = "Start"; break;
      case WaveField::kLength: text = "Length"; break;
      case WaveField::kFormat: text = "Format"; break;
      case WaveField::kSampleRate: text = "Sample Rate"; break;
      case WaveField::kSize: text = "Size"; break;
      case WaveField::kWaveDisplay: text = "Wave Display"; break;
      case WaveField::kTrigger: text = "Trigger"; break;
      default: break;
    }
    if (text) out.push_back({text, b.x});
  }
  return out;
}

std::string WaveNoteName(int key) {
  // The second modulo brings negative keys into 0..11: -1 gives 11, "B ".
  const int n = ((key % 12) + 12) % 12;
  return std::string(kNoteNames + 2 * n, 2);
}

std::string WaveFileDisplayName(const char* path) {
  if (!path) return std::string();
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  // Searched from the name on, so dots in folder names do not count: "a.b/kick.v2.wav" gives
  // "kick".
  const char* dot = std::strchr(name, '.');
  return dot ? std::string(name, static_cast<size_t>(dot - name)) : std::string(name);
}

std::string WaveFormatText(WaveKeyRecordRef record) { return record.BytesPerSampleMinus1() == 0 ? " 8bit" : "16bit"; }

std::string WaveChannelsText(WaveKeyRecordRef record) { return record.ChannelsMinus1() == 0 ? " Mono" : "Stereo"; }

// 44100 gives " 44.1 kHz" and 22050 gives " 22.0 kHz". The clamp keeps the whole part within its
// three characters.
std::string WaveSampleRateText(int32_t rate) {
  // Integer kHz right-aligned in three characters, the tenths truncated.
  const int32_t r = std::clamp<int32_t>(rate, 0, 999999);
  char text[24];
  std::snprintf(text, sizeof text, "%3d.%d kHz", static_cast<int>(r / 1000), static_cast<int>((r % 1000) / 100));
  return text;
}

std::string WaveSizeText(int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%7d", static_cast<int>(std::clamp<int32_t>(frames, 0, 9999999)));
  return text;
}

std::string WaveTriggerText(WaveKeyRecordRef record) {
  // Each name fills a cell of eight characters; the padding is cut off below.
  const int i = (record.Flags() & WaveKeyRecordRef::kFlagFreerun) ? 1 : 0;
  std::string t(kTriggerNames + 8 * i, 8);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The address is tested first, so the path is not looked at for a record that is not there.
bool WaveRecordHasFile(WaveKeyRecordRef record) { return record.Address() >= 128 && !record.PathEmpty(); }

void ClampWaveRegion(int32_t frames, int32_t* start, int32_t* length) {
  const int64_t total = std::max<int32_t>(0, frames);
  int64_t s = std::clamp<int64_t>(*start, 0, total);
  // The length gets what the clamped start leaves: with 1000 frames, start 1200 and length 50
  // become 1000 and 0.
  int64_t n = std::clamp<int64_t>(*length, 0, total - s);
  *start = static_cast<int32_t>(s);
  *length = static_cast<int32_t>(n);
}

WaveRegionColumns WaveRegionColumnsOf(int32_t frames, int32_t start, int32_t length, int boxWidth) {
  WaveRegionColumns c;
  c.innerWidth = std::max(0, boxWidth - 4);
  // 100000 frames in a box of 341 (337 inside) give 296 frames per pixel; 10000 frames would give
  // 29 and are raised to 256, so a short file fills only part of the box.
  const int32_t f = c.innerWidth > 0 ? std::max<int32_t>(0, frames) / c.innerWidth : 0;
  c.framesPerPixel = std::max(kWaveLeastFramesPerPixel, f);
  const int64_t s = std::max<int32_t>(0, start) / c.framesPerPixel;
  const int64_t e = (static_cast<int64_t>(std::max<int32_t>(0, start)) + std::max<int32_t>(0, length)) / c.framesPerPixel;
  c.start = static_cast<int>(std::min<int64_t>(s, c.innerWidth));
  c.end = static_cast<int>(std::min<int64_t>(e, c.innerWidth));
  return c;
}

// Handles reach 10 columns outside the region and up to 10 inside. From 10 to 29 columns wide they
// shrink to leave about 10 for the middle: region 100..120 gives w = 5, start handle 90..104, end
// handle 115..129. Under 10 the middle is widened to 10 around the centre. Below 30 the handles
// also leave the top third to the middle.
WaveRegionHitAreas WaveRegionHitAreasOf(const WaveRegionColumns& c, int innerHeight) {
  WaveRegionHitAreas a;
  const int width = c.end - c.start;
  int w = std::min(10, width / 2);
  a.middleX = c.start;
  a.middleW = width;
  if (width < 10) {
    a.middleX = c.start + width / 2 - 5;
    a.middleW = 10;
  } else if (width < 30) {
    w = (width - 10) / 2;
  }
  a.handleWidth = std::max(1, w);
  a.handleInset = width >= 30 ? 0 : innerHeight / 3;
  a.startX = c.start - 10;
  a.startW = a.handleWidth + 10;
  a.endX = c.end - a.handleWidth;
  a.endW = a.handleWidth + 10;
  return a;
}

WaveRegionPart WaveRegionPartAt(const WaveRegionHitAreas& a, int innerHeight, int x, int y) {
  if (y < 0 || y >= innerHeight) return WaveRegionPart::kNone;
  // Handles are tried before the middle, whose area they overlap; above the inset only the middle
  // can be hit.
  const bool handleRow = y >= a.handleInset;
  if (handleRow && x >= a.startX && x < a.startX + a.startW) return WaveRegionPart::kStartHandle;
  if (handleRow && x >= a.endX && x < a.endX + a.endW) return WaveRegionPart::kEndHandle;
  if (x >= a.middleX && x < a.middleX + a.middleW) return WaveRegionPart::kMiddle;
  return WaveRegionPart::kNone;
}

WaveRegion MoveWaveRegion(WaveRegionPart part, WaveRegion r, int pixels, int32_t f, int32_t frames) {
  const int64_t d = static_cast<int64_t>(pixels) * f;
  const int64_t total = std::max<int32_t>(0, frames);
  const int64_t end = static_cast<int64_t>(r.start) + r.length;
  switch (part) {
    case WaveRegionPart::kStartHandle: {
      // The start stops one pixel's frames before the end: start 1000, length 2000 moved by 10
      // pixels of 256 would reach 3560, is held at 2744 and leaves length 256.
      const int64_t s = std::clamp<int64_t>(r.start + d, 0, std::max<int64_t>(0, end - f));
      r.start = static_cast<int32_t>(s);
      r.length = static_cast<int32_t>(std::max<int64_t>(0, end - s));
      break;
    }
    case WaveRegionPart::kEndHandle: {
      const int64_t most = std::max<int64_t>(0, total - r.start);
      // The lower bound is cut to `most` so that the clamp's bounds stay in order when less than
      // one pixel's frames remain.
      r.length = static_cast<int32_t>(std::clamp<int64_t>(r.length + d, std::min<int64_t>(f, most), most));
      break;
    }
    case WaveRegionPart::kMiddle:
      r.start = static_cast<int32_t>(std::clamp<int64_t>(r.start + d, 0, std::max<int64_t>(0, total - r.length)));
      break;
    default: break;
  }
  return r;
}

int32_t WaveSnapBackCount(WaveRegion r, int32_t frames) {
  return std::min({int32_t{1023}, r.start, static_cast<int32_t>(static_cast<int64_t>(frames) - r.start)});
}

int32_t WaveSnapForwardCount(WaveRegion r, int32_t frames) {
  const int64_t e = static_cast<int64_t>(r.start) + r.length;
  return static_cast<int32_t>(std::min<int64_t>(1023, frames - e));
}

WaveRegion SnapWaveStart(WaveRegion r, const std::vector<int16_t>& before) {
  // before[i] is the value at start - j + i; before.back() the start's.
  const int64_t j = static_cast<int64_t>(before.size()) - 1;
  for (int64_t i = j; i >= 1; --i) {
    // With start 500 and values -3, -1, 4, 6 the crossing is found at i = 2, so the start becomes
    // 499 and the length grows by 1. A crossing at the start itself ends the scan without a
    // change.
    if (before[static_cast<size_t>(i)] > 0 && before[static_cast<size_t>(i - 1)] <= 0) {
      const int64_t p = r.start - j + i;
      if (p < r.start) {
        r.length = static_cast<int32_t>(r.length + (r.start - p));
        r.start = static_cast<int32_t>(p);
      }
      break;
    }
  }
  return r;
}

WaveRegion SnapWaveEnd(WaveRegion r, const std::vector<int16_t>& after) {
  // after[i] is the value at E + i.
  for (size_t i = 0; i + 1 < after.size(); ++i) {
    // Values 5, -2, 1 cross at i = 1 and lengthen the region by 1.
    if (after[i] < 0 && after[i + 1] >= 0) {
      if (i > 0) r.length = static_cast<int32_t>(r.length + static_cast<int64_t>(i));
      break;
    }
  }
  return r;
}

}  // namespace orvandel
