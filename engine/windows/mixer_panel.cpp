/*
 * Lays out and draws the mixer panel and keeps it in step with the current port's record. One
 * layout, derived from the chosen style, gives both the drawing positions and the control boxes,
 * so the two agree. MixerContent does one of three passes: a partial redraw asked for through the
 * panel state's masks, a full redraw when one is pending, or an update that takes the changes
 * noted in the record. Invalidating sets up the full pass and RedrawMixerParts the partial one.
 * The record must exist before anything is drawn, so opening the panel creates it first.
 */
#include "engine/windows/mixer_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/mixer_messages.h"
#include "engine/mixer_tables.h"
#include "engine/output_routing.h"
#include "engine/patch_name_tables.h"
#include "engine/patch_names.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_controller_names.h"
#include "engine/windows/mixer_panel_controls.h"
#include "engine/windows/mixer_value_items.h"
#include "forms/bitmap_skins.h"
#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/bytes.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/boxed_text.h"
#include "platform/dialog_window.h"
#include "platform/drawing_primitives.h"
#include "platform/knob_drawing.h"
#include "platform/periodic_service.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// Set in an activity byte that holds a new event not yet shown; without this bit the byte is the
// light's countdown.
constexpr uint8_t kLightFresh = 0x80;
constexpr uint8_t kLightStart = 20;
constexpr uint16_t kAllKinds = 0xFFFF;
constexpr uint16_t kFillGrey = 4;
constexpr uint16_t kFillErase = 1;

MixerPass lastMixerPass;
int32_t PanelDraw(int32_t, int32_t, int32_t);
// The panel's window: the dialog window while it shows the panel.
host::HWND PanelWindow() {
  WindowRecord* w = DialogWindow();
  // The dialog window may be showing something else, so its draw routine is compared to recognise
  // the panel.
  return w && w->window && w->slots[kSlotDraw] == PanelDraw ? w->window : 0;
}
constexpr int kStyleX = 280, kStyleY = 8, kStyleWidth = 80;
constexpr const char* kStyleNames[kMixerStyles] = {"Standard", "Knobs", "Faders"};

// The master section, from the panel's origin.
MixerBox MasterBox(const MixerPanelLayout& l) { return {MixerStripX(l, 16) + 8, l.rowTop, 76, 300}; }

// Controllers whose middle value 64 is shown as 0.
bool Centred(int controller) { return controller == 10 || (controller >= 71 && controller <= 74); }

// The panel's background: the texture, aligned to the window so that the
// rows and the panel meet without a seam; the flat grey with the skins off
// or below 8 bits.
void FillMixerBackground(int x, int y, int w, int h) {
  if (!UseBitmapSkins()) {
    DrawBox(x, y, w, h, kFillGrey);
    return;
  }
  BitmapDrawModeScope mode(kDrawModeTexture);
  DrawBitmapTiled(&BackgroundTexture(0), x, y, w, h, 0, 0);
}

void DrawKnobRow(int x, int y, int w, int h, int controller, uint8_t value) {
  // A byte from a song may be above the controller range; it is sent & 0x7F.
  value &= 0x7F;
  // Painting the background first wipes the old knob and text, so a row can be redrawn alone in a
  // partial pass.
  FillMixerBackground(x, y, w, h);
  // The XG EQ frequencies show their names.
  if (controller == 161 || controller == 162) {
    DrawTextFitted(x, y + h / 2, EqFrequencyName(value), w, 1);
    return;
  }
  if (CurrentMixerStyle() == MixerStyle::Knobs) {
    // The knob over the whole row with its value on it (none when it
    // reads 0).
    const ValueFormat centred{0, 0, 127, kFormatCentred};
    DrawRoundKnobWithText(value, x, y, w, h, Centred(controller) ? &centred : nullptr);
    return;
  }
  // A round knob over the range with its value below (centred controllers
  // show value - 64).
  DrawRoundKnob(x, y, w, h - 14, KnobAngle(value, 0, 127), false);
  char text[8];
  // For a centred controller 0 shows as -64, 64 as 0 and 127 as 63.
  std::snprintf(text, sizeof text, "%d", Centred(controller) ? value - 64 : value);
  DrawTextFitted(x, y + h - 15, text, w, 1);
}

