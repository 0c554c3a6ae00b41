/*
 * Builds tabbed sheets from dialog builders and runs their pages. CreatePropertySheet gives the
 * object table the lasting reference and links the sheet into a list of raw pointers; AddPage
 * fills the page array that the header points at; showing hands that header to PropertySheetA.
 * From then on PageDialogProc finds builder and sheet through the handles in the page's record.
 * The first page destroyed deletes the sheet, whose destructor deletes the builders and takes it
 * off the list.
 */
#include "platform/property_sheets.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "host/mem/address_space.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/frame_window.h"
#include "platform/popup_choice.h"
#include "platform/program_identity.h"

namespace orvandel {

// ---- The abstract sheet: nothing done, 0 answered.

int PropertySheetBase::AddPage(DialogBuilder*) { return 0; }
PropertySheetBase* PropertySheetBase::SetOwner(host::HWND) { return nullptr; }
host::HWND PropertySheetBase::ShowModeless(int) { return 0; }
host::LRESULT PropertySheetBase::ShowModal(int) { return 0; }
PropertySheetBase::~PropertySheetBase() = default;

namespace {

struct SheetGlobals {
  PropertySheet* openHead = nullptr;
};

// Never destroyed, like the builders' globals: a sheet's pages may close at
// exit after the program's statics are gone.
SheetGlobals& Sheets() {
  static SheetGlobals* globals = new SheetGlobals;
  return *globals;
}

// An address outside the 32-bit space gives 0; memcpy spares any demand on its alignment.
uint32_t NotifyCode(host::LPARAM lParam) {
  auto at = static_cast<host::Addr32>(lParam);
  if (!host::InSpace(at, sizeof(host::NMHDR))) return 0;
  uint32_t code = 0;
  std::memcpy(&code, host::HostPtr(at) + offsetof(host::NMHDR, code), sizeof code);
  return code;
}

// The page builder's callback, as the builder itself would call it.
void PageCallback(DialogBuilder* builder, int code, int id, intptr_t extra) {
  if (DialogCallback callback = builder->GetCallback()) callback(code, builder->GetOwner(), id, extra);
}

}  // namespace

// ---- Page records.

uint32_t SheetPageRef::Get(uint32_t offset) const {
  // The check runs from the record's start to the end of the field: Builder() at offset 40 needs
  // 44 bytes in the space.
  if (!host::InSpace(at_, offset + 4)) return 0;
  uint32_t v = 0;
  std::memcpy(&v, host::HostPtr(at_) + offset, 4);
  return v;
}

// AddPage stamps 48 in dwSize, so a plain 40-byte page, which has no handles behind it, fails
// here.
bool SheetPageRef::Valid() const { return host::InSpace(at_, kSheetPageRecordSize) && Size() == kSheetPageRecordSize; }

// ---- Construction and destruction.

PropertySheet::PropertySheet(const char* title) : pageProc_(&PropertySheet::PageDialogProc) {
  // With a 45-character title strncpy fills 39 bytes and writes no terminator, so the last of the
  // 40 bytes is set by hand.
  std::strncpy(title_, title ? title : "", kSheetTitleMax);
  title_[kSheetTitleMax] = 0;
  header_.dwSize = host::kPropSheetHeaderSize32;
  header_.dwFlags = kSheetHeaderFlags;
  header_.hwndParent = FrameWindow();
  header_.hInstance = ProgramInstance();
  header_.hIcon = 0;
  // The header points into this object (title_ and pages_), so a sheet must stay at its address
  // and not be copied.
  header_.pszCaption = title_;
  header_.nPages = 0;
  header_.nStartPage = 0;
  header_.ppsp = pages_;
  header_.pfnCallback = nullptr;
}

PropertySheet::~PropertySheet() {
  // The builders go first, so the sheet is still on the open list while they report their closing.
  for (int i = 0; i < PageCount(); ++i) DeleteDialogBuilder(Page(i));
  // Walking by the address of each link unlinks the head and a middle sheet alike; a sheet that
  // was not put on the list matches nothing.
  for (PropertySheet** link = &Sheets().openHead; *link; link = &(*link)->nextOpen_) {
    if (*link == this) {
      *link = nextOpen_;
      break;
    }
  }
}

PropertySheet* CreatePropertySheet(const char* title) {
  auto sheet = std::make_shared<PropertySheet>(title);
  sheet->handle_ = host::Objects().Add(sheet);
  // A sheet without a handle is destroyed on return and does not reach the list.
  if (!sheet->handle_) return nullptr;
  sheet->nextOpen_ = Sheets().openHead;
  Sheets().openHead = sheet.get();
  return sheet.get();
}

void DeletePropertySheet(PropertySheet* sheet) {
  // Null is accepted because PageDialogProc passes on whatever its handle lookup gave.
  if (!sheet || sheet->deleting_) return;
  sheet->deleting_ = true;
  // The table holds the sheet; dropping it there runs the destructor (at
  // once, or when a running call lets go of it).
  host::Objects().Remove<PropertySheet>(sheet->handle_);
}

PropertySheet* FirstOpenSheet() { return Sheets().openHead; }

// Sheets without a recorded window hold 0, so a 0 argument must not match them.
PropertySheet* SheetOfWindow(host::HWND window) {
  for (PropertySheet* s = Sheets().openHead; s; s = s->nextOpen_)
    if (window && s->sheetWindow_ == window) return s;
  return nullptr;
}

// ---- Pages and showing.

DialogBuilder* PropertySheet::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return BuilderFromHandle(pages_[index].builder);
}

