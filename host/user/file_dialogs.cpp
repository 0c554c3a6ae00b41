// The Open and Save dialogs.
#include <cstring>

#include "host/kernel/files.h"
#include "host/user/common_dialog_run.h"
#include "host/user/common_dialogs.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"

namespace host {
namespace {

std::string CurrentFolder() {
  char buffer[4096];
  DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
  // A count of the buffer's size or more means the path did not fit, so it is treated like a
  // failure and the root is used.
  if (n == 0 || n >= sizeof buffer) return "/";
  return std::string(buffer, n);
}

bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  // The invalid value has every bit set, so it must be ruled out before the directory bit is
  // tested.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A text of the request read no further than `limit` bytes.
std::string Bounded(const char* text, size_t limit) {
  // Null gives an empty text. Without a zero in the first `limit` bytes the text is exactly
  // `limit` bytes long, so an unterminated request field is cut there.
  if (!text) return {};
  const void* zero = std::memchr(text, 0, limit);
  return std::string(text, zero ? static_cast<const char*>(zero) - text : limit);
}

// One run of the dialog over the caller's request. Prepare turns the request into starting state,
// Handle answers the dialog's messages, and Ok leads to either another listing, a message or
// Accept, which writes the result back and ends the dialog. Cancelling leaves the request's fields
// as they were.
class FileRun : public cdlg::Run {
 public:
  FileRun(OPENFILENAMEA* request, bool save) : request_(request), save_(save) {}

  // Has to run before the template is built, since the title goes into it, and before the dialog's
  // first message, which shows the filters, name and folder set here.
  void Prepare() {
    kind = save_ ? CommonDialogKind::kSave : CommonDialogKind::kOpen;
    filters_ = ParseFileFilter(request_->lpstrFilter);
    filterIndex_ = EffectiveFilterIndex(request_->nFilterIndex, filters_.size());
    for (size_t i = 0; i < filters_.size(); ++i) {
      if (i > 0) filter += "|";
      filter += filters_[i].description + "|" + filters_[i].pattern;
    }
    title = request_->lpstrTitle ? Bounded(request_->lpstrTitle, 256) : (save_ ? "Save As" : "Open");
    std::string cwd = CurrentFolder();
    folder = cwd;
    std::string initial = Bounded(request_->lpstrFile, request_->nMaxFile);
    std::string initialDir = Bounded(request_->lpstrInitialDir, MAX_PATH);
    // A file name with a slash takes precedence over the initial directory, even when its own
    // folder does not exist; then the current folder stays and the whole text remains as the name.
    if (!initial.empty() && initial.find('/') != std::string::npos) {
      std::string full = JoinDialogPath(cwd, initial);
      std::string parent = DialogPathFolder(full);
      if (FolderExists(parent)) {
        folder = parent;
        // A joined path of "/home/docs/a.txt" leaves "a.txt" for the edit field.
        initial = full.substr(full.rfind('/') + 1);
      }
    } else if (!initialDir.empty()) {
      std::string dir = JoinDialogPath(cwd, initialDir);
      if (FolderExists(dir)) folder = dir;
    }
    // Tested after the folder part is split off, so "*.txt" behind an existing folder still works
    // as a pattern.
    if (initial.find_first_of("*?") != std::string::npos) {
      pattern_ = initial;
    } else {
      name_ = initial;
    }
  }

  LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM) override {
    if (msg == WM_INITDIALOG) {
      for (const FileFilter& f : filters_) {
        // The row chosen later is used as an index into filters_, so the rows are added in that
        // order. The temporary SpaceString lives until the send has returned.
        SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, SpaceString(f.description).lparam());
      }
      if (filterIndex_ > 0) SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(filterIndex_ - 1), 0);
      cdlg::SetItemText(dialog, edt1, pattern_.empty() ? name_ : pattern_);
      if (request_->Flags & OFN_READONLY) CheckDlgButton(dialog, chx1, BST_CHECKED);
      Refill(dialog);
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    switch (id) {
      case IDOK:
        Ok(dialog, cdlg::ItemText(dialog, edt1));
        return TRUE;
      case IDCANCEL:
        // A zero error code is what lets the caller tell a cancel from a failure, as both return
        // FALSE.
        SetCommDlgExtendedError(0);
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      case lst1:
        // A single click only copies the name to the edit field; a double click also acts on it as
        // the OK button would.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
          std::string name = ListText(dialog, lst1);
          if (!name.empty()) cdlg::SetItemText(dialog, edt1, name);
          if (code == LBN_DBLCLK && !name.empty()) Ok(dialog, name);
        }
        return TRUE;
      case lst2:
        if (code == LBN_DBLCLK) {
          std::string entry = ListText(dialog, lst2);
          // Folder rows are shown in brackets: "[docs]" has 6 characters, so substr(1, 4) gives
          // "docs". The size check keeps size - 2 from wrapping.
          if (entry.size() >= 2) {
            folder = JoinDialogPath(folder, entry.substr(1, entry.size() - 2));
            Refill(dialog);
          }
        }
        return TRUE;
      case cmb1:
        if (code == CBN_SELCHANGE) {
          LRESULT sel = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
          // The list row counts from 0 and filterIndex_ from 1. With no selection the answer is
          // negative and the old filter stays.
          if (sel >= 0 && static_cast<size_t>(sel) < filters_.size()) filterIndex_ = static_cast<size_t>(sel) + 1;
          // Dropped so that the newly chosen filter takes effect; Refill prefers a typed pattern.
          pattern_.clear();
          Refill(dialog);
        }
        return TRUE;
      default:
        return FALSE;
    }
  }

 private:
  const FileFilter* ChosenFilter() const {
    // The pointer leads into filters_, which is filled once in Prepare and not changed while the
    // dialog runs.
    return filterIndex_ > 0 && filterIndex_ <= filters_.size() ? &filters_[filterIndex_ - 1] : nullptr;
  }

  std::string ListText(HWND dialog, int id) {
    LRESULT sel = SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
    if (sel < 0) return {};
    // Asks for the length first, so the buffer can be sized with one more byte for the zero. No
    // selection, an error or a text above 4096 gives an empty string.
    LRESULT length = SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (length < 0 || length > 4096) return {};
    SpaceString buffer = SpaceString::Buffer(static_cast<uint32_t>(length) + 1);
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(sel), buffer.lparam());
    return std::string(buffer.data());
  }

  void Refill(HWND dialog) {
    cdlg::SetItemText(dialog, stc1, folder);
    // Declared outside the block below because `use` may point to it until the folder has been
    // listed.
    FileFilter patternFilter;
    const FileFilter* use = ChosenFilter();
    if (!pattern_.empty()) {
      // Builds a description and pattern pair in the request's filter form: "*.c" becomes "*", 0,
      // "*.c", 0, six bytes. The zeros are added as characters because a literal would end at the
      // first one.
      std::string bytes = std::string("*") + '\0' + pattern_ + '\0';
      std::vector<FileFilter> parsed = ParseFileFilterBytes(bytes);
      if (!parsed.empty()) {
        patternFilter = parsed.front();
        use = &patternFilter;
      }
    }
    FolderListing listing = ListFolderForDialog(folder, use);
    SendDlgItemMessageA(dialog, lst1, LB_RESETCONTENT, 0, 0);
    for (const std::string& f : listing.files) {
      SendDlgItemMessageA(dialog, lst1, LB_ADDSTRING, 0, SpaceString(f).lparam());
    }
    SendDlgItemMessageA(dialog, lst2, LB_RESETCONTENT, 0, 0);
    // The root has no parent, so it gets no row for going up.
    if (folder != "/") SendDlgItemMessageA(dialog, lst2, LB_ADDSTRING, 0, SpaceString("[..]").lparam());
    for (const std::string& f : listing.folders) {
      SendDlgItemMessageA(dialog, lst2, LB_ADDSTRING, 0, SpaceString("[" + f + "]").lparam());
    }
  }

  void Ok(HWND dialog, const std::string& text) {
    // The decision is made apart from the dialog; this method only carries it out. Refusing, doing
    // nothing and declining to overwrite all leave the dialog open for another try.
    FileDialogDecision d =
        DecideFileDialogInput(save_, request_->Flags, request_->lpstrDefExt, ChosenFilter(), folder, text);
    switch (d.action) {
      case FileDialogAction::kNothing:
        return;
      case FileDialogAction::kList:
        folder = d.folder;
        pattern_ = d.pattern;
        cdlg::SetItemText(dialog, edt1, pattern_);
        Refill(dialog);
        return;
      case FileDialogAction::kRefuse:
        MessageBoxA(dialog, d.message.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
      case FileDialogAction::kAskOverwrite:
        if (MessageBoxA(dialog, d.message.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
        Accept(dialog, d.path);
        return;
      case FileDialogAction::kAccept:
        Accept(dialog, d.path);
        return;
    }
  }

  void Accept(HWND dialog, const std::string& path) {
    // Stored first: on an error the dialog ends with 0, and the filter index, flags and current
    // directory below stay untouched.
    DWORD error = StoreFileDialogResult(request_, path);
    if (error != 0) {
      SetCommDlgExtendedError(error);
      EndDialog(dialog, 0);
      return;
    }
    if (!filters_.empty()) request_->nFilterIndex = static_cast<DWORD>(filterIndex_);
    // With the check box hidden the user had no say, so the caller's OFN_READONLY bit is left
    // alone.
    if (!(request_->Flags & OFN_HIDEREADONLY)) {
      if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED) {
        request_->Flags |= OFN_READONLY;
      } else {
        request_->Flags &= ~OFN_READONLY;
      }
    }
    // Accepting a file moves the current directory to its folder unless the caller forbids it.
    if (!(request_->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(DialogPathFolder(path).c_str());
    SetCommDlgExtendedError(0);
    EndDialog(dialog, IDOK);
  }

  OPENFILENAMEA* request_;
  bool save_;
  std::vector<FileFilter> filters_;
  // Counts from 1 as nFilterIndex does; 0 means no filter.
  size_t filterIndex_ = 0;
  std::string pattern_;  // a typed pattern in place of the filter
  std::string name_;
};

std::vector<uint8_t> FileTemplate(const FileRun& run, bool save, DWORD flags) {
  cdlg::TemplateBuilder b(run.title, 280, 156);
  b.Static(stc1, "", 6, 4, 268, 9);
  b.Static(-1, "File &name:", 6, 16, 120, 9);
  b.Edit(edt1, "", 6, 26, 120, 12);
  b.List(lst1, 6, 42, 120, 80);
  b.Static(-1, "&Folders:", 134, 16, 90, 9);
  b.List(lst2, 134, 26, 90, 96);
  b.Static(-1, save ? "Save file as &type:" : "List files of &type:", 6, 126, 120, 9);
  b.Combo(cmb1, 6, 136, 120, 60);
  b.Check(chx1, "&Read only", 134, 136, 80, 10);
  // Must directly follow the check box, as it acts on the control added last.
  if (flags & OFN_HIDEREADONLY) b.HideLast();
  b.Button(IDOK, save ? "&Save" : "&Open", 230, 26, 44, 14, true);
  b.Button(IDCANCEL, "Cancel", 230, 44, 44, 14);
  return b.Bytes();
}

bool GoodSize(DWORD size) {
  // Exactly three structure sizes pass. RunFileDialog tests this before it reads any other field
  // of the request.
  return size == kOpenFileNameSize32 || size == kOpenFileNameSize32 + 12 || size == sizeof(OPENFILENAMEA);
}

BOOL RunFileDialog(OPENFILENAMEA* request, bool save) {
  // Cleared at the start so that a code left by an earlier dialog is not taken for this one's.
  SetCommDlgExtendedError(0);
  if (!request) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!GoodSize(request->lStructSize)) {
    SetCommDlgExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // The chosen path is returned in this buffer, so the dialog is not shown without one.
  if (!request->lpstrFile || request->nMaxFile == 0) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  FileRun run(request, save);
  run.Prepare();
  LRESULT result = cdlg::RunModal(run, request->hwndOwner, FileTemplate(run, save, request->Flags));
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request) { return RunFileDialog(request, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* request) { return RunFileDialog(request, true); }

}  // namespace host
