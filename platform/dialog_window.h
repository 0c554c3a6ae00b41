// The dialog window: at most one stand-alone form (a parameter box, a
// settings panel) shown in a small window of its own, through a wrapper
// item whose fields are the form, the data block and the box.  Its record
// has no editor block; its close callback runs when it is disposed.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

struct WindowRecord;

// OpenDialog flags.
inline constexpr uint32_t kDialogWrap = 0x01;
inline constexpr uint32_t kDialogKeepsDocument = 0x02;
inline constexpr uint32_t kDialogRelative = 0x04;
inline constexpr uint32_t kDialogCentre = 0x08;
inline constexpr uint32_t kDialogFloating = 0x20;
inline constexpr uint32_t kDialogToggle = 0x80;
inline constexpr uint32_t kDialogWithDocument = 0x100;
inline constexpr uint32_t kDialogThinBorder = 0x200;
inline constexpr uint32_t kDialogOwnPlace = 0x8000;  // clear: a form opened before reopens at its place

using DialogCloseCallback = void (*)(void* data);

// Opens `form` with `data` in the dialog window.  Answers the record, or
// null (toggled closed, deferred until the current dialog window closed,
// or not created).
WindowRecord* OpenDialog(const char* title, SpecItem* form, void* data, int x, int y, int width, int height,
                         uint32_t flags);
// The close callback of the next dialog window (or of the open one).
void SetDialogCloseCallback(DialogCloseCallback callback, void* data);
WindowRecord* DialogWindow();
SpecItem* DialogForm();
// The wrapper of the open dialog window (its form tree).
PlacementItem* DialogWrapper();
bool IsDialogPort();
void PostCloseIfDialog();
// The dialog window's dispose: its place remembered, its close callback
// called and cleared, the dialog window forgotten.
void DialogWindowDisposed(WindowRecord* record);

// Before a dialog opens from an editor: the dialog window, the editor
// window, the data and the field are remembered; afterwards the owner's
// form is redrawn and the field edited again when the remembered dialog
// window is current.
void RememberDialogReturn(uint32_t editorWindow, void* data, SpecItem* field);
void ReturnToOwnerWindow();

// Tests.
void ResetDialogWindowForTesting();

}  // namespace orvandel
