// The two small dialogs that insert or edit a time signature and a key
// signature at a position of a signature sequence.  Their values stay in
// one static record between opening and OK; closing without OK changes
// nothing.  User-interface thread only.
#pragma once

#include <cstdint>

#include "song/event_cells.h"

namespace orvandel {

struct SignatureDialogState {
  bool open = false;
  bool isNew = false;
  bool isKey = false;
  int32_t item = 0;      // the signature item
  Ptr32 event = 0;       // the event edited (0 when new)
  int32_t position = 0;  // of the event
  int numerator = 4;     // "Nominator:" 1..32
  int code = 2;          // "Denominator:" code 0..5
  int divisionIndex = 0;
  int flags = 0;         // display flags (bit 0 hide, bit 1 a symbol)
  int keyByte = 7;       // key 0..14, 0x10 minor, 0x40 no double accidentals
  // Where and how large the dialog opens.
  int x = 0, y = 0, w = 0, h = 0;
  const char* title = "";
};
SignatureDialogState& SignatureDialog();

// Opens the dialog at the mouse for an event of item `item` (for a new
// signature the event gives the position and, for a time signature, the
// grouping and flags to start from).
void OpenTimeSignatureDialog(int32_t item, Ptr32 event, bool isNew);
void OpenKeySignatureDialog(int32_t item, Ptr32 event, bool isNew);
// OK: the symbol flag stays only for 4/4 and 2/2; AddTimeSignature with
// notice; the dialog closes.  Answers the event written (0 on failure,
// which AddTimeSignature reported).
Ptr32 TimeSignatureDialogOK();
// OK: a new key through AddKeySignature with notice, an edited one gets its
// key byte replaced and CN_SIGNATURE posted; the dialog closes.
Ptr32 KeySignatureDialogOK();
void CloseSignatureDialog();

// The two-character name of a key byte (its low five bits: major 0..14,
// "??" for 15, minor 16..30, "??" for 31).
const char* KeyName(int keyByte);
// The key field's drawing: the name of the dialog's key at x, y.
void DrawKeyName(int x, int y);
void RedrawKeyField();
void DrawKeySignatureDialog();

// The mouse position the dialogs open at (screen pixels).
void SetSignatureDialogMouseForTesting(int x, int y);

}  // namespace orvandel