void DrawLabels(MidiMixerRecordRef record, int x, int y, const MixerPanelLayout& l) {
  constexpr MixerRow kRows[] = {MixerRow::A, MixerRow::B, MixerRow::C, MixerRow::D};
  for (int i = 0; i < 4; ++i) {
    std::string name = MixerControllerName(record.RowController(kRows[i]));
    DrawLabelledBox(x + 2, y + l.rowTop + i * 40, l.labelWidth, 16, kFillErase, 0, name.c_str());
  }
  DrawTextFitted(x + 2, y + l.muteTop + 11, "Mute", l.labelWidth, 0);
  DrawTextFitted(x + 2, y + l.faderTop + 11, "Volume", l.labelWidth, 0);
  // Counted from the fader's foot, because the fader height depends on the style; the 16 is the
  // same gap DrawMixerStrip leaves above the program field.
  int below = l.faderTop + l.faderHeight + 16;
  DrawTextFitted(x + 2, y + below + 11, "Program", l.labelWidth, 0);
  DrawTextFitted(x + 2, y + below + 2 + l.programHeight + 11, "Bank", l.labelWidth, 0);
}

// A volume fader: the plain fader, or in the fader style the bitmap fader
// with the value on its plate.
void DrawVolumeFader(int x, int y, const MixerPanelLayout& l, uint8_t volume) {
  // The volume byte also carries the mute bit, which must not move the fader.
  const int v = volume & 0x7F;
  if (CurrentMixerStyle() == MixerStyle::Faders && UseBitmapSkins()) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", v);
    DrawSkinFaderWithText(v, x, y, l.stripWidth, l.faderHeight, text, 0, 127);
    return;
  }
  // The offset runs from the top over a travel of height less 16. At height 120, volume 127 gives
  // 0, volume 64 gives 51 and volume 0 gives 104.
  DrawVerticalFader(x, y, l.stripWidth, l.faderHeight, (127 - v) * (l.faderHeight - 16) / 127);
}

// The sample player's strip: its pan knob in row D, the mute of the
// record's byte +120 and its volume fader.
void DrawWaveStrip(MidiMixerRecordRef record, host::Addr32 samplePlayer, int x, int y, const MixerPanelLayout& l) {
  const int sx = x + MixerWaveStripX(l);
  // The label may reach a little beyond the strip on both sides.
  DrawBox(sx - 4, y + l.rowTop - 16, l.stripWidth + 8, 14, kFillGrey);
  DrawTextFitted(sx - 4, y + l.rowTop - 4, "Wave", l.stripWidth + 8, 1);
  // Controller 10 is passed whatever number the record gives row D, so this knob is drawn as a
  // centred pan.
  DrawKnobRow(sx, y + l.rowTop + 3 * l.rowHeight, l.stripWidth, l.rowHeight, 10, SamplePlayerPartRef(samplePlayer).Pan() & 0x7F);
  DrawSwitch(sx, y + l.muteTop, l.stripWidth, l.muteHeight, (record.WaveStrip() & kMixerMuteBit) != 0);
  DrawVolumeFader(sx, y + l.faderTop, l, SamplePlayerPartRef(samplePlayer).Volume());
}

void DrawPanel(MidiMixerRecordRef record, int x, int y, uint16_t active, uint16_t channels, uint16_t kinds, bool full) {
  MixerPanelLayout l = CurrentMixerLayout();
  if (full) {
    const MixerPanelSize size = MixerPanelSizeOf(l);
    // The background covers the whole panel, so it has to come before the labels, strips and
    // master section.
    FillMixerBackground(x, y, size.w, size.h);
    char port[16];
    std::snprintf(port, sizeof port, "Port %d", MixerPanel().port);
    DrawLabelledBox(x + l.portPopupX, y + l.portPopupY, l.portPopupWidth, 16, kFillErase, 0, port);
    DrawLabelledBox(x + kStyleX, y + kStyleY, kStyleWidth, 16, kFillErase, 0,
                    kStyleNames[static_cast<int>(CurrentMixerStyle())]);
    DrawLabels(record, x, y, l);
  }
  for (int c = 0; c < 16; ++c) {
    uint16_t bit = static_cast<uint16_t>(1u << c);
    // With active 0x0001 and channels 0x0002, strips 0 and 1 are visited and the other 14 skipped.
    if (!full && !((channels | active) & bit)) continue;
    // A strip that is only active gets no kinds, so just its light is stepped and its knobs and
    // fader stay as they are.
    DrawMixerStrip(record, x + MixerStripX(l, c), y, c, (channels & bit) ? kinds : 0, full);
  }
  if (full) {
    MixerMasterPlace master = PanelMasterPlace(l);
    master.x += x;
    master.y += y;
    DrawMixerMaster(record, master);
  }
  // The Wave strip has no channel bit. A volume or row D kind redraws it even when the change
  // belonged to an ordinary channel.
  if (host::Addr32 sp = MixerSamplePlayer(); sp && (kinds & (kMixerKindVolume | kMixerKindRowD))) {
    DrawWaveStrip(record, sp, x, y, l);
  }
}

}  // namespace

