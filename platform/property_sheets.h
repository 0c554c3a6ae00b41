// Tabbed property sheets whose pages are dialog builders: each page is a
// builder's in-memory template, run by the sheet's page dialog procedure
// through the same callback codes as a builder dialog (DialogCallbackCode).
//
// A sheet lives from CreatePropertySheet until the first of its page
// dialogs is destroyed (or until RouteSheetMessage finds its window gone);
// deleting it deletes every page builder, each of which reports code 4.
// Sheets shown modeless are kept on a list that the main loop offers its
// messages to (RouteSheetMessage); OK or Cancel of such a sheet leaves it
// without a current page, and the next loop message destroys it.
//
// Bounds: at most 20 pages (AddPage ignores more) and a title of at most 39
// characters (longer titles are cut).
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/object_table.h"
#include "host/types.h"
#include "host/user/property_sheet.h"
#include "host/user/structs.h"
#include "platform/dialog_builder.h"

namespace orvandel {

inline constexpr int kSheetPagesMax = 20;
inline constexpr size_t kSheetTitleMax = 39;
inline constexpr uint32_t kSheetPageRecordSize = 48;
// The header flags: page records given, no Apply button.
inline constexpr uint32_t kSheetHeaderFlags = host::PSH_PROPSHEETPAGE | host::PSH_NOAPPLYNOW;

// The abstract sheet: every operation does nothing and answers 0 here.
class PropertySheetBase {
 public:
  virtual int AddPage(DialogBuilder* page);
  virtual PropertySheetBase* SetOwner(host::HWND window);
  virtual host::HWND ShowModeless(int startPage);
  virtual host::LRESULT ShowModal(int startPage);
  virtual ~PropertySheetBase();
};

// One page record: the platform's 40-byte page followed by the page
// builder and the sheet, both as object handles.
struct SheetPageRecord {
  host::PROPSHEETPAGEA page;   // +0
  uint32_t builder = 0;        // +40
  uint32_t sheet = 0;          // +44
};
static_assert(sizeof(SheetPageRecord) == kSheetPageRecordSize);

// A page record as the sheet hands it to the page (its copy in the 32-bit
// space, the WM_INITDIALOG lParam, kept in the page's DWL_USER).
class SheetPageRef {
 public:
  explicit SheetPageRef(host::Addr32 at) : at_(at) {}
  bool Valid() const;
  uint32_t Size() const { return Get(kSizeAt); }
  host::ObjectHandle Builder() const { return Get(kBuilderAt); }
  host::ObjectHandle Sheet() const { return Get(kSheetAt); }

 private:
  static constexpr uint32_t kSizeAt = offsetof(SheetPageRecord, page) + offsetof(host::PROPSHEETPAGEA, dwSize);
  static constexpr uint32_t kBuilderAt = offsetof(SheetPageRecord, builder);
  static constexpr uint32_t kSheetAt = offsetof(SheetPageRecord, sheet);
  uint32_t Get(uint32_t offset) const;
  host::Addr32 at_;
};

class PropertySheet final : public PropertySheetBase {
 public:
  explicit PropertySheet(const char* title);
  ~PropertySheet() override;

  int AddPage(DialogBuilder* page) override;
  PropertySheetBase* SetOwner(host::HWND window) override;
  host::HWND ShowModeless(int startPage) override;
  host::LRESULT ShowModal(int startPage) override;

  host::HWND SheetWindow() const { return sheetWindow_; }
  int PageCount() const { return static_cast<int>(header_.nPages); }
  DialogBuilder* Page(int index) const;
  const char* Title() const { return title_; }
  const SheetPageRecord& PageRecord(int index) const { return pages_[index]; }
  const host::PROPSHEETHEADERA& Header() const { return header_; }
  host::ObjectHandle Handle() const { return handle_; }

  // The dialog procedure of every sheet page.
  static host::LRESULT PageDialogProc(host::HWND page, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);

 private:
  friend PropertySheet* CreatePropertySheet(const char*);
  friend void DeletePropertySheet(PropertySheet*);
  friend host::HWND FindOpenSheetWindow(bool (*)(void*, void*), void*);
  friend void CloseAllSheets();
  friend bool RouteSheetMessage(host::MSG*);
  friend PropertySheet* SheetOfWindow(host::HWND);
  friend void ResetPropertySheetsForTesting();

  host::LRESULT Show(uint32_t flags, int startPage);

  host::PROPSHEETHEADERA header_;                 // the 40-byte header
  SheetPageRecord pages_[kSheetPagesMax] = {};    // the page array
  host::DLGPROC pageProc_;                        // the page dialog procedure
  char title_[kSheetTitleMax + 1] = {};           // 40 bytes
  host::HWND sheetWindow_ = 0;                    // set by ShowModeless
  PropertySheet* nextOpen_ = nullptr;             // the open sheets list
  host::ObjectHandle handle_ = 0;
  bool deleting_ = false;                         // the sheet-closing mark
};

// Makes a sheet with the title and no pages, pushed on the open sheets list.
PropertySheet* CreatePropertySheet(const char* title);
// Deletes a sheet: every page builder (code 4 each), off the open list.
void DeletePropertySheet(PropertySheet* sheet);
// The open sheets, newest first.
PropertySheet* FirstOpenSheet();
// The sheet of a sheet window, or null.
PropertySheet* SheetOfWindow(host::HWND window);
// The window of the first open sheet whose first page builder's owner
// satisfies match(owner, key); null when none.
host::HWND FindOpenSheetWindow(bool (*match)(void* owner, void* key), void* key);
// Minimizes and destroys the window of every open sheet.
void CloseAllSheets();
// Offered every message by the main loop before translation: true when an
// open sheet took it.  A sheet left without a current page (its OK or
// Cancel was pressed) is destroyed here, with the frame enabled again.
bool RouteSheetMessage(host::MSG* message);

// Tests.
void ResetPropertySheetsForTesting();

}  // namespace orvandel
