// The program's clipboard: formats holding global-memory blocks, with the
// platform's open / empty / set / get protocol.  The desktop's clipboard is
// joined to it later (at the host boundary, converting text to UTF-8).
//
// Rules, as the platform keeps them:
// - One window (a plain HWND number here; 0 is allowed) on one thread has the
//   clipboard open at a time; OpenClipboard by anyone else fails.
// - EmptyClipboard frees every block and makes the opener the owner.
//   SetClipboardData needs the clipboard open by the caller and owned by the
//   opener (after EmptyClipboard); an opener of 0 can empty but not set.
// - After SetClipboardData the clipboard owns the block: the caller must not
//   free it.  Replacing a format frees the old block.  A null block promises
//   delayed rendering: GetClipboardData then asks the render handler.
// - GetClipboardData answers the clipboard's own block (do not free it).
#pragma once

#include <cstddef>

#include "host/kernel/errors.h"
#include "host/types.h"

namespace host {

// The predefined formats.  In their own namespace because the DDE calls
// declare CF_TEXT as well; both say 1.
// The predefined clipboard formats.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_SYLK = 4;
inline constexpr UINT CF_DIF = 5;
inline constexpr UINT CF_TIFF = 6;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_RIFF = 11;
inline constexpr UINT CF_WAVE = 12;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_LOCALE = 16;
// Registered formats are numbered from here to 0xFFFF.
inline constexpr UINT kFirstRegisteredClipboardFormat = 0xC000;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Answers `data` on success, 0 on failure (the block stays the caller's).
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after `format` (0 starts) in the order they were set; 0 at the
// end (last error 0) or when the clipboard is not open by the caller.
UINT EnumClipboardFormats(UINT format);
// The same id for the same name (compared without regard to case); 0 for an
// empty name or when the 16384 ids are used up.
UINT RegisterClipboardFormatA(const char* name);
// The name of a registered format; 0 for predefined or unknown ones.
int GetClipboardFormatNameA(UINT format, char* buffer, int size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// Counts every change of the contents (empty, set).
DWORD GetClipboardSequenceNumber();

// Delayed rendering: called (outside the clipboard's lock) for a format set
// with a null block; it is expected to call SetClipboardData for that
// format, as an owner does on WM_RENDERFORMAT.  The windows layer installs
// it to send that message.
using ClipboardRenderHandler = void (*)(HWND owner, UINT format);
void SetClipboardRenderHandler(ClipboardRenderHandler handler);

// Shutdown and tests: frees every block, closes the clipboard and forgets
// the registered names.
void ResetClipboardForTesting();

}  // namespace host