MixerMasterPlace PanelMasterPlace(const MixerPanelLayout& l) {
  const MixerBox m = MasterBox(l);
  MixerMasterPlace place;
  place.x = m.x;
  place.y = m.y;
  place.w = m.w;
  return place;
}

MixerBox MixerMasterBox(MixerControl control, const MixerMasterPlace& p) {
  switch (control) {
    case MixerControl::Reverb: return {p.x, p.y, p.w, 16};
    case MixerControl::ReverbTime: return {p.x, p.y + p.step, p.w, 16};
    case MixerControl::Chorus: return {p.x, p.y + 2 * p.step, p.w, 16};
    case MixerControl::Variation: return {p.x, p.y + 3 * p.step, p.w, 16};
    case MixerControl::Mode: return {p.x, p.y + p.modeTop, p.w, 16};
    case MixerControl::Reset: return {p.x, p.y + p.resetTop, std::min(p.w, 60), 16};
    // Controls outside the master section get an empty box.
    default: return {};
  }
}

std::optional<MixerControl> MixerMasterControlAt(const MixerMasterPlace& place, int x, int y, uint8_t mode) {
  const bool effects = mode == kMixerModeGS || mode == kMixerModeXG;
  struct Shown {
    MixerControl control;
    bool shown;
  };
  const Shown controls[] = {{MixerControl::Reverb, effects},     {MixerControl::ReverbTime, effects},
                            {MixerControl::Chorus, effects},     {MixerControl::Variation, mode == kMixerModeXG},
                            {MixerControl::Mode, true},          {MixerControl::Reset, true}};
  for (const Shown& c : controls) {
    // A control the mode does not show is passed over, so a press on its empty place finds
    // nothing.
    if (c.shown && MixerMasterBox(c.control, place).Contains(x, y)) return c.control;
  }
  return std::nullopt;
}

void DrawMixerMaster(MidiMixerRecordRef record, const MixerMasterPlace& place) {
  const uint8_t mode = record.Mode();
  auto choice = [](auto table, int v) -> const char* {
    // The stored byte comes from the song and may lie past the table's end; "-" is shown then. The
    // second helper does the same for tables whose entries carry a name field.
    return v >= 0 && static_cast<size_t>(v) < table.size() ? table[static_cast<size_t>(v)] : "-";
  };
  auto effect = [](std::span<const EffectChoice> table, int v) -> const char* {
    return v >= 0 && static_cast<size_t>(v) < table.size() ? table[static_cast<size_t>(v)].name : "-";
  };
  auto field = [&](MixerControl control, const char* text) {
    const MixerBox b = MixerMasterBox(control, place);
    DrawLabelledBox(b.x, b.y, b.w, b.h, kFillErase, 0, text);
  };
  if (mode == kMixerModeGS || mode == kMixerModeXG) {
    field(MixerControl::Reverb, mode == kMixerModeGS ? choice(GsReverbChoices(), record.Reverb())
                                                     : effect(XgReverbChoices(), record.Reverb()));
    char time[16];
    std::snprintf(time, sizeof time, "Time %d", record.ReverbTime() & 0x7F);
    field(MixerControl::ReverbTime, time);
    field(MixerControl::Chorus, mode == kMixerModeGS ? choice(GsChorusChoices(), record.Chorus())
                                                     : effect(XgChorusChoices(), record.Chorus()));
    if (mode == kMixerModeXG) field(MixerControl::Variation, effect(XgVariationChoices(), record.Variation()));
  }
  // The mode byte indexes this list directly, so the order has to follow the mode numbers 0 to 2.
  static const char* const kModes[] = {"GM", "GS", "XG"};
  field(MixerControl::Mode, mode <= 2 ? kModes[mode] : "-");
  field(MixerControl::Reset, "Reset");
}

