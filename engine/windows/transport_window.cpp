/*
 * Keeps the transport window's size level, options and placement, and turns song notices into
 * redraw requests for byte ranges of the shown song header. Size commands change the state and
 * measure again, while MeasureTransportRecord takes the state from a window's record, measures it,
 * and writes state and size back. ProcessTransportJob sends its requests through one replaceable
 * sink, so a caller can collect them instead of having form fields redrawn. State, sink and
 * sync-light bits are shared by the whole file without a lock, so calls must stay on one thread.
 */
#include "engine/windows/transport_window.h"

#include <algorithm>
#include <cstdio>

#include "engine/external_sync.h"
#include "engine/mtc_assembly.h"
#include "forms/form_redraw.h"
#include "forms/form_tree.h"
#include "host/mem/bytes.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "platform/font_cache.h"
#include "platform/preferences.h"
#include "song/change_notices.h"
#include "song/environment_objects.h"
#include "song/signature_state.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int kMinLineHeight = 12;
constexpr int32_t kPopupEntryHeight = 16;
constexpr int32_t kPopupExtraHeight = 20;

// The DisplayHeader ranges the notices name, as song offsets: whole fields
// from one to another, or the first two bytes of a 32-bit field.
constexpr int32_t Shown(SongField f) { return static_cast<int32_t>(SongBlockRef::DisplayOffsetOf(f)); }
constexpr int32_t Through(SongField first, SongField last) {
  return static_cast<int32_t>(SongBlockRef::BytesThrough(first, last));
}
constexpr int32_t kShownPlayButtons = Shown(SongField::kPlaying);  // to start, play, pause, record
constexpr int32_t kPlayButtonBytes = Through(SongField::kPlaying, SongField::kRecording);
constexpr int32_t kShownRecordButton = Shown(SongField::kRecording);
constexpr int32_t kShownRestart = Shown(SongField::kRecordRestart);  // restart, solo, ... sync
constexpr int32_t kRestartBytes = Through(SongField::kRecordRestart, SongField::kExternalSyncMode);
constexpr int32_t kShownSignature = Shown(SongField::kSignatureNumerator);  // numerator, denominator, division
constexpr int32_t kSignatureBytes = Through(SongField::kSignatureNumerator, SongField::kDivision);
constexpr int32_t kShownCycle = Shown(SongField::kCycle);  // cycle, punch
constexpr int32_t kCycleBytes = Through(SongField::kCycle, SongField::kPunch);
constexpr int32_t kShownSongEnd = Shown(SongField::kTransportValue246);
constexpr int32_t kSongEndBytes = Through(SongField::kTransportValue246, SongField::kEnd);
constexpr int32_t kShownLocators = Shown(SongField::kLeftLocator);  // locators and punch values
constexpr int32_t kLocatorBytes = Through(SongField::kLeftLocator, SongField::kPunchOut);
constexpr int32_t kShownTempo = Shown(SongField::kTempo);
constexpr int32_t kShownClick = Shown(SongField::kClickSwitches);
constexpr int32_t kShownBarPosition = Shown(SongField::kPosition);
constexpr int32_t kShownSmpteTime = Shown(SongField::kShownTime);
constexpr int32_t kShownFreeEvents = Shown(SongField::kFreeEventCells);
constexpr int32_t kFreeEventBytes = static_cast<int32_t>(SongHeaderRef::BytesOf(SongField::kFreeEventCells));
constexpr int32_t kFirstTwoBytes = 2;

TransportWindowState transportState;
bool placedThisRun = false;
int memoryFieldRedraws = 0;
uint8_t lastSyncIndicator = 0;

// Offsets below zero are no song bytes and are dropped here; only a sink of another kind can act
// on them. Any other offset is added to the song's address, and the form fields bound to that data
// are redrawn.
void DefaultSink(SongPtr song, TransportRedraw r) {
  if (r.offset < 0 || !IsSong(song)) return;
  RedrawFieldsForData(host::HostPtr(song + static_cast<uint32_t>(r.offset)), r.length);
}
TransportRedrawSink redrawSink = &DefaultSink;

