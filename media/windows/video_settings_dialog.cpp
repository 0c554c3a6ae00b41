/*
 * Binds a form to a static copy of the song's video settings and reconciles the two whenever the
 * form is walked. The form's outer container runs SyncFields before it steps into its child, so
 * typed text is stored, or the song's values are fetched, before the fields are visited. A second
 * copy keeps the text last shown, which tells typing apart from a change in the song. The audio
 * switch instead writes to the song from its own change routine.
 */
#include "media/windows/video_settings_dialog.h"

#include <cstring>

#include "forms/walk_context.h"
#include "media/movie_player.h"
#include "media/video_settings.h"
#include "media/windows/video_window.h"
#include "platform/form_dialogs.h"
#include "platform/song_pointers.h"
#include "platform/text.h"

namespace orvandel {
namespace {

// What the dialog showed last: a field whose copy differs from it was
// changed in the dialog.
struct ShownSettings {
  char smpteStart[kSmpteStartTextLength + 1] = {};
  uint8_t audio = 0;
};

// The form tree keeps raw pointers into this object, so it must stay at one address.
VideoSettingsDialogData& Fields() {
  static VideoSettingsDialogData data;
  return data;
}

ShownSettings& Shown() {
  static ShownSettings shown;
  return shown;
}

// The SMPTE start as the dialog shows it.
void FormatStart(int32_t start, char* out) {
  char text[32] = {};
  FormatTimecode(text, start, TimecodeSetting());
  // Longer text is cut to the field's length; out needs one byte more for the terminator.
  const size_t n = strnlen(text, kSmpteStartTextLength);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Stores what the dialog changed, then brings the copy up to the song.
void SyncFields() {
  VideoSettingsRef settings = GetVideoSettings();
  VideoSettingsDialogData& f = Fields();
  ShownSettings& shown = Shown();
  if (!settings) return;
  // Guarantees an end within the buffer for strcmp and ParseTimecode.
  f.smpteStart[kSmpteStartTextLength] = 0;
  // Text that differs counts as typed and wins over the song's value. The shown copy takes it too,
  // so the next walk finds both equal and rewrites the field in the formatted form.
  if (std::strcmp(f.smpteStart, shown.smpteStart) != 0) {
    // Typed: the time as read in the preferences' form.
    std::memcpy(shown.smpteStart, f.smpteStart, sizeof shown.smpteStart);
    const int32_t start = ParseTimecode(f.smpteStart);
    if (start != settings.SmpteStart()) {
      settings.SetSmpteStart(start);
      VideoSettingsChanged();
    }
  } else {
    FormatStart(settings.SmpteStart(), f.smpteStart);
    std::memcpy(shown.smpteStart, f.smpteStart, sizeof shown.smpteStart);
  }
  // Always taken from the song, so a switch that AudioSwitchChanged had not stored yet would be
  // lost here.
  f.audio = settings.AudioEnabled() ? 1 : 0;
  shown.audio = f.audio;
}

int SettingsWalkStart(SpecItem* child, int x, int y, DataPtr data) {
  SyncFields();
  if (!child) return 0;
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

int AudioSwitchChanged(int32_t, int32_t, int32_t) {
  VideoSettingsRef settings = GetVideoSettings();
  if (!settings) return 0;
  // Reads the bound copy, which must already hold the new state when this routine runs.
  settings.SetAudioEnabled((Fields().audio & 1) != 0);
  Shown().audio = Fields().audio;
  VideoSettingsChanged();
  return 0;
}

PlacementItem FieldAt(int16_t x, int16_t y, int16_t w, int16_t h, void* data, SpecItem* child) {
  PlacementItem p;
  p.head.item.flags = kKindPlacement | kItemAbsoluteData;
  p.head.absoluteData = static_cast<DataPtr>(data);
  p.head.x = x;
  p.head.y = y;
  p.head.w = w;
  p.head.h = h;
  p.child = child;
  return p;
}

// The items refer to each other by address, so a built tree must not be copied or moved.
struct VideoSettingsFormTree {
  TextItem startLabel;
  TextFieldItem start;
  SwitchItem audio;
  PlacementItem startAt, audioAt;
  SpecItem* rows[3] = {};
  ListItem list;
  RoutineContainerItem walkStart;
  SpecItem* items[1] = {};
  ListItem root;

  VideoSettingsFormTree() {
    startLabel.item.flags = kKindText;
    startLabel.text = Text("SMPTE Start");
    startLabel.box = {10, 10, 90, 14};
    start.routine.item.flags = kKindRoutineObject;
    start.routine.draw = &TextFieldRoutine;
    start.maxLength = kSmpteStartTextLength;
    startAt = FieldAt(110, 8, 120, 14, Fields().smpteStart, start.spec());
    audio.item.flags = kKindSwitchOwnChange;
    audio.style = 0x40;
    audio.mask = 1;
    audio.caption = Text("Enable Audio of Video");
    audio.ownChange = &AudioSwitchChanged;
    audioAt = FieldAt(10, 34, 220, 14, &Fields().audio, audio.spec());
    rows[0] = startLabel.spec();
    rows[1] = startAt.spec();
    rows[2] = audioAt.spec();
    list.head.item.flags = kKindList;
    list.run = ItemRun(rows);
    list.count = 3;
    // Every walk first brings the copy up to the song's settings.
    walkStart.routine = &SettingsWalkStart;
    walkStart.child = list.spec();
    items[0] = walkStart.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 1;
  }
};

VideoSettingsFormTree& Tree() {
  static auto* tree = new VideoSettingsFormTree();
  return *tree;
}

}  // namespace

SpecItem* VideoSettingsForm() { return Tree().root.spec(); }

VideoSettingsDialogData& VideoSettingsDialogFields() { return Fields(); }

void VideoSettingsDialog() {
  if (!CurrentSong() || !GetVideoSettings()) return;
  // The copy shows the song's settings from the start.
  std::memcpy(Fields().smpteStart, Shown().smpteStart, sizeof Shown().smpteStart);
  // With both copies equal, SyncFields reads the song, so text left from an earlier opening is not
  // stored in this one.
  SyncFields();
  OpenFormDialog(Text(kVideoSettingsTitle), VideoSettingsForm(), &Fields(), kVideoSettingsX, kVideoSettingsY,
                 kVideoSettingsWidth, kVideoSettingsHeight, kFormFront);
  RefreshFormWindows(VideoSettingsForm());
}

void VideoSettingsChanged() {
  WindowRecord* record = VideoWindow();
  VideoWindowState* state = VideoStateOf(record);
  if (!state || !state->player) return;
  VideoSettingsRef settings = GetVideoSettings();
  if (!settings) return;
  // VideoTargetMs subtracts this copy of the start, so it is refreshed before the sync. Mode 0
  // then leaves a movie already within 200 ms of the new target where it is, unless the song is
  // being scrubbed.
  state->smpteStart = settings.SmpteStart();
  SyncVideoPosition(record, 0);
}

}  // namespace orvandel