MixerPanelLayout MixerLayout(bool knobs, bool faders) {
  // Starts from the standard measures; each style changes only the ones it needs.
  MixerPanelLayout l;
  if (knobs) {
    l.stripWidth = 34;
    l.stripSpacing = 34;
    l.programHeight = 61;
  }
  if (faders) l.faderHeight = 120;
  return l;
}

int MixerStripX(const MixerPanelLayout& l, int channel) { return l.stripLeft + channel * l.stripSpacing; }

// Places follow from left to right: strips, master section, then this strip, so wider channel
// strips push it along.
int MixerWaveStripX(const MixerPanelLayout& l) { return MasterBox(l).x + MasterBox(l).w + 8; }

MixerPanelSize MixerPanelSizeOf(const MixerPanelLayout& l) {
  const int right = MixerWaveStripX(l) + l.stripWidth + 8;
  // Adds up to the foot of the bank field, which DrawMixerStrip puts 18 plus the program height
  // below the fader, and leaves a margin of 8.
  const int bottom = l.faderTop + l.faderHeight + 18 + l.programHeight + l.bankHeight + 8;
  return {std::max(kMixerPanelWidth, right), std::max(kMixerPanelHeight, bottom)};
}

MixerStyle CurrentMixerStyle() {
  const uint8_t style = MixerPanel().style;
  // A style number out of range falls back to Standard, which also keeps the index into
  // kStyleNames valid.
  return style < kMixerStyles ? static_cast<MixerStyle>(style) : MixerStyle::Standard;
}

MixerPanelLayout CurrentMixerLayout() {
  const MixerStyle style = CurrentMixerStyle();
  return MixerLayout(style == MixerStyle::Knobs, style == MixerStyle::Faders);
}

void SetMixerStyle(MixerStyle style) {
  if (static_cast<int>(style) >= kMixerStyles) return;
  // Stored before the size is worked out, because CurrentMixerLayout reads the style from the
  // panel state.
  MixerPanel().style = static_cast<uint8_t>(style);
  // The window keeps its frame around the client area of the new size.
  if (host::HWND w = PanelWindow()) {
    host::RECT outer{}, client{};
    host::GetWindowRect(w, &outer);
    host::GetClientRect(w, &client);
    const MixerPanelSize size = MixerPanelSizeOf(CurrentMixerLayout());
    // The frame is the difference of the outer and client sizes: 610 outside and 600 inside give
    // 10, which is added to the new client width.
    const int frameW = (outer.right - outer.left) - (client.right - client.left);
    const int frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
    host::SetWindowPos(w, 0, 0, 0, size.w + frameW, size.h + frameH, host::SWP_NOMOVE | host::SWP_NOZORDER);
  }
  InvalidateMixerPanel();
}

const PatchNameTable& MixerProgramNames(MidiMixerRecordRef record, int channel) {
  SongPtr song = CurrentSong();
  const int method = IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
  // Channel index 9 holds the drums and takes its names from the drum set table, unless the song's
  // bank select method is 12.
  if ((channel & 15) == 9 && method != 12) return kGsDrumSetNames;
  // The bank byte holds the bank + 1; 0 (no bank) looks up bank -1.
  GetPatchName(method, record.BankByte(channel) - 1, MixerPanel().port, 0);
  return CurrentNameTable();
}

// Moves a channel's light on by one pass and tells the caller what to draw. A fresh 0x90 answers
// On3 and leaves 20; the next 19 passes answer Stays while the byte falls to 1, and the pass after
// that answers Dark. Other fresh statuses answer On2.
MixerLight StepMixerLight(MidiMixerRecordRef record, int channel, bool fullRedraw) {
  uint8_t b = record.Activity(channel);
  if (b & kLightFresh) {
    record.SetActivity(channel, kLightStart);
    return (b & 0xF0) == 0x90 ? MixerLight::On3 : MixerLight::On2;
  }
  if (b == 0) return MixerLight::Off;
  if (b == 1 || fullRedraw) {
    record.SetActivity(channel, 0);
    // The active bit goes with the last count; otherwise each update pass would go on visiting a
    // strip whose light is out.
    record.ClearMaskBits(MixerMask::kActiveChannels, static_cast<uint16_t>(1u << channel));
    return MixerLight::Dark;
  }
  record.SetActivity(channel, static_cast<uint8_t>(b - 1));
  return MixerLight::Stays;
}

