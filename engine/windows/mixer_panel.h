// The port mixer's panel window: its layout, the activity lights, the
// update pass that redraws only what the engine or the controls changed,
// the full draw, and the clicks on its controls.
//
// User-interface thread.  The panel takes the record's change masks by
// exchange (engine/mixer_record.h), so a bit the engine sets while the
// panel redraws waits for the next pass.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/mixer_record.h"
#include "engine/patch_name_tables.h"

namespace orvandel {

// The panel's geometry for the plain or the knob style.
struct MixerPanelLayout {
  int stripLeft = 66;     // the first strip, from the panel's x
  int stripWidth = 29;    // 34 in knob style
  int stripSpacing = 30;  // 34 in knob style
  int rowTop = 40;        // the first knob row, from the panel's y
  int rowHeight = 39;     // four rows A, B, C, D
  int muteTop = 40 + 4 * 39;
  // Tall enough that the switch's inner box shows whether it is on.
  int muteHeight = 16;
  // The activity light: a bar between the mute button and the fader.
  int lightTop = 40 + 4 * 39 + 17;
  int lightHeight = 4;
  int faderTop = 40 + 4 * 39 + 22;
  int faderHeight = 84;   // 120 in fader style
  int programHeight = 54;  // 61 in knob style
  int bankHeight = 26;
  int labelWidth = 60;
  int portPopupX = 66, portPopupY = 8, portPopupWidth = 200;
};
MixerPanelLayout MixerLayout(bool knobStyle, bool faderStyle);

// How the strips show their values: round knobs with the value below and
// plain faders; larger knobs with the value on them in wider strips; or
// the taller bitmap faders with the value on their plates.  The style is program-wide (the panel
// state); switching it sizes the panel to its layout and redraws it whole.
enum class MixerStyle : uint8_t { Standard, Knobs, Faders };
inline constexpr int kMixerStyles = 3;
MixerStyle CurrentMixerStyle();
// The layout of the current style.
MixerPanelLayout CurrentMixerLayout();
void SetMixerStyle(MixerStyle style);
// The panel's client size in a layout: at least 683 x 421, and wide and
// tall enough for the strips, the master section and the Wave strip.
struct MixerPanelSize {
  int w = 0, h = 0;
};
MixerPanelSize MixerPanelSizeOf(const MixerPanelLayout& layout);
// The x of the Wave strip (the sample player's) from the panel's x.
int MixerWaveStripX(const MixerPanelLayout& layout);
// The x of a channel's strip from the panel's x.
int MixerStripX(const MixerPanelLayout& layout, int channel);

// The names a channel's program field shows: channel 10 the drum sets
// unless the song's bank-select method is 12, else the table of the song's
// method for the channel's bank on the panel's port (valid until the next
// name lookup).
const PatchNameTable& MixerProgramNames(MidiMixerRecordRef record, int channel);

// One redraw's step of a channel's activity light (byte +174 + c): with
// bit 7 set the light goes on (colour 3 for a note-on, 2 for other events)
// and the byte becomes 20; otherwise it counts down by one and at 1, or in
// a full redraw, goes dark and the channel's bit of +136 is cleared.
enum class MixerLight { On2, On3, Stays, Dark, Off };
MixerLight StepMixerLight(MidiMixerRecordRef record, int channel, bool fullRedraw);

// What a pass of `MixerContent` did.
struct MixerPass {
  bool drawn = false;
  bool full = false;
  uint16_t activeChannels = 0, changedChannels = 0, changedKinds = 0;
};
// The content routine of the panel (x, y: its origin): the update pass
// from the record's masks (not while Shift is held), or the full draw when
// asked; nothing without a record.
int MixerContent(int x, int y);
// The last pass (tests and the redraw benchmark).
const MixerPass& LastMixerPass();
// The next content pass draws everything.
void InvalidateMixerPanel();
// Draws a channel's strip with the kinds of `kinds` (0xFFFF all).
void DrawMixerStrip(MidiMixerRecordRef record, int x, int y, int channel, uint16_t kinds, bool fullRedraw);

// Opens the panel "General MIDI Mixer", "GS MIDI Mixer" or "XG MIDI
// Mixer" by the record's mode, at 50, 50, 683 x 421.
void OpenMidiMixer();
inline constexpr int kMixerPanelX = 50, kMixerPanelY = 50, kMixerPanelWidth = 683, kMixerPanelHeight = 421;
// The places of the panel's clickable controls, from its origin: a
// channel's mute button, knobs of rows A to D, volume fader, program and
// bank fields; the four controller popups of the label column; the port
// popup and the master section's fields.
enum class MixerControl {
  Mute, Reset, Mode, Port,
  KnobA, KnobB, KnobC, KnobD, Fader, Program, Bank,
  LabelA, LabelB, LabelC, LabelD,
  Reverb, ReverbTime, Chorus, Variation,
  Style,
  // The sample player's Wave strip: its pan knob, mute and volume fader.
  WavePan, WaveMute, WaveFader,
};
struct MixerBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
MixerBox MixerControlBox(MixerControl control, int channel = 0);
// The row of a knob or label control (A for KnobA and LabelA ...).
MixerRow RowOfControl(MixerControl control);
// ---- The master section ----
// The module mode, the effects and "Reset", drawn by the port mixer right
// of its strips and by the track mixer in its label column.  A place gives
// its top-left, the width of its fields, the distance between the effect
// fields and the tops of the mode popup and the "Reset" button, these from
// the place's y.
struct MixerMasterPlace {
  int x = 0, y = 0;
  int w = 76;
  int step = 24;
  int modeTop = 196, resetTop = 220;
};
// The port mixer's master section, from the panel's origin.
MixerMasterPlace PanelMasterPlace(const MixerPanelLayout& layout);
// The box of a master control (Reverb, ReverbTime, Chorus, Variation, Mode,
// Reset) in a place; an empty box for any other control.
MixerBox MixerMasterBox(MixerControl control, const MixerMasterPlace& place);
// The master control at a point of a place in a module mode: the effect
// fields only in GS and XG, the variation only in XG.
std::optional<MixerControl> MixerMasterControlAt(const MixerMasterPlace& place, int x, int y, uint8_t mode);
// Draws the record's master section in a place: in GS or XG mode the
// reverb popup, the reverb time and the chorus popup, in XG the variation
// popup; then the mode popup and the "Reset" button.
void DrawMixerMaster(MidiMixerRecordRef record, const MixerMasterPlace& place);

// A plain click at client coordinates (engine/mixer_panel_controls): a
// mute button toggles its channel and sends, the "Reset" button resets, a
// popup field steps to its next entry (GM, GS, XG; ports 0 to 3; the
// effects, controllers and styles in their order, wrapping) as if chosen;
// the Wave strip's mute toggles the sample player's strip and sends its
// volume or silence to it.  Answers whether it hit a control.
bool MixerPanelClick(int x, int y);
// Asks the panel to redraw the kinds `kinds` of the channels `channels`
// (0xFFFF everything) at its next content pass, and paints it at once.
void RedrawMixerParts(uint16_t channels, uint16_t kinds);

}  // namespace orvandel
