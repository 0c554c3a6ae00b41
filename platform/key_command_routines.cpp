#include "platform/key_command_routines.h"

#include "engine/recording.h"
#include "engine/transport_operations.h"
#include "forms/field_clicks.h"
#include "forms/print_settings.h"
#include "forms/scrolling.h"
#include "forms/text_edit_box.h"
#include "media/windows/video_window.h"
#include "platform/document_commands.h"
#include "platform/editor_window_hooks.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/key_commands.h"
#include "platform/menu_items.h"
#include "platform/preferences_windows.h"
#include "platform/selection_windows.h"
#include "platform/song_document_commands.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "song/arrange_functions.h"
#include "song/documents.h"
#include "song/event_selection.h"
#include "song/note_operations.h"

namespace orvandel {
namespace {

int& MenuRefreshes() {
  static int count = 0;
  return count;
}

// The page keys' codes 4-11 (up, down, left, right, top, bottom, left-most,
// right-most) as ScrollByKey's commands (0 up, 1 down, 2 top, 3 bottom,
// 4 left, 5 right, 6 left end, 7 right end).
constexpr int kPageKeyScroll[8] = {0, 1, 4, 5, 2, 3, 6, 7};

}  // namespace

int32_t TransportKeyCommand(int32_t code) {
  switch (code) {
    case 0: RecordCommand(0); return 0;
    case 1: PlayButton(); return 0;
    case 2: PauseButton(); return 0;
    case 3: StopButton(); return 0;
    case 4: RewindCommand(); return 0;
    case 5: ForwardCommand(); return 0;
    case 6: FastWindCommand(0); return 0;
    case 7: FastWindCommand(1); return 0;
    default: return 0;
  }
}

// The click switch of the current mode: while recording the recording
// one, else the playing one.
int32_t MetronomeKeyCommand(int32_t) {
  ToggleClickForMode();
  return 0;
}

int32_t OpenWindowKeyCommand(int32_t code) {
  static constexpr uint16_t kTypes[] = {8331, 8321, 28745, 8225, 28744, 28738, 10};
  if (code < 0 || code >= static_cast<int32_t>(std::size(kTypes))) return 0;
  // For the selection, as the menu's open items.
  OpenWindowForSelection(kTypes[code]);
  return 0;
}

int32_t MovieKeyCommand(int32_t code) { return code == 0 ? VideoCommand(0) : OpenMovieAgain(); }

int32_t DocumentKeyCommand(int32_t code) {
  // The document commands read the changed flag as it was before the key
  // (Import adds to the song: the key's mark stays).
  if (code != 8) RestoreChangedFlagBeforeKey();
  switch (code) {
    case 0: return NewSongCommand(false);
    case 1: return OpenSongCommand();
    case 2: return CloseActiveSong();
    case 3: return SaveDocument(ActiveDocument(), kSavePlain);
    case 4: return SaveDocument(ActiveDocument(), kSaveAs);
    case 5: return RevertDocument(ActiveDocument());
    case 6: return PageSetupCommand(0);
    case 7: return PrintCommand(0);
    case 8: return ImportCmd();
    case 9: return ExportMidiFileCmd();
    case 10: return QuitCmd(0);
    default: return 0;
  }
}

int32_t EditKeyCommand(int32_t code) { return EditCommand(code); }

int32_t CloseWindowOrSongCmd(int flags) {
  WindowRecord* front = FrontWindow();
  Document* active = ActiveDocument();
  const bool enabled = front || active;
  if (flags & 0x100) return enabled ? 1 : 0;
  if (!enabled) return 0;
  RestoreChangedFlagBeforeKey();  // closing reads the flag as it was before the key
  if (front && active && front->document == active) {
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
      if (r != front && r->document == active) return PostCloseOfWindow(front) ? 1 : 0;
    }
  }
  return CloseActiveSong();
}