void DrawMixerStrip(MidiMixerRecordRef record, int x, int y, int c, uint16_t kinds, bool full) {
  MixerPanelLayout l = CurrentMixerLayout();
  constexpr MixerRow kRows[] = {MixerRow::A, MixerRow::B, MixerRow::C, MixerRow::D};
  constexpr uint16_t kKinds[] = {kMixerKindRowA, kMixerKindRowB, kMixerKindRowC, kMixerKindRowD};
  for (int i = 0; i < 4; ++i) {
    if (!(kinds & kKinds[i])) continue;
    DrawKnobRow(x, y + l.rowTop + i * l.rowHeight, l.stripWidth, l.rowHeight, record.RowController(kRows[i]),
                record.Row(kRows[i], c));
  }
  if (kinds & kMixerKindVolume) DrawSwitch(x, y + l.muteTop, l.stripWidth, l.muteHeight, record.Muted(c));
  // A full pass leaves the lights alone, since MixerContent has just cleared the activity bytes
  // and painted the background over them.
  if (!full) {
    MixerLight light = StepMixerLight(record, c, false);
    if (light != MixerLight::Stays && light != MixerLight::Off) {
      // The fill word has 15 in its low byte and the light's number above it: 0x030F for On3,
      // 0x020F for On2.
      DrawBox(x + 4, y + l.lightTop, l.stripWidth - 8, l.lightHeight,
              static_cast<uint16_t>(light == MixerLight::Dark ? kFillErase : 15 | (light == MixerLight::On3 ? 3 : 2) << 8));
    }
  }
  if (kinds & kMixerKindVolume) DrawVolumeFader(x, y + l.faderTop, l, record.Volume(c));
  int below = y + l.faderTop + l.faderHeight;
  if (full) {
    char number[12];
    std::snprintf(number, sizeof number, "%d", c + 1);
    DrawTextFitted(x, below + 12, number, l.stripWidth, 1);
  }
  if (kinds & kMixerKindProgram) {
    // One byte longer than a name and zeroed, so the copied text is ended even when the name fills
    // its whole length.
    char program[kPatchNameLength + 1] = {};
    std::memcpy(program, MixerProgramNames(record, c).Entry(record.Program(c)), kPatchNameLength);
    DrawLabelledBox(x, below + 16, l.stripWidth, l.programHeight, kFillErase, 0, program);
    char bank[8];
    // The record holds the bank plus 1: a byte of 48 shows 47, while 0 (no bank) and 1 both show
    // 0.
    std::snprintf(bank, sizeof bank, "%d", record.BankByte(c) ? record.BankByte(c) - 1 : 0);
    DrawLabelledBox(x, below + 18 + l.programHeight, l.stripWidth, l.bankHeight, kFillErase, 0, bank);
  }
}

