/*
 * Writes a dialog template into memory control by control, opens a modeless dialog from it and
 * ties its controls to one callback. CreateDialogBuilder puts the builder in the host's object
 * table, the Add methods append items, and Show passes the table handle to DialogProc, which fills
 * the controls on WM_INITDIALOG and sends later commands to Command. Controls must be added before
 * Show, which reads the template. Closing destroys the window, and WM_DESTROY drops the builder
 * from the table. The builders share the font measurements, the list of open dialogs and the kind
 * of the control last written.
 */
#include "platform/dialog_builder.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/objects.h"
#include "host/gdi/text.h"
#include "host/kernel/text_encoding.h"
#include "host/mem/address_space.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_template.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_objects.h"
#include "platform/debug_trace.h"
#include "platform/frame_window.h"
#include "platform/popup_choice.h"

namespace orvandel {

// ---- The abstract dialog: nothing done, 0 answered.

uint16_t DialogInterface::AddButton(uint32_t, int, int, int, int, const char*) { return 0; }
uint16_t DialogInterface::AddCheckBox(uint32_t, int, int, const char*) { return 0; }
uint16_t DialogInterface::AddOwnerDrawButton(uint32_t, int, int, int, int) { return 0; }
uint16_t DialogInterface::AddComboBox(uint32_t, int, int, int) { return 0; }
uint16_t DialogInterface::AddGroupBox(uint32_t, int, int, int, int) { return 0; }
uint16_t DialogInterface::AddListBox(uint32_t, int, int, int, int) { return 0; }
uint16_t DialogInterface::AddStaticText(uint32_t, int, int, int, int, const char*) { return 0; }
uint16_t DialogInterface::AddEditField(uint32_t, int, int, int) { return 0; }
DialogInterface* DialogInterface::SetOwner(void*) { return nullptr; }
DialogInterface* DialogInterface::SetCallback(DialogCallback) { return nullptr; }
host::HWND DialogInterface::Show() { return 0; }
void DialogInterface::Close() {}
int DialogInterface::InitControl(int) { return 0; }
void DialogInterface::SetValue(int, intptr_t) {}
intptr_t DialogInterface::GetValue(int) { return 0; }
void DialogInterface::Command(int, int) {}
uint16_t DialogInterface::FindGroupStart(int) { return 0; }
const uint8_t* DialogInterface::GetTemplate() { return nullptr; }
DialogCallback DialogInterface::GetCallback() { return nullptr; }
void* DialogInterface::GetOwner() { return nullptr; }
DialogInterface* DialogInterface::SetDialogWindow(host::HWND) { return nullptr; }
uint16_t DialogInterface::ControlCount() { return 0; }
DialogInterface::~DialogInterface() = default;

namespace {

constexpr uint32_t kHeaderStyle = 0x10C800C0;  // WS_VISIBLE WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT
// Byte offsets of the header fields written again after the constructor: the count grows with the
// controls, and the size is replaced once the font is measured.
constexpr size_t kHeaderCountAt = 8;
constexpr size_t kHeaderCxAt = 14;
constexpr size_t kHeaderCyAt = 16;
constexpr uint32_t kButtonTypeMask = 0x1F;
constexpr uint32_t kCheckBoxType = 2;        // BS_CHECKBOX
constexpr uint32_t kAutoRadioType = 9;       // BS_AUTORADIOBUTTON
constexpr uint32_t kOwnerDrawType = 0x0B;    // BS_OWNERDRAW
constexpr uint32_t kGroupBoxType = 7;        // BS_GROUPBOX
constexpr int kPsnSetActive = -200;

// Shared by the builders. The last atom and style describe the control last appended to whichever
// template, for the group decision in WithGroup; editValue is the buffer GetValue answers for edit
// fields.
struct BuilderGlobals {
  DialogBuilder* openHead = nullptr;
  int baseX = 0;
  int baseY = 0;
  uint16_t lastAtom = 0;
  uint32_t lastStyle = 0;
  char editValue[kDialogEditValueMax + 1] = {};
};

// Never destroyed: builders held by the host's object table may still close
// while the program's statics are being destroyed at exit.
BuilderGlobals& G() {
  static BuilderGlobals* globals = new BuilderGlobals;
  return *globals;
}

// False until a dialog font was measured; it also keeps the unit conversions from dividing by
// zero.
bool Measured() { return G().baseX > 0 && G().baseY > 0; }

// Low byte first, and bits above 15 are dropped, which lets Put32 pass its value whole for the low
// half.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// A 1252 text as zero-ended UTF-16.
uint8_t* PutText(uint8_t* at, const char* text) {
  for (const char* c = text ? text : ""; *c; ++c) {
    Put16(at, static_cast<uint32_t>(host::Cp1252ToCodePoint(static_cast<unsigned char>(*c))));
    at += 2;
  }
  Put16(at, 0);
  return at + 2;
}
// Must agree with PutText, which writes two bytes per character and a two-byte zero: "OK" takes 6.
// AppendControl relies on it for its space check.
size_t TextBytes(const char* text) { return (std::strlen(text ? text : "") + 1) * 2; }

bool IsAutoRadio(uint16_t atom, uint32_t style) {
  return atom == host::kDialogAtomButton && (style & kButtonTypeMask) == kAutoRadioType;
}

// The kind of a live control.
enum class Kind { kNone, kCheckBox, kRadio, kOwnerDraw, kPushButton, kOtherButton, kComboBox, kListBox, kEdit, kOther };

// Asks the live window for its class and style instead of keeping a list, so it works only once
// the dialog exists. Button types 0 and 1 are the plain and the default push button; a group box
// ends as kOtherButton and a static text as kOther, which the value methods ignore.
Kind KindOf(host::HWND control) {
  if (!control) return Kind::kNone;
  char name[32] = {};
  host::GetClassNameA(control, name, sizeof name);
  if (strcasecmp(name, "Button") == 0) {
    uint32_t type = static_cast<uint32_t>(host::GetWindowLongA(control, host::GWL_STYLE)) & kButtonTypeMask;
    if (type == kCheckBoxType) return Kind::kCheckBox;
    if (type == kAutoRadioType) return Kind::kRadio;
    if (type == kOwnerDrawType) return Kind::kOwnerDraw;
    if (type == 0 || type == 1) return Kind::kPushButton;
    return Kind::kOtherButton;
  }
  if (strcasecmp(name, "ComboBox") == 0) return Kind::kComboBox;
  if (strcasecmp(name, "ListBox") == 0) return Kind::kListBox;
  if (strcasecmp(name, "Edit") == 0) return Kind::kEdit;
  return Kind::kOther;
}

}  // namespace

// ---- Base units.

BuilderBaseUnits DialogBuilderBaseUnits() { return {G().baseX, G().baseY}; }
// Four horizontal units make one base width, with the remainder dropped: 100 pixels at base 6 are
// 400 / 6 = 66 units. Before the measurement pixels pass through unchanged, which is why
// CreateDialogBuilder writes the size a second time.
int PixelsToDialogUnitsX(int pixels) { return Measured() ? pixels * 4 / G().baseX : pixels; }
int PixelsToDialogUnitsY(int pixels) { return Measured() ? pixels * 9 / G().baseY : pixels; }

void SetDialogBuilderBaseUnitsForTesting(int x, int y) {
  G().baseX = x;
  G().baseY = y;
}

// Forgets the open list and the measurements without closing a dialog, so the next builder
// measures the font again.
void ResetDialogBuilderForTesting() { G() = BuilderGlobals{}; }

// ---- Construction and destruction.

DialogBuilder::DialogBuilder(int x, int y, int w, int h, const char* title) : dialogProc_(&DialogBuilder::DialogProc) {
  // Spaces go from both ends before the cut, so leading ones do not use up the length limit; a
  // title of spaces alone becomes empty.
  std::string text = title ? title : "";
  size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  if (text.size() > kDialogTitleMax) text.resize(kDialogTitleMax);

  // Taken from the 32-bit address space, and so given back in the destructor by its 32-bit
  // address.
  host::Addr32 block = host::SpaceAlloc(kDialogTemplateBytes, true);
  templateStart_ = host::HostPtr(block);
  if (!templateStart_) {
    // No space: a builder without a template adds nothing and shows nothing.
    writePointer_ = nullptr;
    return;
  }
  uint8_t* p = templateStart_;
  Put32(p, kHeaderStyle);
  Put32(p + 4, 0);
  Put16(p + kHeaderCountAt, 0);
  // The position is stored as given; only the size goes through the unit conversion.
  Put16(p + 10, static_cast<uint16_t>(x));
  Put16(p + 12, static_cast<uint16_t>(y));
  Put16(p + kHeaderCxAt, static_cast<uint16_t>(PixelsToDialogUnitsX(w)));
  Put16(p + kHeaderCyAt, static_cast<uint16_t>(PixelsToDialogUnitsY(h)));
  Put16(p + 18, 0);  // no menu
  Put16(p + 20, 0);  // the dialog class
  p = PutText(p + 22, text.c_str());
  // DS_SETFONT in the header style makes the dialog manager expect a point size and a face name
  // here. The first control follows them, so the write pointer starts behind the name.
  Put16(p, 8);
  writePointer_ = PutText(p + 2, "Arial");
}

// The frame window is enabled before the callback hears of the end, and the callback still finds
// the owner and the template in place.
DialogBuilder::~DialogBuilder() {
  if (host::HWND frame = FrameWindow()) host::EnableWindow(frame, 1);
  Callback(kDialogDestroyed, 0, 0);
  if (templateStart_) host::SpaceFree(host::ToAddr32(templateStart_));
  // Walks the links themselves, so that the head needs no case of its own. A builder that was
  // never shown is not in the list, and the loop simply runs out.
  for (DialogBuilder** link = &G().openHead; *link; link = &(*link)->nextOpen_) {
    if (*link == this) {
      *link = nextOpen_;
      break;
    }
  }
}

DialogBuilder* CreateDialogBuilder(int x, int y, int w, int h, const char* title) {
  auto builder = std::make_shared<DialogBuilder>(x, y, w, h, title);
  if (!builder->templateStart_) return nullptr;
  // The table's reference keeps the builder alive after this function; the caller gets a plain
  // pointer that it must not delete itself, but hand to DeleteDialogBuilder.
  builder->handle_ = host::Objects().Add(builder);
  if (!builder->handle_) return nullptr;
  if (!Measured()) {
    // The first builder of the run measures the dialog font in a hidden
    // dialog made from its own header; then the size is written converted.
    uint8_t* t = builder->templateStart_;
    // Without WS_VISIBLE the measuring dialog never appears. DialogProc measures on its
    // WM_INITDIALOG and returns before it looks at the handle, so the 0 passed here is enough and
    // destroying the window does not touch the builder.
    Put32(t, kHeaderStyle & ~host::WS_VISIBLE);
    host::HWND measuring =
        host::CreateDialogIndirectParamA(0, t, FrameWindow(), &DialogBuilder::DialogProc, 0);
    if (measuring) host::DestroyWindow(measuring);
    Put32(t, kHeaderStyle);
    // The constructor stored w and h as pixels because nothing was measured yet. If the measuring
    // dialog could not be made they stay pixels, and the next builder tries again.
    Put16(t + kHeaderCxAt, static_cast<uint16_t>(PixelsToDialogUnitsX(w)));
    Put16(t + kHeaderCyAt, static_cast<uint16_t>(PixelsToDialogUnitsY(h)));
  }
  return builder.get();
}

void DeleteDialogBuilder(DialogBuilder* builder) {
  // The flag stops a second removal, for instance when the destructor's callback asks for the
  // deletion again or a procedure still holds the builder.
  if (!builder || builder->deleting_) return;
  builder->deleting_ = true;
  // The table holds the builder; dropping it there runs the destructor
  // (at once, or when a running dialog procedure lets go of it).
  host::Objects().Remove<DialogBuilder>(builder->handle_);
}

// The pointer is borrowed: it holds only as long as the table keeps the builder, so look it up
// again after anything that may close the dialog.
DialogBuilder* BuilderFromHandle(host::ObjectHandle handle) {
  return host::Objects().Get<DialogBuilder>(handle).get();
}

DialogBuilder* BuilderOfDialog(host::HWND dialog) {
  return host::DialogObject<DialogBuilder>(dialog).get();
}

// ---- Writing controls.

uint16_t DialogBuilder::TakeId() { return nextControlId_++; }

// Appends one item for the Add methods. The space is checked before the first byte is written, so
// a refused control leaves template, count and last style as they were.
bool DialogBuilder::AppendControl(uint32_t style, int x, int y, int w, int h, uint16_t atom, const char* text,
                                  uint16_t id) {
  if (!writePointer_) return false;
  size_t at = TemplateSize();
  // Dialog items must start on a 4-byte boundary: at size 57 the pad is 3, at 60 it is 0.
  size_t pad = (4 - at % 4) % 4;
  // 18 bytes of fixed fields, 4 for the class, the text, and 2 for the length of the creation
  // data. A button "OK" needs 18 + 4 + 6 + 2 = 30 bytes and the pad.
  size_t need = pad + 18 + 4 + TextBytes(text) + 2;
  if (at + need > kDialogTemplateBytes) {
    DebugPrintf("dialog template full: control %u not added", static_cast<unsigned>(id));
    return false;
  }
  uint8_t* p = writePointer_;
  for (size_t i = 0; i < pad; ++i) *p++ = 0;
  Put32(p, style);
  Put32(p + 4, 0);
  Put16(p + 8, static_cast<uint16_t>(x));
  Put16(p + 10, static_cast<uint16_t>(y));
  Put16(p + 12, static_cast<uint16_t>(w));
  Put16(p + 14, static_cast<uint16_t>(h));
  Put16(p + 16, id);
  // 0xFFFF announces that a class atom follows instead of a class name.
  Put16(p + 18, 0xFFFF);
  Put16(p + 20, atom);
  p = PutText(p + 22, text);
  // No creation data.
  Put16(p, 0);
  writePointer_ = p + 2;
  // The dialog manager reads as many items as the header says, so the count goes up only after the
  // item is complete.
  Put16(templateStart_ + kHeaderCountAt, Get16(templateStart_ + kHeaderCountAt) + 1u);
  G().lastAtom = atom;
  G().lastStyle = style;
  return true;
}

namespace {

// WS_CHILD and the group start of a control about to be appended.
uint32_t WithGroup(uint32_t style, uint16_t atom, uint16_t id) {
  // A group starts at the first control and wherever a run of auto radio buttons begins or ends:
  // for check box, radio, radio, check box the first, second and fourth get WS_GROUP. Two radio
  // sets in a row stay one group unless the caller passes WS_GROUP for the second. The id test
  // also keeps the last control of another builder from deciding for the first one here.
  style |= host::WS_CHILD;
  bool radio = IsAutoRadio(atom, style);
  bool lastRadio = IsAutoRadio(G().lastAtom, G().lastStyle);
  if (id == kFirstDialogControlId || radio != lastRadio) style |= host::WS_GROUP;
  return style;
}

}  // namespace

uint16_t DialogBuilder::AddButton(uint32_t style, int x, int y, int w, int h, const char* text) {
  uint32_t type = style & kButtonTypeMask;
  // A group box is only a frame and takes no focus.
  if (type != kGroupBoxType) style |= host::WS_TABSTOP;
  // Push buttons are 12 units high whatever h says; other types use h.
  int cy = (type == 0 || type == 1) ? 12 : PixelsToDialogUnitsY(h);
  // The id is only read here and taken after the append worked, so a refused control leaves no gap
  // in the ids that the loops over controls count through.
  uint16_t id = nextControlId_;
  if (!AppendControl(WithGroup(style, host::kDialogAtomButton, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), PixelsToDialogUnitsX(w), cy, host::kDialogAtomButton, text, id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

uint16_t DialogBuilder::AddCheckBox(uint32_t style, int x, int y, const char* text) {
  // The type is or-ed in, so the caller's style must leave the type bits 0.
  style |= host::WS_TABSTOP | kCheckBoxType;
  // The width follows the text, 4 units a character and 15 more: "Loop" gives 31.
  int cx = 4 * static_cast<int>(std::strlen(text ? text : "")) + 15;
  uint16_t id = nextControlId_;
  if (!AppendControl(WithGroup(style, host::kDialogAtomButton, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), cx, 9, host::kDialogAtomButton, text, id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

uint16_t DialogBuilder::AddOwnerDrawButton(uint32_t style, int x, int y, int w, int h) {
  style |= host::WS_TABSTOP | kOwnerDrawType;
  uint16_t id = nextControlId_;
  if (!AppendControl(WithGroup(style, host::kDialogAtomButton, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), PixelsToDialogUnitsX(w), PixelsToDialogUnitsY(h),
                     host::kDialogAtomButton, "", id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

uint16_t DialogBuilder::AddComboBox(uint32_t style, int x, int y, int w) {
  style |= host::WS_TABSTOP | host::CBS_DROPDOWNLIST;
  uint16_t id = nextControlId_;
  // Placed one unit further left and up than asked. The 200 units of height are room for the
  // dropped list, not for the closed box.
  if (!AppendControl(WithGroup(style, host::kDialogAtomComboBox, id), PixelsToDialogUnitsX(x) - 1,
                     PixelsToDialogUnitsY(y) - 1, PixelsToDialogUnitsX(w), 200, host::kDialogAtomComboBox, "", id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

uint16_t DialogBuilder::AddGroupBox(uint32_t style, int x, int y, int w, int h) {
  style |= kGroupBoxType;
  // The frame is drawn around the rectangle given: x 20 and w 100 give a frame from 18 to 121, y
  // 30 and h 50 one from 25 to 81, in pixels before conversion. It takes no id from the sequence,
  // and the answer is the same when the template was full.
  AppendControl(WithGroup(style, host::kDialogAtomButton, kNoDialogControlId), PixelsToDialogUnitsX(x - 2),
                PixelsToDialogUnitsY(y - 5), PixelsToDialogUnitsX(w + 3), PixelsToDialogUnitsY(h + 6),
                host::kDialogAtomButton, "", kNoDialogControlId);
  return kNoDialogControlId;
}

uint16_t DialogBuilder::AddListBox(uint32_t style, int x, int y, int w, int h) {
  // Command treats the focus arriving at a list box as its action, so a list box that got the
  // focus on opening could act without a click. The button is 1 by 1 unit, uses an id outside the
  // sequence and is not counted as focusable.
  if (focusableCount_ == 0) {
    // A list box must not be the dialog's first tab stop.
    AppendControl(host::WS_CHILD | host::WS_VISIBLE | host::WS_TABSTOP, 1, 1, 1, 1, host::kDialogAtomButton, "x",
                  kHiddenFirstButtonId);
  }
  style |= host::WS_BORDER | host::WS_TABSTOP | host::LBS_NOINTEGRALHEIGHT | host::LBS_OWNERDRAWFIXED;
  uint16_t id = nextControlId_;
  // At least 10 units high, however small h is.
  if (!AppendControl(WithGroup(style, host::kDialogAtomListBox, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), PixelsToDialogUnitsX(w), std::max(10, PixelsToDialogUnitsY(h)),
                     host::kDialogAtomListBox, "", id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

uint16_t DialogBuilder::AddStaticText(uint32_t style, int x, int y, int w, int h, const char* text) {
  // With style bit 0, 2 or 3 set the given width counts; otherwise w is ignored and the text
  // decides, 4 units a character, so "Tempo" gets 20.
  int cx = (style & 0x0D) ? PixelsToDialogUnitsX(w) : 4 * static_cast<int>(std::strlen(text ? text : ""));
  uint16_t id = nextControlId_;
  if (!AppendControl(WithGroup(style, host::kDialogAtomStatic, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), cx, std::max(1, PixelsToDialogUnitsY(h)), host::kDialogAtomStatic,
                     text, id))
    return 0;
  // A static text takes an id but is not counted as focusable, so a list box after it still gets
  // the hidden button.
  return TakeId();
}

// Ten units high. The length limit is not part of the template; InitControl asks the callback for
// it when the dialog opens.
uint16_t DialogBuilder::AddEditField(uint32_t style, int x, int y, int w) {
  style |= host::WS_BORDER | host::WS_TABSTOP;
  uint16_t id = nextControlId_;
  if (!AppendControl(WithGroup(style, host::kDialogAtomEdit, id), PixelsToDialogUnitsX(x),
                     PixelsToDialogUnitsY(y), PixelsToDialogUnitsX(w), 10, host::kDialogAtomEdit, "", id))
    return 0;
  ++focusableCount_;
  return TakeId();
}

// ---- Fields.

DialogInterface* DialogBuilder::SetOwner(void* owner) {
  // The owner is only handed back to the callback, never freed here. The setters answer the
  // builder so that calls can be chained.
  owner_ = owner;
  return this;
}
DialogInterface* DialogBuilder::SetCallback(DialogCallback callback) {
  callback_ = callback;
  return this;
}
DialogInterface* DialogBuilder::SetDialogWindow(host::HWND window) {
  dialogWindow_ = window;
  return this;
}
const uint8_t* DialogBuilder::GetTemplate() { return templateStart_; }
DialogCallback DialogBuilder::GetCallback() { return callback_; }
void* DialogBuilder::GetOwner() { return owner_; }
// Counts the ids handed out, so group boxes and the hidden button of AddListBox are not in it.
uint16_t DialogBuilder::ControlCount() { return static_cast<uint16_t>(nextControlId_ - kFirstDialogControlId); }

void DialogBuilder::Callback(int code, int id, intptr_t extra) {
  if (callback_) callback_(code, owner_, id, extra);
}
// Without a callback the answer is 0, which the callers read as unchecked, first choice or no
// text.
intptr_t DialogBuilder::Ask(int code, int id) { return callback_ ? callback_(code, owner_, id, 0) : 0; }

// ---- Showing and closing.

host::HWND DialogBuilder::Show() {
  if (!templateStart_) return 0;
  // WM_INITDIALOG runs inside this call, so on return the controls are filled and initialFocus_ is
  // known. The handle is passed instead of a pointer, so a builder that is gone is noticed. On
  // failure the builder stays in the table and the caller must delete it.
  host::HWND dialog = host::CreateDialogIndirectParamA(0, templateStart_, FrameWindow(), dialogProc_,
                                                        static_cast<host::LPARAM>(handle_));
  if (!dialog) return 0;
  host::ShowWindow(dialog, host::SW_SHOWNORMAL);
  dialogWindow_ = dialog;
  // The focus given while the dialog was still hidden is given again now
  // that it is shown and active.
  if (initialFocus_ && host::IsWindow(initialFocus_) && host::GetFocus() != initialFocus_)
    host::SetFocus(initialFocus_);
  return dialog;
}

void DialogBuilder::Close() {
  // Posted, not sent, so the handler that asks for the close finishes before the window and the
  // builder go.
  if (dialogWindow_) host::PostMessageA(dialogWindow_, host::WM_CLOSE, 0, 0);
}

// ---- Values.

int DialogBuilder::InitControl(int id) {
  // Answers 1 only for an edit field, the one kind that DialogProc considers for the first focus.
  if (id >= nextControlId_ || !dialogWindow_) return 0;
  host::HWND control = host::GetDlgItem(dialogWindow_, id);
  switch (KindOf(control)) {
    case Kind::kCheckBox:
    case Kind::kRadio:
      host::SendMessageA(control, host::BM_SETCHECK, Ask(kDialogCurrentValue, id) ? host::BST_CHECKED : 0, 0);
      return 0;
    case Kind::kComboBox: {
      // For a combo box the initial data is one text of entries. "Low" and "High", both ended by a
      // line feed, give entries 0 and 1; without the last line feed "High" is left out.
      const char* choices = reinterpret_cast<const char*>(Ask(kDialogInitialData, id));
      host::SendMessageA(control, host::CB_RESETCONTENT, 0, 0);
      for (const char* c = choices; c && *c;) {
        const char* end = std::strchr(c, '\n');
        if (!end) break;  // every entry ends with a line feed
        std::string entry(c, end);
        // The message carries a 32-bit address, so the entry is copied into that space first. The
        // list keeps its own copy of the string, so the block can be freed right after the call.
        host::Addr32 text = host::SpaceAlloc(static_cast<uint32_t>(entry.size() + 1), true);
        if (uint8_t* p = host::HostPtr(text)) {
          std::memcpy(p, entry.c_str(), entry.size() + 1);
          host::SendMessageA(control, host::CB_ADDSTRING, 0, static_cast<host::LPARAM>(text));
          host::SpaceFree(text);
        }
        c = end + 1;
      }
      host::SendMessageA(control, host::CB_SETCURSEL, 0, 0);
      host::SendMessageA(control, host::CB_SETCURSEL, static_cast<host::WPARAM>(Ask(kDialogCurrentValue, id)), 0);
      return 0;
    }
    case Kind::kListBox: {
      // The box is owner-drawn and asks for drawing item by item, so it needs one item; what it
      // shows comes from the callback.
      host::Addr32 empty = host::SpaceAlloc(1, true);
      host::SendMessageA(control, host::LB_ADDSTRING, 0, static_cast<host::LPARAM>(empty));
      host::SpaceFree(empty);
      return 0;
    }
    case Kind::kEdit: {
      // For an edit field the initial data is a number, the most characters it accepts, and not a
      // text as for a combo box.
      host::SendMessageA(control, host::EM_LIMITTEXT, static_cast<host::WPARAM>(Ask(kDialogInitialData, id)), 0);
      const char* text = reinterpret_cast<const char*>(Ask(kDialogCurrentValue, id));
      host::SetWindowTextA(control, text ? text : "");
      return 1;
    }
    default:
      return 0;
  }
}

void DialogBuilder::SetValue(int id, intptr_t value) {
  if (id >= nextControlId_ || !dialogWindow_) return;
  host::HWND control = host::GetDlgItem(dialogWindow_, id);
  switch (KindOf(control)) {
    case Kind::kCheckBox:
    case Kind::kRadio:
      host::SendMessageA(control, host::BM_SETCHECK, value ? host::BST_CHECKED : 0, 0);
      break;
    case Kind::kOwnerDraw:
      // An owner-drawn button has no value of its own: the callback stores it first and then
      // draws, or the old state would be drawn.
      Callback(kDialogValueChanged, id, value);
      Callback(kDialogDrawControl, id, static_cast<intptr_t>(dialogWindow_));
      break;
    case Kind::kComboBox:
      host::SendMessageA(control, host::CB_SETCURSEL, static_cast<host::WPARAM>(value), 0);
      break;
    case Kind::kEdit:
      // For an edit field the value is a pointer to the text, and 0 empties it.
      host::SetWindowTextA(control, value ? reinterpret_cast<const char*>(value) : "");
      break;
    default:
      break;
  }
}

// The meaning depends on the kind: 0 or 1 for check and radio buttons, the callback's own value
// for an owner-drawn one, the selected index for a combo box (-1 for none), a text pointer for an
// edit field.
intptr_t DialogBuilder::GetValue(int id) {
  if (id >= nextControlId_ || !dialogWindow_) return 0;
  host::HWND control = host::GetDlgItem(dialogWindow_, id);
  switch (KindOf(control)) {
    case Kind::kCheckBox:
    case Kind::kRadio:
      return (host::SendMessageA(control, host::BM_GETCHECK, 0, 0) & host::BST_CHECKED) ? 1 : 0;
    case Kind::kOwnerDraw:
      return Ask(kDialogCurrentValue, id);
    case Kind::kComboBox:
      return host::SendMessageA(control, host::CB_GETCURSEL, 0, 0);
    case Kind::kEdit: {
      // One buffer serves the edit fields of the builders, so the next such reading overwrites the
      // text; copy it to keep it.
      char* buffer = G().editValue;
      host::GetWindowTextA(control, buffer, static_cast<int>(sizeof G().editValue));
      buffer[kDialogEditValueMax] = 0;
      return reinterpret_cast<intptr_t>(buffer);
    }
    default:
      return 0;
  }
}

void DialogBuilder::RedrawOwnerDrawn() {
  // The window is tested on each round because a callback may clear it through SetDialogWindow.
  for (int id = kFirstDialogControlId; id < nextControlId_ && dialogWindow_; ++id) {
    Kind kind = KindOf(host::GetDlgItem(dialogWindow_, id));
    if (kind == Kind::kListBox || kind == Kind::kOwnerDraw)
      Callback(kDialogDrawControl, id, static_cast<intptr_t>(dialogWindow_));
  }
}

void DialogBuilder::Command(int id, int notification) {
  if (id >= nextControlId_ || !dialogWindow_) return;
  host::HWND control = host::GetDlgItem(dialogWindow_, id);
  switch (KindOf(control)) {
    case Kind::kCheckBox: {
      // BS_CHECKBOX does not change its mark when clicked, so the new state is worked out and set
      // here before it is reported.
      intptr_t state = GetValue(id) ? 0 : 1;
      SetValue(id, state);
      Callback(kDialogValueChanged, id, state);
      break;
    }
    case Kind::kRadio:
      // An auto radio button has already checked itself and cleared the rest of its group; only
      // the chosen one is reported.
      Callback(kDialogValueChanged, id, 1);
      break;
    case Kind::kOwnerDraw:
      // SetValue does the reporting and the drawing here, so there is no callback of its own; a
      // value other than 0 turns to 0.
      SetValue(id, GetValue(id) ? 0 : 1);
      break;
    case Kind::kComboBox:
      // The notification code is not looked at, so the callback must accept the same index more
      // than once.
      Callback(kDialogValueChanged, id, host::SendMessageA(control, host::CB_GETCURSEL, 0, 0));
      break;
    case Kind::kPushButton:
      Callback(kDialogAction, id, static_cast<intptr_t>(dialogWindow_));
      break;
    case Kind::kListBox:
      // The list box works like a button. Moving the focus away at once lets the next click bring
      // another LBN_SETFOCUS.
      if (host::GetFocus() == control) host::SetFocus(dialogWindow_);
      if (notification == host::LBN_SETFOCUS) Callback(kDialogAction, id, static_cast<intptr_t>(dialogWindow_));
      break;
    case Kind::kEdit:
      if (notification == host::EN_CHANGE) Callback(kDialogValueChanged, id, GetValue(id));
      // Typing leaves before the redraw below, so owner-drawn controls are not drawn again for
      // each character.
      return;
    default:
      return;
  }
  // The callback may have changed what the drawn controls show, so they are drawn after the kinds
  // that did not return above.
  RedrawOwnerDrawn();
}

uint16_t DialogBuilder::FindGroupStart(int id) {
  // Goes down to the nearest control with WS_GROUP, as WithGroup set it: if ids n and n + 3 start
  // groups, n + 2 gives n. The answer one below the first id means that none was found.
  for (; id >= kFirstDialogControlId; --id) {
    host::HWND control = dialogWindow_ ? host::GetDlgItem(dialogWindow_, id) : 0;
    if (control && (static_cast<uint32_t>(host::GetWindowLongA(control, host::GWL_STYLE)) & host::WS_GROUP))
      return static_cast<uint16_t>(id);
  }
  return kFirstDialogControlId - 1;
}

// ---- The dialog procedure.

host::LRESULT DialogBuilder::DialogProc(host::HWND dialog, host::UINT message, host::WPARAM wParam,
                                        host::LPARAM lParam) {
  if (message == host::WM_INITDIALOG && !Measured()) {
    host::HDC dc = host::GetDC(dialog);
    // The dialog's own font must be selected before measuring, and the old one goes back before
    // the context is released.
    host::HGDIOBJ old = host::SelectObject(dc, static_cast<host::HGDIOBJ>(host::SendMessageA(dialog, host::WM_GETFONT, 0, 0)));
    host::SIZE extent{};
    host::GetTextExtentPoint32(dc, host::kDialogBaseUnitSample.data(), static_cast<int>(host::kDialogBaseUnitSample.size()),
                               &extent);
    host::TEXTMETRIC metrics{};
    host::GetTextMetrics(dc, &metrics);
    host::SelectObject(dc, old);
    host::ReleaseDC(dialog, dc);
    // The average width, rounded: an extent of 345 gives 345 / 26 = 13 and (13 + 1) / 2 = 7, one
    // of 312 gives 12 and then 6.
    G().baseX = (extent.cx / 26 + 1) / 2;
    G().baseY = metrics.tmHeight;
    return 0;
  }
  if (message == host::WM_INITDIALOG) {
    std::shared_ptr<DialogBuilder> builder = host::Objects().Get<DialogBuilder>(static_cast<host::ObjectHandle>(lParam));
    if (!builder) return 1;
    // Stored before the controls are filled, because later messages find the builder only through
    // this slot.
    host::SetWindowObject(dialog, host::DWL_USER, builder->handle_);
    builder->SetDialogWindow(dialog);
    // A child dialog stays out of the open list, so IsDialogMessageAny does not offer it messages
    // directly.
    if (!(static_cast<uint32_t>(host::GetWindowLongA(dialog, host::GWL_STYLE)) & host::WS_CHILD)) {
      builder->nextOpen_ = G().openHead;
      G().openHead = builder.get();
    }
    // Comes before the first value is asked for, so the owner can get its data ready.
    builder->Callback(kDialogActivated, 0, static_cast<intptr_t>(dialog));
    bool focused = false;
    for (int id = kFirstDialogControlId; id < builder->nextControlId_; ++id) {
      // InitControl stands first in the test so that it also runs for the controls after the
      // focused one.
      if (!builder->InitControl(id) || focused) continue;
      host::HWND control = host::GetDlgItem(dialog, id);
      // The dialog itself is still hidden here: the control's own style says
      // whether it is shown.
      bool visible = control && (static_cast<uint32_t>(host::GetWindowLongA(control, host::GWL_STYLE)) & host::WS_VISIBLE);
      if (visible && host::IsWindowEnabled(control)) {
        host::SetFocus(control);
        // Selects the whole text. Posted, so it is handled after the focus change and the rest of
        // this set-up.
        host::PostMessageA(control, host::EM_SETSEL, 0, -1);
        builder->initialFocus_ = control;
        focused = true;
      }
    }
    // 0 tells the dialog manager that the focus is already set; 1 lets it choose the first tab
    // stop.
    return focused ? 0 : 1;
  }
  // Held until this function returns, so a callback that closes the dialog does not destroy the
  // builder under the running method. The measuring dialog, and messages before WM_INITDIALOG,
  // find no builder.
  std::shared_ptr<DialogBuilder> builder = host::DialogObject<DialogBuilder>(dialog);
  if (!builder) return 0;
  switch (message) {
    case host::WM_COMMAND:
      // Escape and a cancel button arrive with this id and take the same way out as the close box;
      // Command never sees it.
      if (host::LOWORD(wParam) == host::IDCANCEL)
        host::SendMessageA(dialog, host::WM_CLOSE, 0, 0);
      else
        builder->Command(host::LOWORD(wParam), host::HIWORD(wParam));
      return 0;
    case host::WM_NOTIFY: {
      const uint8_t* header = host::HostPtr(static_cast<host::Addr32>(lParam));
      // The header must lie wholly in the address space before its code is read. PSN_SETACTIVE
      // comes when a property sheet shows the page, so the callback may get kDialogActivated more
      // than once.
      if (header && host::InSpace(static_cast<host::Addr32>(lParam), sizeof(host::NMHDR))) {
        int32_t code = 0;
        std::memcpy(&code, header + offsetof(host::NMHDR, code), sizeof code);
        if (code == kPsnSetActive) builder->Callback(kDialogActivated, 0, static_cast<intptr_t>(dialog));
      }
      return 0;
    }
    case host::WM_DRAWITEM:
      // For WM_DRAWITEM wParam is the control's id, and 1 says that it has been drawn.
      builder->Callback(kDialogDrawControl, static_cast<int>(wParam), static_cast<intptr_t>(dialog));
      return 1;
    case host::WM_MOUSEACTIVATE:
    case host::WM_LBUTTONUP:
      CancelPopupList();
      return 0;
    case host::WM_CLOSE:
      // Sends WM_DESTROY to this procedure before it returns, and that message drops the builder
      // from the table.
      host::DestroyWindow(dialog);
      return 1;
    case host::WM_DESTROY:
      DeleteDialogBuilder(builder.get());
      return 0;
    default:
      return 0;
  }
}

// ---- Open builders.

DialogBuilder* FirstOpenBuilder() { return G().openHead; }

bool IsDialogMessageAny(host::MSG* message) {
  // The windows are copied first because a message may close a dialog and unlink its builder
  // during the walk; IsWindow then skips those that are gone. True means that a dialog took the
  // message and the caller must not dispatch it again.
  std::vector<host::HWND> windows;
  for (DialogBuilder* b = G().openHead; b; b = b->nextOpen_) windows.push_back(b->dialogWindow_);
  for (host::HWND window : windows) {
    if (window && host::IsWindow(window) && host::IsDialogMessageA(window, message)) return true;
  }
  return false;
}

host::HWND FindOpenBuilderWindow(bool (*match)(void* owner, void* key), void* key) {
  // The newest dialog is tried first. The list is walked live, so the match function must not
  // close a dialog.
  for (DialogBuilder* b = G().openHead; b; b = b->nextOpen_) {
    if (match && match(b->owner_, key)) return b->dialogWindow_;
  }
  return 0;
}

}  // namespace orvandel