int32_t WindowKeyCommand(int32_t code) {
  switch (code) {
    case 0: return ZoomStepCmd(0);
    case 1: return ZoomStepCmd(1);
    case 2: return CloseWindowCmd(0);
    case 3: return CloseWindowOrSongCmd(0);
    case 4: return ZoomWindowCmd(0);
    case 5: return TileWindowsCmd(0);
    case 6: return TileWindowsCmd(1);
    case 7: return StackWindowsCmd(0);
    default: return 0;
  }
}

int32_t ViewKeyCommand(int32_t code) {
  // The zoom codes click the current window's zoom controls.
  if (code >= 0 && code <= 3) {
    EditorWindowHooksTable().zoomKeyCommand(code);
    return 0;
  }
  if (code < 4 || code > 11) return 0;
  // The event and tempo lists page through their rows; the other windows
  // scroll their content.
  if (EditorWindowHooksTable().listPageKey(code - 4) != -2) return 0;
  const EditorWindowPtr window = CurrentEditorWindow();
  if (IsEditorWindow(window)) ScrollByKey(kPageKeyScroll[code - 4], window);
  return 0;
}
int32_t SelectionKeyCommand(int32_t code) {
  // The keys the arrange and the sequence editors share: the song model's
  // selection and note-length handlers on the current window's sequence;
  // 2, "Scroll To Selection", is the event and tempo lists' own in those
  // windows, else the matrix editor's (editors/matrix/matrix_catch.h).
  switch (code) {
    case 0: DeselectAllCommand(); return 0;
    case 1: ToggleSelectionCommand(); return 0;
    case 2:
      if (EditorWindowHooksTable().listScrollToSelection() != -2) return 0;  // the event and tempo lists' own
      return EditorWindowHooksTable().catchCommand();
    case 3: NoteCommandInWindow(kNoteOverlapCorrection); return 0;
    case 4: NoteCommandInWindow(kNoteLegato); return 0;
    default: return 0;
  }
}
int32_t ArrangeKeyCommand(int32_t code) {
  // The same handlers as the arrange window's Track menu and its track and
  // object moves; each works on the current arrange window.
  switch (code) {
    case 0: SelectNeighbourTrack(0); return 0;
    case 1: SelectNeighbourTrack(1); return 0;
    case 2: SelectNeighbourObject(0); return 0;
    case 3: SelectNeighbourObject(1); return 0;
    case 4: CreateTrackHandler(0); return 0;
    case 5: DeleteTrackHandler(0); return 0;
    default: return 0;
  }
}
int32_t ScoreKeyCommand(int32_t code) {
  // Next and previous event, next and previous staff of the score window.
  EditorWindowHooksTable().selectNextObject(code);
  return 0;
}
int32_t EventListKeyCommand(int32_t code) { return EditorWindowHooksTable().listStepKey(code); }

bool FieldInteractionInProgress() { return FieldTrackingWord() != 0; }
int32_t SongSettingsKey(const KeyAssignment& key) {
  if (key.flags & kKeyFlagVirtual) return -2;  // a letter, not a virtual key
  return SongSettingsClickKey(key.key, key.modifiers);
}

int32_t TextFieldEditCommand(int code) { return TextEditBoxCommand(code, 0); }
int32_t RunFrontWindowMenuItem(const std::string& text) {
  WindowRecord* front = FrontWindow();
  if (!front || !front->localMenuBar) return 0;
  return RunMenuItemNamed(front, text.c_str()) ? 1 : 0;
}

bool FrontWindowMenuItemEnabled(const std::string& text) {
  WindowRecord* front = FrontWindow();
  if (!front || !front->localMenuBar || text.empty()) return false;
  bool enabled = false;
  return FindMenuItemIdByName(front, text.c_str(), &enabled) != 0 && enabled;
}

bool FrontWindowHasMenuItem(const std::string& text) {
  WindowRecord* front = FrontWindow();
  if (!front || !front->localMenuBar || text.empty()) return false;
  return FindMenuItemIdByName(front, text.c_str(), nullptr) != 0;
}

void RefreshMenuTexts() {
  ++MenuRefreshes();
  RefreshMenuTexts(0);  // every item of the bar
}
int RefreshMenuTextsCount() { return MenuRefreshes(); }

}  // namespace orvandel