int MixerContent(int x, int y) {
  host::Addr32 address = CurrentMixerRecord();
  // Cleared first, so a call that draws nothing leaves an empty pass for LastMixerPass.
  lastMixerPass = {};
  if (!address) return 0;
  MidiMixerRecordRef record(address);
  MixerPanelState& p = MixerPanel();
  // All three masks at 0xFFFF is their resting state and means that no partial redraw was asked
  // for.
  bool everything = p.activeChannels == 0xFFFF && p.changedChannels == 0xFFFF && p.changedKinds == 0xFFFF;
  bool shift = (Input().modifiers & 0x04) != 0;
  if (!everything) {
    // A partial redraw asked by the panel itself (a control's change).
    DrawPanel(record, x, y, p.activeChannels, p.changedChannels, p.changedKinds, false);
    lastMixerPass = {true, false, p.activeChannels, p.changedChannels, p.changedKinds};
    // Back to rest, or the next call would repeat this partial pass and not reach the full or
    // update pass. The record's own change masks are not touched here.
    p.activeChannels = p.changedChannels = p.changedKinds = 0xFFFF;
    return 0;
  }
  if (p.fullPending) {
    p.fullPending = false;
    // Changes noted so far are taken and dropped, since everything is about to be drawn from the
    // current values.
    record.TakeMask(MixerMask::kActiveChannels);
    record.TakeMask(MixerMask::kChangedChannels);
    record.TakeMask(MixerMask::kChangedKinds);
    TakeSamplePlayerMixerChanges();
    for (int c = 0; c < 16; ++c) record.SetActivity(c, 0);
    DrawPanel(record, x, y, 0xFFFF, 0xFFFF, kAllKinds, true);
    lastMixerPass = {true, true, 0xFFFF, 0xFFFF, 0xFFFF};
    return 0;
  }
  // The update pass waits while Shift is held.
  if (shift) return 0;
  // The engine also reports the volume and pan it played through the
  // sample player: its Wave strip shows them.
  const uint8_t wave = TakeSamplePlayerMixerChanges();
  const uint16_t waveKinds = static_cast<uint16_t>((wave & 0x01 ? kMixerKindVolume : 0) | (wave & 0x02 ? kMixerKindRowD : 0));
  if (record.Mask(MixerMask::kActiveChannels) == 0 && record.Mask(MixerMask::kChangedKinds) == 0 &&
      waveKinds == 0) {
    return 0;
  }
  // Read without being taken: a lit channel must come back in later passes until StepMixerLight
  // clears its bit at the end of the countdown.
  uint16_t active = record.Mask(MixerMask::kActiveChannels);
  // Taken by exchange, so a bit set after this point stays in the record for the next pass.
  uint16_t channels = record.TakeMask(MixerMask::kChangedChannels);
  uint16_t kinds = record.TakeMask(MixerMask::kChangedKinds) | waveKinds;
  DrawPanel(record, x, y, active, channels, kinds, false);
  lastMixerPass = {true, false, active, channels, kinds};
  return 0;
}

const MixerPass& LastMixerPass() { return lastMixerPass; }

void InvalidateMixerPanel() {
  MixerPanelState& p = MixerPanel();
  // Masks left from a partial request would send MixerContent down its partial branch first, so
  // they go back to rest together with the pending flag.
  p.activeChannels = p.changedChannels = p.changedKinds = 0xFFFF;
  p.fullPending = true;
  host::HWND w = PanelWindow();
  // The flags are already set, so a panel opened later still starts with a full pass.
  if (!w) return;
  host::InvalidateRect(w, nullptr, host::FALSE);
  // The title names the module mode the panel shows now.
  if (host::Addr32 record = CurrentMixerRecord()) {
    const char* title = MixerPanelTitle(MidiMixerRecordRef(record).Mode());
    char shown[64] = {};
    host::GetWindowTextA(w, shown, static_cast<int>(sizeof shown));
    // The title is written only when it differs from the one shown, which spares the window a
    // needless caption redraw.
    if (std::strcmp(shown, title) != 0) host::SetWindowTextA(w, title);
  }
}

MixerBox MixerControlBox(MixerControl control, int channel) {
  MixerPanelLayout l = CurrentMixerLayout();
  // The mask keeps the channel within the 16 strips: 17 is treated as 1.
  const int sx = MixerStripX(l, channel & 15);
  const int below = l.faderTop + l.faderHeight;
  switch (control) {
    case MixerControl::Mute:
      return {sx, l.muteTop, l.stripWidth, l.muteHeight};
    case MixerControl::Port:
      return {l.portPopupX, l.portPopupY, l.portPopupWidth, 16};
    case MixerControl::KnobA:
    case MixerControl::KnobB:
    case MixerControl::KnobC:
    case MixerControl::KnobD:
      // The MixerRow value serves as the row's place from the top, so its order has to match kRows
      // in DrawMixerStrip.
      return {sx, l.rowTop + static_cast<int>(RowOfControl(control)) * l.rowHeight, l.stripWidth, l.rowHeight};
    case MixerControl::Fader:
      return {sx, l.faderTop, l.stripWidth, l.faderHeight};
    case MixerControl::Program:
      return {sx, below + 16, l.stripWidth, l.programHeight};
    case MixerControl::Bank:
      return {sx, below + 18 + l.programHeight, l.stripWidth, l.bankHeight};
    case MixerControl::LabelA:
    case MixerControl::LabelB:
    case MixerControl::LabelC:
    case MixerControl::LabelD:
      return {2, l.rowTop + static_cast<int>(RowOfControl(control)) * 40, l.labelWidth, 16};
    case MixerControl::Reset:
    case MixerControl::Mode:
    case MixerControl::Reverb:
    case MixerControl::ReverbTime:
    case MixerControl::Chorus:
    case MixerControl::Variation:
      return MixerMasterBox(control, PanelMasterPlace(l));
    case MixerControl::Style:
      return {kStyleX, kStyleY, kStyleWidth, 16};
    case MixerControl::WavePan:
      return {MixerWaveStripX(l), l.rowTop + 3 * l.rowHeight, l.stripWidth, l.rowHeight};
    case MixerControl::WaveMute:
      return {MixerWaveStripX(l), l.muteTop, l.stripWidth, l.muteHeight};
    case MixerControl::WaveFader:
      return {MixerWaveStripX(l), l.faderTop, l.stripWidth, l.faderHeight};
  }
  return {};
}

