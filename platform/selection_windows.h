// Editor windows opened for the selection: the Windows menu's open items,
// the open-window key and menu commands, and a document's open-window
// callback all open a window of a type showing what the front window has
// selected.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

struct WindowRecord;
struct Document;

// The window type of a template index (0-36): the template's own type
// code, and WT_EVENT_LIST for index 0; 0 when the index has no template.
uint16_t WindowTypeOfIndex(int index);

// The sequence a new window of the type shows: for a type that shows one
// sequence (0x2000), the sequence of the front editor window when that
// window belongs to the active document, or the sequence its first selected
// Launch places; for the mixer a folder (the shown sequence when it is one,
// else its parent folder, else the song's root folder); for the tempo list
// 0, the song's tempo list.  -1 (the song's root folder) when there is none.
int32_t SelectedSequence(uint16_t type);

// Opens (or brings forward) a window of the type for the selection: the
// record, or null when nothing opened.  Chosen from a menu with Ctrl held,
// the transport opens as the small transport (type 4).
WindowRecord* OpenWindowForSelection(uint16_t type);

// The document callback: opens the window of the class row (the Windows
// menu's item value less 100) for the selection.
void OpenDocumentWindowForSelection(Document* document, int classIndex);

}  // namespace orvandel
