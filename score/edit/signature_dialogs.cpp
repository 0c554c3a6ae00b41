#include "score/edit/signature_dialogs.h"

#include <algorithm>

#include "platform/mouse_input.h"
#include "platform/text.h"
#include "platform/boxed_text.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/notice_codes.h"
#include "song/signature_events.h"
#include "song/signature_sequence.h"

namespace orvandel {

namespace {

SignatureDialogState g_dialog;
bool g_fixedMouse = false;
int g_mouseX = 0, g_mouseY = 0;

constexpr const char* kKeyNames[32] = {
    "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F ", "C ", "G ", "D ", "A ", "E ", "B ", "F#", "C#", "??",
    "Ab", "Eb", "Bb", "F ", "C ", "G ", "D ", "A ", "E ", "B ", "F#", "C#", "G#", "D#", "A#", "??"};

constexpr int kMaxDialogNumerator = 32;
constexpr int kMaxDialogCode = 5;
// The key byte's bit that asks for no double flats and double sharps.
constexpr int kKeyNoDoubles = 0x40;

void MousePosition(int* x, int* y) {
  if (g_fixedMouse) {
    *x = g_mouseX;
    *y = g_mouseY;
    return;
  }
  *x = Input().screenX;
  *y = Input().screenY;
}

void Place(int left, int up, int w, int h) {
  int mx = 0, my = 0;
  MousePosition(&mx, &my);
  g_dialog.x = mx - left;
  g_dialog.y = my - up;
  g_dialog.w = w;
  g_dialog.h = h;
}

bool EventInList(Ptr32 event) { return event && ListSpan(event).Holds(event); }

// ENTRY POINT.  The dialog window with its fields and buttons comes with
// the score's dialog forms; until then the dialog is this record, which
// TimeSignatureDialogOK, KeySignatureDialogOK and CloseSignatureDialog act on.
void ShowSignatureDialog() {}

}  // namespace

SignatureDialogState& SignatureDialog() { return g_dialog; }

void SetSignatureDialogMouseForTesting(int x, int y) {
  g_fixedMouse = true;
  g_mouseX = x;
  g_mouseY = y;
}

const char* KeyName(int keyByte) { return kKeyNames[keyByte & 0x1F]; }

void OpenTimeSignatureDialog(int32_t item, Ptr32 event, bool isNew) {
  g_dialog = SignatureDialogState{};
  g_dialog.open = true;
  g_dialog.isNew = isNew;
  g_dialog.item = item;
  g_dialog.event = isNew ? 0 : event;
  if (EventInList(event) && IsTimeSignatureEvent(event)) {
    const TimeSignatureFields f = ReadTimeSignature(ListSpan(event), event);
    g_dialog.position = f.position;
    g_dialog.numerator = std::clamp(f.numerator, 1, kMaxDialogNumerator);
    g_dialog.code = std::clamp(f.code, 0, kMaxDialogCode);
    g_dialog.divisionIndex = f.divisionIndex;
    g_dialog.flags = f.displayFlags;
  } else if (EventInList(event)) {
    g_dialog.position = PositionOfWord(CellWord(event));
  }
  if (isNew) {
    g_dialog.title = "Insert Time Signature";
    Place(110, 10, 210, 90);
  } else {
    g_dialog.title = "Edit Time Signature";
    Place(50, 56, 190, 90);
  }
  ShowSignatureDialog();
}

void OpenKeySignatureDialog(int32_t item, Ptr32 event, bool isNew) {
  g_dialog = SignatureDialogState{};
  g_dialog.open = true;
  g_dialog.isKey = true;
  g_dialog.isNew = isNew;
  g_dialog.item = item;
  g_dialog.event = isNew ? 0 : event;
  if (EventInList(event)) {
    g_dialog.position = PositionOfWord(CellWord(event));
    if (IsKeySignatureEvent(event)) g_dialog.keyByte = Data1OfWord(CellData(event));
  }
  if ((g_dialog.keyByte & 0x0F) > kMaxKey) g_dialog.keyByte = kKeyCMajor;
  g_dialog.title = isNew ? "Insert Key Signature" : "Edit Key Signature";
  Place(110, 10, 280, 90);
  ShowSignatureDialog();
}

void CloseSignatureDialog() { g_dialog.open = false; }

Ptr32 TimeSignatureDialogOK() {
  if (!g_dialog.open || g_dialog.isKey) return 0;
  const int n = std::clamp(g_dialog.numerator, 1, kMaxDialogNumerator);
  const int code = std::clamp(g_dialog.code, 0, kMaxDialogCode);
  int flags = g_dialog.flags;
  const bool symbolic = (n == 4 && code == 2) || (n == 2 && code == 1);
  if (!symbolic) flags &= ~0x02;
  const Ptr32 e = AddTimeSignature(g_dialog.item, g_dialog.position, n, code, g_dialog.divisionIndex, flags, true);
  CloseSignatureDialog();
  return e;
}

Ptr32 KeySignatureDialogOK() {
  if (!g_dialog.open || !g_dialog.isKey) return 0;
  int key = g_dialog.keyByte & (0x0F | kKeyMinorBit);
  if ((key & 0x0F) > kMaxKey) key = kKeyCMajor;
  // The song's key code holds the key and the mode bit only: a code with
  // any other bit reads as C major everywhere, so the no-doubles switch is
  // not written into it.
  (void)kKeyNoDoubles;
  Ptr32 e = 0;
  if (g_dialog.isNew || !EventInList(g_dialog.event) || !IsKeySignatureEvent(g_dialog.event)) {
    e = AddKeySignature(g_dialog.item, g_dialog.position, key, true);
  } else {
    EventCellRef cell(g_dialog.event);
    cell.SetData(static_cast<uint16_t>((cell.Data() & 0x80FF) | (key << 8)));
    PostCurSeqNotice(CN_SIGNATURE);
    e = g_dialog.event;
  }
  CloseSignatureDialog();
  return e;
}

void DrawKeyName(int x, int y) { DrawFieldText(0, x, y, 24, Text(KeyName(g_dialog.keyByte))); }
// ENTRY POINT (with ShowSignatureDialog): the key field and the dialog are
// drawn by the dialog window that comes with the score's dialog forms.
void RedrawKeyField() {}
void DrawKeySignatureDialog() {}

}  // namespace orvandel
