// Native dialogs assembled at run time: a dialog template written control
// by control into a block in memory and shown as a modeless dialog (or as a
// page of a property sheet).  The builder knows nothing of the data behind
// its controls: every value it shows or changes goes through one callback
// with a small set of codes (DialogCallbackCode), supplied by whoever owns
// the dialog.
//
// Sizes and positions are given in pixels and written in dialog units of the
// dialog font ("Arial" 8): horizontal = pixels * 4 / base x, vertical =
// pixels * 9 / base y, both truncating.  The base units are measured once
// per run, by a hidden dialog the first builder makes.
//
// Bounds: the template block holds 32,768 bytes; a control that would not
// fit is not added (the Add call answers 0 and a debug trace says so).
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/object_table.h"
#include "host/types.h"
#include "host/user/dialog_manager.h"
#include "host/user/structs.h"

namespace orvandel {

// The codes of a builder's callback (code, owner, control id, extra).
enum DialogCallbackCode : int {
  kDialogInitialData = 0,   // combo box: choice text (entries ended by '\n'); edit field: max length
  kDialogCurrentValue = 1,  // check/radio: state; combo: selection; edit: text; owner-draw: value
  kDialogValueChanged = 2,  // extra: the new value (edit fields: a pointer to the text)
  kDialogDrawControl = 3,   // extra: the dialog window
  kDialogDestroyed = 4,
  kDialogAction = 5,        // push button pressed, list box clicked; extra: the dialog window
  kDialogDoubleClick = 6,
  kDialogActivated = 7,     // initialised, or its sheet page became active; id 0
};

using DialogCallback = intptr_t (*)(int code, void* owner, int controlId, intptr_t extra);

// The dialog template block and the first control id.
inline constexpr size_t kDialogTemplateBytes = 32768;
inline constexpr uint16_t kFirstDialogControlId = 100;
// The hidden button put before a list box that would be the first tab stop.
inline constexpr uint16_t kHiddenFirstButtonId = 9999;
// The answer of AddGroupBox (a group box takes no id).
inline constexpr uint16_t kNoDialogControlId = 0xFFFF;
// The longest dialog title kept.
inline constexpr size_t kDialogTitleMax = 79;
// GetValue of an edit field answers at most this many characters.
inline constexpr size_t kDialogEditValueMax = 79;

// The abstract dialog: every operation does nothing and answers 0 here.
class DialogInterface {
 public:
  virtual uint16_t AddButton(uint32_t style, int x, int y, int w, int h, const char* text);
  virtual uint16_t AddCheckBox(uint32_t style, int x, int y, const char* text);
  virtual uint16_t AddOwnerDrawButton(uint32_t style, int x, int y, int w, int h);
  virtual uint16_t AddComboBox(uint32_t style, int x, int y, int w);
  virtual uint16_t AddGroupBox(uint32_t style, int x, int y, int w, int h);
  virtual uint16_t AddListBox(uint32_t style, int x, int y, int w, int h);
  virtual uint16_t AddStaticText(uint32_t style, int x, int y, int w, int h, const char* text);
  virtual uint16_t AddEditField(uint32_t style, int x, int y, int w);
  virtual DialogInterface* SetOwner(void* owner);
  virtual DialogInterface* SetCallback(DialogCallback callback);
  virtual host::HWND Show();
  virtual void Close();
  virtual int InitControl(int id);
  virtual void SetValue(int id, intptr_t value);
  virtual intptr_t GetValue(int id);
  virtual void Command(int id, int notification);
  virtual uint16_t FindGroupStart(int id);
  virtual const uint8_t* GetTemplate();
  virtual DialogCallback GetCallback();
  virtual void* GetOwner();
  virtual DialogInterface* SetDialogWindow(host::HWND window);
  virtual uint16_t ControlCount();
  virtual ~DialogInterface();
};

class DialogBuilder final : public DialogInterface {
 public:
  DialogBuilder(int x, int y, int w, int h, const char* title);
  ~DialogBuilder() override;