// Counts the requests sent, not the fields drawn: a request the sink drops is counted too.
struct Requests {
  SongPtr song;
  int count = 0;
  void operator()(int32_t offset, int32_t length, int32_t attribute = 0) {
    redrawSink(song, TransportRedraw{offset, length, attribute});
    ++count;
  }
};

void Remeasure(TransportWindowState& state) { MeasureTransport(state); }

// The signature in force at the shown position against the shown
// signature fields: a difference is stored and the fields are told.
void CheckShownSignature(SongPtr song) {
  // GetSignatureState is given a position but no song, so the check is limited to the current
  // song.
  if (!IsSong(song) || song != CurrentSong()) return;
  const SongHeaderRef shown = SongBlockRef(song).Display();
  SignatureState state;
  GetSignatureState(shown.Position(), kSignatureOfRoot, state);
  if (shown.SignatureNumerator() == state.numerator &&
      shown.SignatureDenominator() == state.code)
    return;
  shown.SetSignatureNumerator(state.numerator);
  shown.SetSignatureDenominator(state.code);
  // Posted only after both fields are stored, and only on a difference, so repeated position
  // notices stay quiet. ProcessTransportJob answers this notice without calling the check again,
  // so it cannot feed itself.
  PostSongNotice(CN_SIGNATURE_FIELD);
}

}  // namespace

TransportWindowState& TransportState() { return transportState; }

// ---- Local menu ----

int TransportSize(TransportWindowState& state, int command) {
  // A query gives back the option bits of the command that are set, nonzero for a checked entry,
  // and neither changes nor measures anything.
  if (command & kTransportQuery) return command & 0x7F & state.options;
  switch (command) {
    case kTransportSmaller: {
      // Stepping jumps over levels 3 to 16: from 17 the next smaller is 16, stored as 2, and from
      // 2 the next larger is 3, stored as 17. Level 0 stays 0.
      int level = std::max(0, state.sizeLevel - 1);
      state.sizeLevel = static_cast<int16_t>(level == 16 ? 2 : level);
      break;
    }
    case kTransportLarger: {
      int level = std::min(kTransportMaxLevel, state.sizeLevel + 1);
      state.sizeLevel = static_cast<int16_t>(level == 3 ? 17 : level);
      break;
    }
    case kTransportToggleBit2:
      state.options ^= kTransportBit2;
      break;
    case kTransportToggleBar:
      // Hiding the bar position shows the time again: never both hidden.
      state.options = static_cast<uint16_t>((state.options & ~kTransportSmpteHidden) ^ kTransportBarHidden);
      break;
    default:
      // Both hide bits are cleared before the XOR, so a hide bit in the command always ends up
      // set, whatever it was before. Any other option bit in the command is flipped.
      state.options = static_cast<uint16_t>((state.options & ~(kTransportSmpteHidden | kTransportBarHidden)) ^
                                            (command & 0xFFFF));
      break;
  }
  Remeasure(state);
  return 0;
}

int TransportSizeLevel(TransportWindowState& state, int command) {
  int level = command & ~kTransportQuery;
  if (command & kTransportQuery) return level == state.sizeLevel ? 1 : 0;
  // The level is only held within the range; the jump over 3 to 16 belongs to the stepping
  // commands.
  state.sizeLevel = static_cast<int16_t>(std::clamp(level, 0, kTransportMaxLevel));
  Remeasure(state);
  return 0;
}

// ---- Measuring ----

int TransportFontHeight(int level) {
  return std::max<int>(kMinLineHeight, FontMetricsOf(level).lineHeight);
}

// The options change the height only; the width comes from the columns. With a line height of 12
// and a label height of 10 the plain height is 4 * 12 + 7 = 55. The slider adds 12 and the legend
// 19, giving 86, and a client height of 92.
TransportMeasure TransportSizeFor(const TransportMetrics& metrics, uint16_t options) {
  const int h = std::max(kMinLineHeight, metrics.lineHeight);
  const TransportColumns columns = TransportColumnsFor(metrics, kTransportWindowLayout);
  TransportMeasure m;
  m.height = 4 * h + 7;
  m.width = columns.fullWidth;
  if (options & kTransportSlider) m.height += h;
  if (options & kTransportLegend) m.height += 2 * metrics.labelHeight - 1;
  m.clientWidth = m.width + 8;
  m.clientHeight = m.height + 6;
  return m;
}