int PropertySheet::AddPage(DialogBuilder* page) {
  // A null page or a 21st one leaves the count as it was; a page taken gives the new count, 1 for
  // the first.
  if (!page || PageCount() >= kSheetPagesMax) return PageCount();
  SheetPageRecord& r = pages_[PageCount()];
  r = SheetPageRecord{};
  // The full 48 bytes, not the platform's 40, so that the two handles behind the page travel with
  // its copy.
  r.page.dwSize = kSheetPageRecordSize;
  r.page.dwFlags = host::PSP_DLGINDIRECT;
  r.page.hInstance = ProgramInstance();
  // The template stays in the builder's memory, so the builder must live until its page dialog has
  // been created.
  r.page.pszTemplate = host::ToAddr32(page->GetTemplate());
  r.page.hIcon = 0;
  r.page.pszTitle = 0;  // the tab shows the template's title
  r.page.pfnDlgProc = host::WndProcValue(pageProc_);
  r.page.lParam = static_cast<host::LPARAM>(page->Handle());
  r.page.pfnCallback = 0;
  r.page.pcRefParent = 0;
  r.builder = page->Handle();
  r.sheet = handle_;
  return static_cast<int>(++header_.nPages);
}

PropertySheetBase* PropertySheet::SetOwner(host::HWND window) {
  // Replaces the frame window set at construction; it has to be done before the sheet is shown.
  header_.hwndParent = window;
  return this;
}

host::LRESULT PropertySheet::Show(uint32_t flags, int startPage) {
  // The sheet may be deleted while it runs (a modal sheet's pages are
  // destroyed before PropertySheetA returns): hold it till the end.
  std::shared_ptr<PropertySheet> self = host::Objects().Get<PropertySheet>(handle_);
  header_.dwFlags = flags;
  header_.nStartPage = static_cast<uint16_t>(startPage);
  return host::PropertySheetA(&header_);
}

host::HWND PropertySheet::ShowModeless(int startPage) {
  // Show lets go of its own hold when it returns, yet sheetWindow_ is written after that, so the
  // sheet is held here too.
  std::shared_ptr<PropertySheet> self = host::Objects().Get<PropertySheet>(handle_);
  host::LRESULT r = Show(kSheetHeaderFlags | host::PSH_MODELESS, startPage);
  // Both failure answers, 0 and -1, are kept as 0, the value the list functions take for no
  // window.
  sheetWindow_ = (r == 0 || r == -1) ? 0 : static_cast<host::HWND>(r);
  return sheetWindow_;
}

// Records no window, so SheetOfWindow and CloseAllSheets do not reach a modal sheet.
host::LRESULT PropertySheet::ShowModal(int startPage) { return Show(kSheetHeaderFlags, startPage); }

// ---- The page dialog procedure.