  uint16_t AddButton(uint32_t style, int x, int y, int w, int h, const char* text) override;
  uint16_t AddCheckBox(uint32_t style, int x, int y, const char* text) override;
  uint16_t AddOwnerDrawButton(uint32_t style, int x, int y, int w, int h) override;
  uint16_t AddComboBox(uint32_t style, int x, int y, int w) override;
  uint16_t AddGroupBox(uint32_t style, int x, int y, int w, int h) override;
  uint16_t AddListBox(uint32_t style, int x, int y, int w, int h) override;
  uint16_t AddStaticText(uint32_t style, int x, int y, int w, int h, const char* text) override;
  uint16_t AddEditField(uint32_t style, int x, int y, int w) override;
  DialogInterface* SetOwner(void* owner) override;
  DialogInterface* SetCallback(DialogCallback callback) override;
  host::HWND Show() override;
  void Close() override;
  int InitControl(int id) override;
  void SetValue(int id, intptr_t value) override;
  intptr_t GetValue(int id) override;
  void Command(int id, int notification) override;
  uint16_t FindGroupStart(int id) override;
  const uint8_t* GetTemplate() override;
  DialogCallback GetCallback() override;
  void* GetOwner() override;
  DialogInterface* SetDialogWindow(host::HWND window) override;
  uint16_t ControlCount() override;

  // The bytes written so far.
  size_t TemplateSize() const { return static_cast<size_t>(writePointer_ - templateStart_); }
  host::HWND DialogWindow() const { return dialogWindow_; }
  // The handle that names this builder in a 32-bit field (the creation
  // parameter, a dialog's DWL_USER).
  host::ObjectHandle Handle() const { return handle_; }
  // The dialog procedure of builder dialogs.
  static host::LRESULT DialogProc(host::HWND dialog, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);

 private:
  friend DialogBuilder* CreateDialogBuilder(int, int, int, int, const char*);
  friend void DeleteDialogBuilder(DialogBuilder*);
  friend host::HWND FindOpenBuilderWindow(bool (*)(void*, void*), void*);
  friend bool IsDialogMessageAny(host::MSG*);

  // Appends one control; 0 (nothing written) when it would not fit.
  bool AppendControl(uint32_t style, int x, int y, int w, int h, uint16_t atom, const char* text, uint16_t id);
  uint16_t TakeId();
  void Callback(int code, int id, intptr_t extra);
  intptr_t Ask(int code, int id);
  void RedrawOwnerDrawn();

  uint8_t* templateStart_;            // +4: the 32,768-byte block
  uint8_t* writePointer_;             // +8
  void* owner_ = nullptr;             // +12
  DialogCallback callback_ = nullptr; // +16
  host::DLGPROC dialogProc_;          // +20
  DialogBuilder* nextOpen_ = nullptr; // +24
  host::HWND dialogWindow_ = 0;       // +28
  uint16_t nextControlId_ = kFirstDialogControlId;  // +32
  uint16_t focusableCount_ = 0;       // +34
  host::ObjectHandle handle_ = 0;
  host::HWND initialFocus_ = 0;       // the control given the focus at initialisation
  bool deleting_ = false;
};

// Makes a builder for a dialog at x, y (written as they are) of w x h pixels
// with the title (blanks at both ends dropped, at most 79 characters).
// The first builder of a run measures the dialog base units.
DialogBuilder* CreateDialogBuilder(int x, int y, int w, int h, const char* title);
// Deletes a builder (enables the frame window, code 4, unlinks it).
void DeleteDialogBuilder(DialogBuilder* builder);
// The builder named by a handle (a dialog's DWL_USER), or null.
DialogBuilder* BuilderFromHandle(host::ObjectHandle handle);
// The builder of a builder dialog, or null.
DialogBuilder* BuilderOfDialog(host::HWND dialog);

// Offers a queued message to every open builder dialog; true when one took it.
bool IsDialogMessageAny(host::MSG* message);
// The dialog window of the first open builder whose owner satisfies
// match(owner, key); null when none.
host::HWND FindOpenBuilderWindow(bool (*match)(void* owner, void* key), void* key);
// The open (top-level) builders, newest first.
DialogBuilder* FirstOpenBuilder();

// The dialog base units (0, 0 until measured) and the conversions.
struct BuilderBaseUnits {
  int x = 0;
  int y = 0;
};
BuilderBaseUnits DialogBuilderBaseUnits();
int PixelsToDialogUnitsX(int pixels);
int PixelsToDialogUnitsY(int pixels);

// Tests.
void SetDialogBuilderBaseUnitsForTesting(int x, int y);
void ResetDialogBuilderForTesting();

}  // namespace orvandel