TransportMeasure TransportSizeFor(int lineHeight, int charWidth, int labelLineHeight, uint16_t options) {
  return TransportSizeFor(TransportMetrics{lineHeight, charWidth, labelLineHeight, charWidth}, options);
}

// The size is computed on every call, but the position only on the first one after start-up or
// ForgetTransportPlacement. The answer is true just for that call, which tells the caller that x
// and y are new.
bool MeasureTransport(TransportWindowState& state) {
  TransportMeasure m = TransportSizeFor(TransportMetricsOf(state.sizeLevel), state.options);
  state.clientWidth = m.clientWidth;
  state.clientHeight = m.clientHeight;
  if (!placedThisRun) {
    placedThisRun = true;
    // The window is centred across the screen and set at its bottom. On a 1024 by 768 screen with
    // a frame of 4, a 600 by 86 window gets x = (1024 - 8 - 600) / 2 = 208 and y = 768 - 8 - 86 =
    // 674.
    int frame = host::GetSystemMetrics(host::SM_CXFRAME);
    // On a screen smaller than the window its left or top edge stays on the
    // screen (the rest is cut off on the right or at the bottom).
    state.x = std::max(0, (host::GetSystemMetrics(host::SM_CXSCREEN) - 2 * frame - m.width) / 2);
    state.y = std::max(0, host::GetSystemMetrics(host::SM_CYSCREEN) - 2 * frame - m.height);
    return true;
  }
  return false;
}

void ForgetTransportPlacement() { placedThisRun = false; }

// ---- The window's record ----

bool TransportRecordHoldsState(EditorWindowPtr window) {
  return window && (TransportRecordRef(window).StoredOptions() & kTransportRecordKept) != 0;
}

bool IsOfferedTransportLevel(int level) {
  for (int offered : kTransportLevels)
    if (level == offered) return true;
  return level == kTransportMaxLevel;
}

// Without a record the state stays as it was. A record lacking the kept mark gives the defaults,
// and its stored level and options are not looked at. Otherwise a level that is not offered falls
// back to the default and unknown option bits are dropped.
void ReadTransportRecord(EditorWindowPtr window, TransportWindowState& state) {
  TransportRecordRef record(window);
  if (!record) return;
  const uint16_t stored = record.StoredOptions();
  if (!(stored & kTransportRecordKept)) {
    state.sizeLevel = kTransportDefaultLevel;
    state.options = kTransportDefaultOptions;
    return;
  }
  const int16_t level = record.StoredLevel();
  state.sizeLevel = IsOfferedTransportLevel(level) ? level : kTransportDefaultLevel;
  uint16_t options = static_cast<uint16_t>(stored & kTransportKnownOptions);
  // The bar position hidden wins: the time shows then.
  if ((options & kTransportBarHidden) && (options & kTransportSmpteHidden))
    options = static_cast<uint16_t>(options & ~kTransportSmpteHidden);
  state.options = options;
}

void WriteTransportRecord(EditorWindowPtr window, const TransportWindowState& state) {
  TransportRecordRef record(window);
  if (record) record.Store(state.sizeLevel, static_cast<uint16_t>(state.options & kTransportKnownOptions));
}

// The record is written after reading and measuring, so any defaults or corrections made while
// reading reach it. Note that the shared state is replaced by this window's values.
void MeasureTransportRecord(EditorWindowPtr window) {
  if (!window) return;
  TransportWindowState& state = TransportState();
  ReadTransportRecord(window, state);
  const bool placed = MeasureTransport(state);
  WriteTransportRecord(window, state);
  EditorWindowRef w(window);
  w.SetWidth(static_cast<int16_t>(state.clientWidth));
  w.SetHeight(static_cast<int16_t>(state.clientHeight));
  // The box is set only on a first placement; later measurements leave the window where it stands.
  if (placed) {
    w.SetBoxX(static_cast<int16_t>(state.x));
    w.SetBoxY(static_cast<int16_t>(state.y));
  }
}

// ---- Notices ----

