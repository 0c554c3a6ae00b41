#include "score/edit/signature_dialogs.h"

#include <algorithm>

#include "forms/form_tree.h"
#include "platform/form_dialogs.h"
#include "host/user/messages.h"
#include "host/user/message_queue.h"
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

// The bytes the dialog forms edit (copied from the record when a dialog
// opens and back when OK is pressed).
struct DialogBytes {
  uint8_t numerator = 4;  // 0
  uint8_t code = 2;       // 1
  uint8_t keyByte = 7;    // 2: key in the low four bits, 0x10 minor, 0x40 no doubles
};
DialogBytes g_bytes;

PlacementItem PlaceItem(int16_t x, int16_t y, int16_t w, int16_t h, int32_t offset, SpecItem* child) {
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

TextItem Label(const char* text, int16_t x, int16_t y, int16_t w) {
  TextItem t;
  t.item.flags = kKindText;
  t.text = Text(text);
  t.box = {x, y, w, 14};
  return t;
}

FrameItem Button(const char* text, ItemRoutine click) {
  FrameItem b;
  b.item.flags = kKindFrame;
  b.click = click;
  b.style = 0xFFFF;
  b.text = Text(text);
  return b;
}

int PressTimeOK(SpecItem*, int, int, DataPtr) {
  g_dialog.numerator = g_bytes.numerator;
  g_dialog.code = g_bytes.code;
  TimeSignatureDialogOK();
  return 0;
}
int PressKeyOK(SpecItem*, int, int, DataPtr) {
  g_dialog.keyByte = g_bytes.keyByte;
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
  TextItem nominatorLabel = Label("Nominator:", 10, 10, 80);
  TextItem denominatorLabel = Label("Denominator:", 10, 34, 80);
  StringListItem nominator;
  StringListItem denominator;
  FrameItem ok = Button("OK", PressTimeOK);
  FrameItem cancel = Button("Cancel", PressCancel);
  PlacementItem nominatorAt, denominatorAt, okAt, cancelAt;
  SpecItem* items[6] = {};
  ListItem root;
  TimeDialogForm() {
    nominator.head.item.flags = kKindStringList;
    nominator.head.minimum = 1;
    nominator.head.maximum = kMaxDialogNumerator;
    nominator.head.format = 0x0210;  // a popup of 2-character entries
    nominator.list = Text("1 2 3 4 5 6 7 8 9 1011121314151617181920212223242526272829303132");
    denominator.head.item.flags = kKindStringList;
    denominator.head.minimum = 0;
    denominator.head.maximum = kMaxDialogCode;
    denominator.head.format = 0x0410;  // a popup of 4-character entries
    denominator.list = Text("1   2   4   8   16  32  ");
    nominatorAt = PlaceItem(100, 8, 50, 16, 0, nominator.spec());
    denominatorAt = PlaceItem(100, 32, 50, 16, 1, denominator.spec());
    okAt = PlaceItem(160, 8, 40, 18, 0, ok.spec());
    cancelAt = PlaceItem(160, 32, 40, 18, 0, cancel.spec());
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
  TextItem keyLabel = Label("Key:", 10, 10, 40);
  StringListItem majorKeys, minorKeys;
  SwitchItem minor, noDoubles;
  FrameItem ok = Button("OK", PressKeyOK);
  FrameItem cancel = Button("Cancel", PressCancel);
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
    majorAt = PlaceItem(50, 8, 50, 16, 2, majorKeys.spec());
    minorKeysAt = PlaceItem(50, 8, 50, 16, 2, minorKeys.spec());
    minorAt = PlaceItem(110, 8, 80, 16, 2, minor.spec());
    noDoublesAt = PlaceItem(110, 32, 100, 16, 2, noDoubles.spec());
    okAt = PlaceItem(220, 8, 50, 18, 0, ok.spec());
    cancelAt = PlaceItem(220, 32, 50, 18, 0, cancel.spec());
    majorRun[0] = majorAt.spec();
    minorRun[0] = minorKeysAt.spec();
    cases[0] = ItemRun(majorRun);
    cases[1] = ItemRun(minorRun);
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

void ShowSignatureDialog() {
  g_bytes.numerator = static_cast<uint8_t>(std::clamp(g_dialog.numerator, 1, kMaxDialogNumerator));
  g_bytes.code = static_cast<uint8_t>(std::clamp(g_dialog.code, 0, kMaxDialogCode));
  g_bytes.keyByte = static_cast<uint8_t>(g_dialog.keyByte);
  SpecItem* form = g_dialog.isKey ? KeyForm().root.spec() : TimeForm().root.spec();
  OpenFormDialog(Text(g_dialog.title), form, &g_bytes, g_dialog.x, g_dialog.y, g_dialog.w, g_dialog.h, 0);
}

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

void CloseSignatureDialog() {
  g_dialog.open = false;
  // The dialog window goes too (whether OK, Cancel or a caller closed it).
  for (SpecItem* form : {TimeForm().root.spec(), KeyForm().root.spec()})
    if (host::HWND window = OpenFormWindow(form)) host::PostMessageA(window, host::WM_CLOSE, 0, 0);
}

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
// The key field shows the names of the switch's mode: the dialog's
// controls are brought up to date from the form.
void RedrawKeyField() { RefreshDialogControls(); }
void DrawKeySignatureDialog() { RefreshFormWindows(KeyForm().root.spec()); }

}  // namespace orvandel
