/*
 * Switches bit 0x01 of a window's view byte 4 through SetCatch, which writes and redraws only when
 * the byte really changes. The conditional routines first test the playing song or the window's
 * type and then end in CatchOff. SaveCatch and RestoreCatch share one static byte, so a save has
 * to come before its restore, and a second save, for whichever window, replaces the first.
 */
#include "editors/common/catch_switch.h"

#include "forms/form_redraw.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int kCatchViewByte = 4;
constexpr uint8_t kCatchBit = 0x01;
constexpr uint16_t kTypeListRows = 0x80;
constexpr uint16_t kCatchTimeType = 4182;
constexpr uint16_t kCatchPageView = 0x0800;

uint8_t& SavedCatchBit() {
  static uint8_t bit = 0;
  return bit;
}

}  // namespace

void SetCatch(EditorWindowPtr window, bool on) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  const uint8_t before = w.ViewByte(kCatchViewByte);
  // The other bits of the byte are kept: 0x07 switched off becomes 0x06.
  const uint8_t after = static_cast<uint8_t>(on ? (before | kCatchBit) : (before & ~kCatchBit));
  if (after == before) return;
  w.SetViewByte(kCatchViewByte, after);
  // The catch switch's field is bound to the byte.
  RedrawFieldsForData(w.ViewByteField(kCatchViewByte), 1);
}

void CatchOff(EditorWindowPtr window) { SetCatch(window, false); }

void SaveCatch(EditorWindowPtr window) {
  EditorWindowRef w(window);
  // A pointer that is no window record stores 0, so an older window's bit is not left for the next
  // restore.
  SavedCatchBit() = w.IsRecord() ? static_cast<uint8_t>(w.ViewByte(kCatchViewByte) & kCatchBit) : 0;
}

void RestoreCatch(EditorWindowPtr window) { SetCatch(window, SavedCatchBit() != 0); }

void CatchOffIfRunning(EditorWindowPtr window) {
  SongPtr song = CurrentSong();
  if (song && SongHeaderRef(song).Playing()) CatchOff(window);
}

void CatchOffForTimeWindow(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  if ((w.Type() & kWindowTypeTimeAxis) || w.Type() == kCatchTimeType) CatchOff(window);
}

void CatchOffForScoreFollow(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  if ((w.Type() & kTypeListRows) || (w.Type() == WT_SCORE && (w.ViewFlags() & kCatchPageView))) CatchOff(window);
}

}  // namespace orvandel