TransportRedrawSink SetTransportRedrawSink(TransportRedrawSink sink) {
  // A null sink brings back the default, so redrawSink can be called without a test. The old sink
  // is returned so that a temporary one can be undone.
  TransportRedrawSink old = redrawSink;
  redrawSink = sink ? sink : &DefaultSink;
  return old;
}

uint8_t LastSyncIndicatorBits() { return lastSyncIndicator; }
void ResetSyncIndicator() { lastSyncIndicator = 0; }

// -1 asks for no redraw: recording or punch is off. The punch range includes its start but not its
// end: with 100 to 200, position 100 gives 0 and position 200 gives a blink attribute.
int32_t RecordButtonBlink(SongPtr song, bool blinkOn) {
  if (!IsSong(song)) return -1;
  const SongHeaderRef h = SongBlockRef(song).Display();
  if (h.Recording() == 0 || h.Punch() == 0) return -1;
  int32_t position = h.Position();
  int32_t in = h.PunchIn(), out = h.PunchOut();
  if (position >= in && position < out) return 0;
  return blinkOn ? kBlinkOnAttribute : kBlinkOffAttribute;
}

int ProcessTransportJob(const TransportNoticeContext& context, NoticeCode code, int32_t value) {
  if (code & CN_FINAL) return 0;
  // With the interim bit removed, an interim notice takes the same case as the plain one.
  code = static_cast<NoticeCode>(code & ~CN_INTERIM);
  Requests redraw{context.song};
  auto locators = [&] { redraw(kShownLocators, kLocatorBytes); };
  switch (code) {
    case CN_LOCATORS:
      locators();
      break;
    case CN_CYCLE:
    case CN_PUNCH:
      redraw(kShownCycle, kCycleBytes);
      // The record button goes along because its blinking depends on the punch switch.
      redraw(kShownRecordButton, 1);
      locators();
      break;
    case CN_TEMPO:
      redraw(kShownTempo, kFirstTwoBytes);
      break;
    case CN_PLAY_STATE:
    case CN_RECORD_STATE:
      redraw(kShownPlayButtons, kPlayButtonBytes);
      redraw(kShownClick, 1);
      break;
    case CN_TRANSPORT_FIELDS:
    case CN_SOLO:
    case CN_SYNC_MODE:
      redraw(kShownRestart, kRestartBytes);
      redraw(kShownFreeEvents, kFreeEventBytes);
      redraw(kRedrawIconField, 0);
      break;
    case CN_BLINK: {
      int32_t attribute = RecordButtonBlink(context.song, context.blinkOn);
      if (attribute >= 0) redraw(kShownRecordButton, 1, attribute);
      // The measured time-code frequency lives in the free-event field.
      if (Preferences().ClockFollowingTimer() && IsSong(context.song) &&
          SongBlockRef(context.song).Display().SyncMode() == kSyncTimeCode)
        redraw(kShownFreeEvents, kFreeEventBytes);
      break;
    }
    case CN_RECORD_AREA:
      redraw(kShownFreeEvents, kFreeEventBytes);
      break;
    case CN_MIDI_ACTIVITY:
      redraw(kRedrawActivityRecords, 6);
      break;
    case CN_SIGNATURE_FIELD:
      redraw(kShownSignature, kSignatureBytes);
      break;
    case CN_SIGNATURE:
    case CN_POSITION:
      if (code == CN_SIGNATURE) redraw(kShownSignature, kSignatureBytes);
      // The hide options count only for the transport window itself; for other callers both fields
      // are requested.
      if (!(context.transportWindow && (context.options & kTransportSmpteHidden))) redraw(kShownSmpteTime, kFirstTwoBytes);
      if (!(context.transportWindow && (context.options & kTransportBarHidden))) redraw(kShownBarPosition, kFirstTwoBytes);
      CheckShownSignature(context.song);
      if (context.blinkTick) {
        // The time-code light: lit with the bits that came since the last
        // tick, and put out by the first tick that finds none.
        uint8_t bits = TakeMtcActivity();
        // Bits 1, 0, 0 on three ticks give a redraw that lights, a redraw that puts out, and then
        // none.
        if (bits || lastSyncIndicator) {
          lastSyncIndicator = bits;
          redraw(kRedrawSyncIndicator, 0);
        }
      }
      break;
    case CN_OBJECT_GEOMETRY:
      // Of all objects only the song's root folder affects the shown song end.
      if (IsSong(context.song) && value == SongHeaderRef(context.song).RootFolder()) redraw(kShownSongEnd, kSongEndBytes);
      break;
    default:
      break;
  }
  return redraw.count;
}