MixerRow RowOfControl(MixerControl control) {
  switch (control) {
    case MixerControl::KnobB:
    case MixerControl::LabelB:
      return MixerRow::B;
    case MixerControl::KnobC:
    case MixerControl::LabelC:
      return MixerRow::C;
    case MixerControl::KnobD:
    case MixerControl::LabelD:
      return MixerRow::D;
    // Covers KnobA and LabelA, and also controls that belong to no row, so callers should pass
    // only knobs and labels.
    default:
      return MixerRow::A;
  }
}

void RedrawMixerParts(uint16_t channels, uint16_t kinds) {
  MixerPanelState& p = MixerPanel();
  // Both masks full would look like the resting state to MixerContent, so this request has to go
  // through the pending flag.
  if (channels == 0xFFFF && kinds == 0xFFFF) {
    InvalidateMixerPanel();
  } else {
    // No strip is visited for its light alone; the lights of the changed channels still step,
    // because their strips are drawn.
    p.activeChannels = 0;
    p.changedChannels = channels;
    p.changedKinds = kinds;
    if (host::HWND w = PanelWindow()) host::InvalidateRect(w, nullptr, host::FALSE);
  }
  // Paints before returning, so an open panel uses up the masks before another request can
  // overwrite them.
  if (host::HWND w = PanelWindow()) host::UpdateWindow(w);
}

namespace {

int32_t PanelDraw(int32_t, int32_t, int32_t) {
  MixerContent(0, 0);
  return 0;
}
int32_t PanelMouseDown(int32_t, int32_t, int32_t) {
  MixerPanelPress(Input().mouseX, Input().mouseY, (Input().buttons & kButtonRight) != 0);
  return 0;
}
// Keys go to the value field pressed last ('+' and '-' step it); 1: the
// key was not used.
int32_t PanelKey(int32_t, int32_t, int32_t) {
  if (!CurrentMixerRecord()) return 1;
  // -2 is the answer for a key the value field did not take; any other answer counts as used.
  return MixerValueFieldKey() == -2 ? 1 : 0;
}
// The panel's routine in the form walks: the program's update pass walks
// every window's form, and the panel does its timed work (the redraw of
// what the engine reported, the lights' countdown) only in the passes of
// the 30 ms poll tick.
int PanelRoutine(SpecItem*, int x, int y, DataPtr) {
  if (!Walk().drawing && !PollTickFlag()) return 0;
  return MixerContent(x, y);
}
RoutineContainerItem panelItem{SpecItem{kKindRoutine}, PanelRoutine, nullptr};

}  // namespace

void OpenMidiMixer() {
  // Creates the record if the song has none. The drawing routines only look it up, so without this
  // step the panel would stay empty.
  host::Addr32 address = MidiMixerRecord();
  if (!address) return;
  const char* title = MixerPanelTitle(MidiMixerRecordRef(address).Mode());
  const MixerPanelSize size = MixerPanelSizeOf(CurrentMixerLayout());
  WindowRecord* record = OpenDialog(title, &panelItem.item, nullptr, kMixerPanelX, kMixerPanelY, size.w, size.h,
                                    kDialogWrap | kDialogFloating | kDialogOwnPlace);
  if (!record) return;
  // From here on PanelWindow recognises the window, so the slots must be set before
  // InvalidateMixerPanel is called below.
  record->slots[kSlotDraw] = PanelDraw;
  record->slots[kSlotMouseDown] = PanelMouseDown;
  record->slots[kSlotKey] = PanelKey;
  // A new panel has no field pressed yet.
  ForgetMixerKeyField();
  InvalidateMixerPanel();
}

}  // namespace orvandel