host::LRESULT PropertySheet::PageDialogProc(host::HWND page, host::UINT message, host::WPARAM wParam,
                                           host::LPARAM lParam) {
  if (message == host::WM_INITDIALOG) {
    // Later messages find the builder and the sheet through this value, so it is stored before any
    // callback runs.
    host::SetWindowLongA(page, host::DWL_USER, static_cast<host::LONG>(lParam));
    SheetPageRef record(static_cast<host::Addr32>(lParam));
    std::shared_ptr<DialogBuilder> builder =
        record.Valid() ? host::Objects().Get<DialogBuilder>(record.Builder()) : nullptr;
    if (!builder) return 1;
    builder->SetDialogWindow(page);
    // The same code comes again with each PSN_SETACTIVE, so a callback must bear being activated
    // repeatedly. This first time the controls are not yet initialised.
    PageCallback(builder.get(), kDialogActivated, 0, static_cast<intptr_t>(page));
    int count = builder->ControlCount();
    for (int id = kFirstDialogControlId; id < kFirstDialogControlId + count; ++id) builder->InitControl(id);
    // OK reads Close and Cancel is disabled: every change is made at once.
    host::PostMessageA(host::GetParent(page), host::PSM_CANCELTOCLOSE, 0, 0);
    return 1;
  }
  SheetPageRef record(static_cast<host::Addr32>(host::GetWindowLongA(page, host::DWL_USER)));
  if (!record.Valid()) return 0;
  if (message == host::WM_DESTROY) {
    // The first page of a sheet to go deletes the sheet; its other pages
    // find it closing (or gone) and leave it alone.  The closing mark is
    // the sheet's own, so that closing one sheet never keeps another alive.
    DeletePropertySheet(host::Objects().Get<PropertySheet>(record.Sheet()).get());
    return 0;
  }
  // This reference keeps the builder alive through its own callback, even when the command closes
  // the sheet.
  std::shared_ptr<DialogBuilder> builder = host::Objects().Get<DialogBuilder>(record.Builder());
  if (!builder) return 0;
  switch (message) {
    case host::WM_COMMAND:
      builder->Command(host::LOWORD(wParam), host::HIWORD(wParam));
      return 1;
    case host::WM_NOTIFY:
      if (NotifyCode(lParam) == host::PSN_SETACTIVE) {
        PageCallback(builder.get(), kDialogActivated, 0, static_cast<intptr_t>(page));
        return 1;
      }
      return 0;
    case host::WM_DRAWITEM:
      PageCallback(builder.get(), kDialogDrawControl, static_cast<int>(wParam), static_cast<intptr_t>(page));
      return 1;
    case host::WM_MOUSEACTIVATE:
    case host::WM_LBUTTONUP:
      // A click on the page puts away an open popup list; 0 leaves the click itself to the default
      // handling.
      CancelPopupList();
      return 0;
    case host::WM_CLOSE:
      host::DestroyWindow(page);
      return 1;
    default:
      return 0;
  }
}

// ---- Open sheets.

host::HWND FindOpenSheetWindow(bool (*match)(void* owner, void* key), void* key) {
  for (PropertySheet* s = Sheets().openHead; s; s = s->nextOpen_) {
    DialogBuilder* first = s->Page(0);
    // Page 0 alone speaks for the sheet. The search stops at the first match, even if that sheet
    // has no window and the answer is 0.
    if (match && first && match(first->GetOwner(), key)) return s->sheetWindow_;
  }
  return 0;
}

void CloseAllSheets() {
  // Gathered first, because destroying a window deletes its sheet and changes the list being
  // walked.
  std::vector<host::HWND> windows;
  for (PropertySheet* s = Sheets().openHead; s; s = s->nextOpen_) windows.push_back(s->sheetWindow_);
  for (host::HWND w : windows) {
    if (!w || !host::IsWindow(w)) continue;
    host::ShowWindow(w, host::SW_MINIMIZE);
    host::DestroyWindow(w);
  }
}

bool RouteSheetMessage(host::MSG* message) {
  for (PropertySheet* s = Sheets().openHead; s;) {
    // Taken now, since DeletePropertySheet below may free s.
    PropertySheet* next = s->nextOpen_;
    host::HWND w = s->sheetWindow_;
    if (w && host::IsWindow(w)) {
      if (host::SendMessageA(w, host::PSM_GETCURRENTPAGEHWND, 0, 0) != 0) {
        if (message && host::PropSheetIsDialogMessage(w, message)) return true;
      } else {
        // OK or Cancel of a modeless sheet: it goes now.
        if (host::HWND frame = FrameWindow()) host::EnableWindow(frame, 1);
        host::DestroyWindow(w);
        // The list has changed under the walk, so it ends here; a second finished sheet waits for
        // the next message.
        return false;
      }
    } else {
      // A sheet not yet shown has window 0 and is deleted too, so the main loop must not run
      // between CreatePropertySheet and ShowModeless.
      DeletePropertySheet(s);
    }
    s = next;
  }
  return false;
}

void ResetPropertySheetsForTesting() {
  std::vector<PropertySheet*> open;
  for (PropertySheet* s = Sheets().openHead; s; s = s->nextOpen_) open.push_back(s);
  for (PropertySheet* s : open) {
    if (s->sheetWindow_ && host::IsWindow(s->sheetWindow_)) host::DestroyWindow(s->sheetWindow_);
  }
  // Sheets may have gone with their windows, so the old pointers are dropped and the list is read
  // afresh for those left.
  open.clear();
  for (PropertySheet* s = Sheets().openHead; s; s = s->nextOpen_) open.push_back(s);
  for (PropertySheet* s : open) DeletePropertySheet(s);
  Sheets() = SheetGlobals{};
}

}  // namespace orvandel