// ---- Activity lines ----

std::string ActivityLineText(const ActivityCell& cell, const char* emptyText) {
  // The cell is unpacked low byte first, so bytes[0] is the status and bytes[3] carries the sign
  // bit tested below.
  uint8_t bytes[6] = {static_cast<uint8_t>(cell.word),       static_cast<uint8_t>(cell.word >> 8),
                      static_cast<uint8_t>(cell.word >> 16), static_cast<uint8_t>(cell.word >> 24),
                      static_cast<uint8_t>(cell.data),       static_cast<uint8_t>(cell.data >> 8)};
  char part[16];
  std::string text;
  if (static_cast<int32_t>(cell.word) < 0) {
    // A SysEx or continuation cell: its bytes, never more than the cell holds.
    int count = 6;
    // With its top bit set, the last byte holds the count in its low three bits: 0x83 means three
    // bytes, and 0x87 is cut from seven to six. Without that bit all six are shown.
    if (bytes[5] & 0x80) count = std::min(6, bytes[5] & 0x07);
    for (int i = 0; i < count; ++i) {
      std::snprintf(part, sizeof part, "$%02X", bytes[i] & 0x7F);
      text += part;
    }
    return text;
  }
  uint8_t status = static_cast<uint8_t>(cell.word);
  if (status < 16) return emptyText;
  uint8_t kind = status >> 4;
  // The first data byte is the high half of the data word. Status 0x91 with data 0x3C00 gives
  // channel 2, the name of note 60 and " OFF", since in MIDI a note-on with velocity 0 ends the
  // note.
  uint8_t data1 = static_cast<uint8_t>((cell.data >> 8) & 0x7F);
  uint8_t data2 = static_cast<uint8_t>(cell.data & 0x7F);
  std::snprintf(part, sizeof part, "%2d ", (status & 0x0F) + 1);
  text += part;
  if (kind == 0x8 || kind == 0x9 || kind == 0xA) {
    text += NoteName(data1);
  } else {
    std::snprintf(part, sizeof part, "%4d", data1);
    text += part;
  }
  // A program change has a single data byte, so the line ends here.
  if (kind == 0xC) return text;
  if (kind == 0x9 && data2 == 0) {
    text += " OFF";
  } else {
    std::snprintf(part, sizeof part, "%4d", data2);
    text += part;
  }
  return text;
}

// ---- Solo field and popups ----

int SoloFieldFace(uint8_t soloByte) {
  // Bit 0x02 wins over the others: 0x03 gives 7, 0x01 gives 4 and 0 gives 1.
  if (soloByte & 0x02) return 7;
  return soloByte ? 4 : 1;
}

// The popup opens below the field and moves up if it would pass the work area. Three entries need
// 3 * 16 + 20 = 68, so with a field bottom of 560 and a work area ending at 600, y becomes 532.
// One taller than the area starts at 0.
PopupOrigin TransportPopupOrigin(int32_t fieldLeft, int32_t fieldBottom, int entries, int32_t workAreaBottom) {
  int32_t height = entries * kPopupEntryHeight + kPopupExtraHeight;
  int32_t y = fieldBottom;
  if (y + height > workAreaBottom) y = std::max<int32_t>(0, workAreaBottom - height);
  return PopupOrigin{fieldLeft, y};
}

// ---- Start-up and the free-memory field ----

void RedrawTransportMemoryField() {
  // Counted before the sink is called, so the number rises even when no song is shown and the
  // default sink drops the request.
  ++memoryFieldRedraws;
  redrawSink(transportState.shownSong, TransportRedraw{kShownFreeEvents, kFreeEventBytes});
}
int TransportMemoryFieldRedraws() { return memoryFieldRedraws; }

}  // namespace orvandel
