/*
 * Lets the user insert or edit a time or key signature through two small forms. Opening a dialog
 * resets one shared record, fills it from the given event, places it by the pointer and copies the
 * editable values into a byte block that the form's controls change by offset. OK copies the bytes
 * back into the record, writes the signature from it and closes the window; Cancel closes without
 * writing. Both kinds share the record and the bytes, so opening a dialog replaces the state of
 * the one before.
 */
#include "score/edit/signature_dialogs.h"

#include <algorithm>

#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "platform/boxed_text.h"
#include "platform/form_dialogs.h"
#include "platform/text.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/notice_codes.h"
#include "song/signature_events.h"
#include "song/signature_sequence.h"

namespace orvandel {

namespace {

SignatureDialogState g_signatureDialog;
bool g_signatureDialogFixedMouse = false;
int g_signatureDialogMouseX = 0, g_signatureDialogMouseY = 0;

// Indexed by the low five bits of a key byte: 0 to 15 major, 16 to 31 minor. C major is 7 and C
// minor 20 (0x14). The last slot of each half names no key.
constexpr const char* kSignatureKeyNames[32] = {
    "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F ", "C ", "G ", "D ", "A ", "E ", "B ", "F#", "C#", "??",
    "Ab", "Eb", "Bb", "F ", "C ", "G ", "D ", "A ", "E ", "B ", "F#", "C#", "G#", "D#", "A#", "??"};

constexpr int kMaxDialogNumerator = 32;
// The code is the exponent of the note value: 2 to the power of 5 is 32, the last entry of the
// denominator popup.
constexpr int kMaxDialogCode = 5;
// The key byte's bit that asks for no double flats and double sharps.
constexpr int kKeyNoDoubles = 0x40;

void SignatureDialogMouse(int* x, int* y) {
  if (g_signatureDialogFixedMouse) {
    *x = g_signatureDialogMouseX;
    *y = g_signatureDialogMouseY;
    return;
  }
  *x = Input().screenX;
  *y = Input().screenY;
}

// `left` and `up` are how far the dialog's corner lies from the pointer, in screen pixels. With
// the pointer at (300, 200), 110 and 10 put the corner at (190, 190).
void PlaceSignatureDialog(int left, int up, int w, int h) {
  int mx = 0, my = 0;
  SignatureDialogMouse(&mx, &my);
  g_signatureDialog.x = mx - left;
  g_signatureDialog.y = my - up;
  g_signatureDialog.w = w;
  g_signatureDialog.h = h;
}

bool SignatureDialogEventInList(Ptr32 event) { return event && ListSpan(event).Holds(event); }

// The bytes the dialog forms edit (copied from the record when a dialog
// opens and back when OK is pressed).
struct DialogBytes {
  // The placements address these fields by byte offset, so their order and their one-byte size
  // must stay in step with the offsets given to PlaceDialogItem.
  uint8_t numerator = 4;  // 0
  uint8_t code = 2;       // 1
  uint8_t keyByte = 7;    // 2: key in the low four bits, 0x10 minor, 0x40 no doubles
};
// Static because the form is opened with its address and the controls go on using it after the
// opening call has returned.
DialogBytes g_signatureDialogBytes;

// `offset` is the byte of DialogBytes that the child edits; the buttons edit nothing and pass 0.
// The placement keeps only a pointer, so the child must outlive it.
PlacementItem PlaceDialogItem(int16_t x, int16_t y, int16_t w, int16_t h, int32_t offset, SpecItem* child) {
  PlacementItem p;
  p.head.item.flags = kKindPlacement;
  p.head.data = offset;
  p.head.x = x;
  p.head.y = y;
  p.head.w = w;
  p.head.h = h;
  p.child = child;
  return p;
}

TextItem DialogLabel(const char* text, int16_t x, int16_t y, int16_t w) {
  TextItem t;
  t.item.flags = kKindText;
  t.text = Text(text);
  t.box = {x, y, w, 14};
  return t;
}

FrameItem DialogButton(const char* text, ItemRoutine click) {
  FrameItem b;
  b.item.flags = kKindFrame;
  b.click = click;
  b.style = 0xFFFF;
  b.text = Text(text);
  return b;
}

// The bytes must reach the record first, because TimeSignatureDialogOK reads only the record.
// Position, division index and flags have no control and keep the values they had at opening.
int PressTimeOK(SpecItem*, int, int, DataPtr) {
  g_signatureDialog.numerator = g_signatureDialogBytes.numerator;
  g_signatureDialog.code = g_signatureDialogBytes.code;
  TimeSignatureDialogOK();
  return 0;
}
int PressKeyOK(SpecItem*, int, int, DataPtr) {
  g_signatureDialog.keyByte = g_signatureDialogBytes.keyByte;
  KeySignatureDialogOK();
  return 0;
}
int PressCancel(SpecItem*, int, int, DataPtr) {
  CloseSignatureDialog();
  return 0;
}

// "Nominator:" 1..32 and "Denominator:" as popups, the second of the note
// values of the codes 0..5.
struct TimeDialogForm {
  TextItem nominatorLabel = DialogLabel("Nominator:", 10, 10, 80);
  TextItem denominatorLabel = DialogLabel("Denominator:", 10, 34, 80);
  StringListItem nominator;
  StringListItem denominator;
  FrameItem ok = DialogButton("OK", PressTimeOK);
  FrameItem cancel = DialogButton("Cancel", PressCancel);
  PlacementItem nominatorAt, denominatorAt, okAt, cancelAt;
  SpecItem* items[6] = {};
  ListItem root;
  // The placements, the item array and the root point at members of this same object, so a form
  // must stay where it was built and must not be copied.
  TimeDialogForm() {
    nominator.head.item.flags = kKindStringList;
    nominator.head.minimum = 1;
    nominator.head.maximum = kMaxDialogNumerator;
    nominator.head.format = 0x0210;  // a popup of 2-character entries
    // Single digits are padded with a space so that each of the 32 entries is exactly two
    // characters wide.
    nominator.list = Text("1 2 3 4 5 6 7 8 9 1011121314151617181920212223242526272829303132");
    denominator.head.item.flags = kKindStringList;
    denominator.head.minimum = 0;
    denominator.head.maximum = kMaxDialogCode;
    denominator.head.format = 0x0410;  // a popup of 4-character entries
    // The entry's place is the code, so code 3 shows 8. Each entry is padded to four characters.
    denominator.list = Text("1   2   4   8   16  32  ");
    nominatorAt = PlaceDialogItem(100, 8, 50, 16, 0, nominator.spec());
    denominatorAt = PlaceDialogItem(100, 32, 50, 16, 1, denominator.spec());
    okAt = PlaceDialogItem(160, 8, 40, 18, 0, ok.spec());
    cancelAt = PlaceDialogItem(160, 32, 40, 18, 0, cancel.spec());
    items[0] = nominatorLabel.spec();
    items[1] = denominatorLabel.spec();
    items[2] = nominatorAt.spec();
    items[3] = denominatorAt.spec();
    items[4] = okAt.spec();
    items[5] = cancelAt.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 6;
  }
};

// "Key:" (the key names of the major or the minor keys, by the switch of
// bit 0x10), the minor switch, "Disable bb, x" (bit 0x40), OK and Cancel.
struct KeyDialogForm {
  TextItem keyLabel = DialogLabel("Key:", 10, 10, 40);
  StringListItem majorKeys, minorKeys;
  SwitchItem minor, noDoubles;
  FrameItem ok = DialogButton("OK", PressKeyOK);
  FrameItem cancel = DialogButton("Cancel", PressCancel);
  PlacementItem majorAt, minorKeysAt, minorAt, noDoublesAt, okAt, cancelAt;
  SpecItem* majorRun[1] = {};
  SpecItem* minorRun[1] = {};
  ItemRun cases[2];
  ValueSwitchItem keys;
  SpecItem* items[6] = {};
  ListItem root;
  static void KeyList(StringListItem& list, const char* names) {
    list.head.item.flags = kKindStringList;
    list.head.minimum = 0;
    list.head.maximum = kMaxKey;
    list.head.format = 0x0210;  // a popup of the two-character names
    list.head.bitPosition = 1;  // the key: the low four bits
    list.head.widthCode = 3;
    list.list = Text(names);
  }
  KeyDialogForm() {
    // These strings repeat the fifteen real names of each half of kSignatureKeyNames in the same
    // order; a change to one belongs in the other.
    KeyList(majorKeys, "CbGbDbAbEbBbF C G D A E B F#C#");
    KeyList(minorKeys, "AbEbBbF C G D A E B F#C#G#D#A#");
    minor.item.flags = kKindSwitch;
    minor.style = 0x40;
    minor.mask = 0x10;
    minor.caption = Text("Minor");
    noDoubles.item.flags = kKindSwitch;
    noDoubles.style = 0x40;
    noDoubles.mask = 0x40;
    noDoubles.caption = Text("Disable bb, x");
    // Both key popups have the same place and edit the same byte; the value switch below shows one
    // of them at a time.
    majorAt = PlaceDialogItem(50, 8, 50, 16, 2, majorKeys.spec());
    minorKeysAt = PlaceDialogItem(50, 8, 50, 16, 2, minorKeys.spec());
    minorAt = PlaceDialogItem(110, 8, 80, 16, 2, minor.spec());
    noDoublesAt = PlaceDialogItem(110, 32, 100, 16, 2, noDoubles.spec());
    okAt = PlaceDialogItem(220, 8, 50, 18, 0, ok.spec());
    cancelAt = PlaceDialogItem(220, 32, 50, 18, 0, cancel.spec());
    majorRun[0] = majorAt.spec();
    minorRun[0] = minorKeysAt.spec();
    cases[0] = ItemRun(majorRun);
    cases[1] = ItemRun(minorRun);
    // The minor switch's bit picks the run: major names when clear, minor names when set. The
    // key's low four bits stay as they are, so switching 0x07 (C major) to 0x17 shows A, its
    // relative minor.
    keys.valueItem = minor.spec();
    keys.data = 2;
    keys.runs = std::span<const ItemRun>(cases);
    items[0] = keyLabel.spec();
    items[1] = minorAt.spec();
    items[2] = keys.spec();
    items[3] = noDoublesAt.spec();
    items[4] = okAt.spec();
    items[5] = cancelAt.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 6;
  }
};

// Never destroyed: an open dialog's record may name the form at exit.
TimeDialogForm& TimeForm() {
  static auto* form = new TimeDialogForm();
  return *form;
}
KeyDialogForm& KeyForm() {
  static auto* form = new KeyDialogForm();
  return *form;
}

// Expects the record's kind, title and place to be set. The time values are clamped so that each
// popup starts on an entry it has.
void ShowSignatureDialog() {
  g_signatureDialogBytes.numerator = static_cast<uint8_t>(std::clamp(g_signatureDialog.numerator, 1, kMaxDialogNumerator));
  g_signatureDialogBytes.code = static_cast<uint8_t>(std::clamp(g_signatureDialog.code, 0, kMaxDialogCode));
  g_signatureDialogBytes.keyByte = static_cast<uint8_t>(g_signatureDialog.keyByte);
  SpecItem* form = g_signatureDialog.isKey ? KeyForm().root.spec() : TimeForm().root.spec();
  OpenFormDialog(Text(g_signatureDialog.title), form, &g_signatureDialogBytes, g_signatureDialog.x, g_signatureDialog.y, g_signatureDialog.w, g_signatureDialog.h, 0);
}

}  // namespace

// This is the live record. A caller may change it and run an OK routine directly, but a press of
// the OK button first overwrites the edited values with the form's bytes.
SignatureDialogState& SignatureDialog() { return g_signatureDialog; }

void SetSignatureDialogMouseForTesting(int x, int y) {
  g_signatureDialogFixedMouse = true;
  g_signatureDialogMouseX = x;
  g_signatureDialogMouseY = y;
}

// The mask keeps the index inside the table and drops the no-doubles bit: 0x57 becomes 0x17, which
// names A.
const char* KeyName(int keyByte) { return kSignatureKeyNames[keyByte & 0x1F]; }

void OpenTimeSignatureDialog(int32_t item, Ptr32 event, bool isNew) {
  // A full reset keeps values of an earlier dialog, such as the key kind, from leaking into this
  // one.
  g_signatureDialog = SignatureDialogState{};
  g_signatureDialog.open = true;
  g_signatureDialog.isNew = isNew;
  g_signatureDialog.item = item;
  // A new signature still takes its position and starting values from `event`, but does not
  // remember it as the one being edited.
  g_signatureDialog.event = isNew ? 0 : event;
  if (SignatureDialogEventInList(event) && IsTimeSignatureEvent(event)) {
    const TimeSignatureFields f = ReadTimeSignature(ListSpan(event), event);
    g_signatureDialog.position = f.position;
    g_signatureDialog.numerator = std::clamp(f.numerator, 1, kMaxDialogNumerator);
    g_signatureDialog.code = std::clamp(f.code, 0, kMaxDialogCode);
    // The form does not show these two; they are carried along so that OK can pass them on.
    g_signatureDialog.divisionIndex = f.divisionIndex;
    g_signatureDialog.flags = f.displayFlags;
  } else if (SignatureDialogEventInList(event)) {
    // Another kind of event gives only the position; the meter keeps the record's defaults.
    g_signatureDialog.position = PositionOfWord(CellWord(event));
  }
  if (isNew) {
    g_signatureDialog.title = "Insert Time Signature";
    PlaceSignatureDialog(110, 10, 210, 90);
  } else {
    g_signatureDialog.title = "Edit Time Signature";
    PlaceSignatureDialog(50, 56, 190, 90);
  }
  ShowSignatureDialog();
}

void OpenKeySignatureDialog(int32_t item, Ptr32 event, bool isNew) {
  g_signatureDialog = SignatureDialogState{};
  g_signatureDialog.open = true;
  g_signatureDialog.isKey = true;
  g_signatureDialog.isNew = isNew;
  g_signatureDialog.item = item;
  g_signatureDialog.event = isNew ? 0 : event;
  if (SignatureDialogEventInList(event)) {
    g_signatureDialog.position = PositionOfWord(CellWord(event));
    if (IsKeySignatureEvent(event)) g_signatureDialog.keyByte = Data1OfWord(CellData(event));
  }
  // Low bits beyond the last key name nothing, so the whole byte, minor bit included, falls back
  // to C major.
  if ((g_signatureDialog.keyByte & 0x0F) > kMaxKey) g_signatureDialog.keyByte = kKeyCMajor;
  g_signatureDialog.title = isNew ? "Insert Key Signature" : "Edit Key Signature";
  PlaceSignatureDialog(110, 10, 280, 90);
  ShowSignatureDialog();
}

void CloseSignatureDialog() {
  // Cleared first: the close message is only posted, and an OK routine that runs before it is
  // handled then returns 0 instead of writing again.
  g_signatureDialog.open = false;
  // The dialog window goes too (whether OK, Cancel or a caller closed it).
  for (SpecItem* form : {TimeForm().root.spec(), KeyForm().root.spec()})
    if (host::HWND window = OpenFormWindow(form)) host::PostMessageA(window, host::WM_CLOSE, 0, 0);
}

Ptr32 TimeSignatureDialogOK() {
  if (!g_signatureDialog.open || g_signatureDialog.isKey) return 0;
  const int n = std::clamp(g_signatureDialog.numerator, 1, kMaxDialogNumerator);
  const int code = std::clamp(g_signatureDialog.code, 0, kMaxDialogCode);
  int flags = g_signatureDialog.flags;
  // Only 4/4 (code 2) and 2/2 (code 1) may keep flag 0x02. For 3/4, flags of 0x03 become 0x01.
  const bool symbolic = (n == 4 && code == 2) || (n == 2 && code == 1);
  if (!symbolic) flags &= ~0x02;
  // Insertion and editing both go through this call at the stored position; the record's event is
  // not used.
  const Ptr32 e = AddTimeSignature(g_signatureDialog.item, g_signatureDialog.position, n, code, g_signatureDialog.divisionIndex, flags, true);
  CloseSignatureDialog();
  return e;
}

Ptr32 KeySignatureDialogOK() {
  if (!g_signatureDialog.open || !g_signatureDialog.isKey) return 0;
  int key = g_signatureDialog.keyByte & (0x0F | kKeyMinorBit);
  if ((key & 0x0F) > kMaxKey) key = kKeyCMajor;
  // The song's key code holds the key and the mode bit only: a code with
  // any other bit reads as C major everywhere, so the no-doubles switch is
  // not written into it.
  (void)kKeyNoDoubles;
  Ptr32 e = 0;
  // The cell is changed in place only if the remembered event is still in its list and still a key
  // signature; otherwise a key signature is added at the stored position.
  if (g_signatureDialog.isNew || !SignatureDialogEventInList(g_signatureDialog.event) || !IsKeySignatureEvent(g_signatureDialog.event)) {
    e = AddKeySignature(g_signatureDialog.item, g_signatureDialog.position, key, true);
  } else {
    EventCellRef cell(g_signatureDialog.event);
    // The key goes into bits 8 to 14, while the selection bit (15) and the low byte stay. Data
    // 0x8705 with key 0x14 becomes 0x9405.
    cell.SetData(static_cast<uint16_t>((cell.Data() & 0x80FF) | (key << 8)));
    PostCurSeqNotice(CN_SIGNATURE);
    e = g_signatureDialog.event;
  }
  CloseSignatureDialog();
  return e;
}

void DrawKeyName(int x, int y) { DrawFieldText(0, x, y, 24, Text(KeyName(g_signatureDialog.keyByte))); }
// The key field shows the names of the switch's mode: the dialog's
// controls are brought up to date from the form.
void RedrawKeyField() { RefreshDialogControls(); }
// Refreshes the windows of the key form only.
void DrawKeySignatureDialog() { RefreshFormWindows(KeyForm().root.spec()); }

}  // namespace orvandel
