#include "platform/selection_windows.h"

#include "platform/document_order.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// The sequence the parent folder of `sequence` is (as the last compile
// recorded it); -1 for none.
int32_t ParentFolderOf(int32_t sequence) {
  if (sequence <= 0) return -1;
  SequenceRef header(GetSeqPtr(sequence));
  if (!header) return -1;
  const int32_t parent = header.Parent();
  return parent > 0 && IsFolder(parent) ? parent : -1;
}

// The front editor window when it belongs to the active document.
EditorWindowPtr FrontSelectionWindow() {
  WindowRecord* front = FrontWindow();
  if (!front || !front->document || front->document != ActiveDocument()) return 0;
  return FindEditorWindow(front);
}

}  // namespace

uint16_t WindowTypeOfIndex(int index) {
  if (index == 0) return WT_EVENT_LIST;
  if (index < 0 || index >= kWindowTypeTemplates) return 0;
  const EditorWindowPtr t = WindowTypeTemplate(static_cast<uint16_t>(index));
  return t ? EditorWindowRef(t).Type() : 0;
}

int32_t SelectedSequence(uint16_t type) {
  if (!(type & kWindowTypeOneSequence) || !IsSong(CurrentSong())) return -1;
  // The tempo list shows the song's tempo list (sequence 0), whatever the
  // front window shows, as its menu command opens it.
  if (type == WT_TEMPO_LIST) return 0;
  const EditorWindowPtr front = FrontSelectionWindow();
  if (!front) return -1;
  int32_t sequence = EditorWindowShownSequence(front);
  if (sequence <= 0) return -1;
  if (type == WT_MIXER) {
    // The mixer shows a folder: the shown one, else its parent, else the root.
    if (IsFolder(sequence)) return sequence;
    const int32_t parent = ParentFolderOf(sequence);
    return parent > 0 ? parent : -1;
  }
  // A selected Launch in the shown folder names the sequence it places.
  if (IsFolder(sequence)) {
    const int32_t placed = GetLaunchSequence(FindSelectedLaunch(WindowEvents(front)));
    if (placed > 0) sequence = placed;
  }
  return sequence;
}

WindowRecord* OpenWindowForSelection(uint16_t type) {
  if (!type || !WindowTypeTemplate(type)) return nullptr;
  const int32_t sequence = SelectedSequence(type);
  if (type == WT_TRANSPORT && CommandFromMenu() && (CurrentModifiers() & 0x08)) type = WT_SMALL;
  // The mixer opens through its opening type, whose rule gives the port
  // mixer instead while Shift and Ctrl are held.
  if (type == WT_MIXER) return OpenWindowOfType(WT_MIXER_OPEN, sequence);
  return OpenWindowOfType(type, sequence);
}

void OpenDocumentWindowForSelection(Document* document, int classIndex) {
  if (!document) return;
  OpenWindowForSelection(WindowTypeOfIndex(classIndex));
}

}  // namespace orvandel
