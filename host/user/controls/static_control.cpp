/*
 * Runs the static control, which shows text, an icon, a bitmap, a plain or etched shape, or the
 * parent's own drawing, as the type bits of its style choose. The state is made at WM_NCCREATE,
 * and an icon static then finds its icon from its text at WM_CREATE. Later messages store a new
 * image or font and invalidate, leaving the drawing to Paint. Image setters return the previous
 * handle and destroy nothing, so its cleanup stays with the caller.
 */
#include "host/user/controls/static_control.h"

#include <cstdlib>

#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/resources.h"
#include "host/user/controls/control_common.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

// Both handles can be set at once; the style's type decides which one is painted.
struct StaticState : ControlBase {
  HICON icon = 0;
  HBITMAP bitmap = 0;
};

// The type is a number, not a set of flags, so compare it whole: SS_ICON is 3, which holds the
// bits of SS_CENTER (1) and SS_RIGHT (2).
DWORD TypeOf(DWORD style) { return style & SS_TYPEMASK; }

// An icon named by a static's text: "#n" is resource number n.
HICON IconFromText(HWND hwnd, const std::string& text) {
  if (text.empty()) return 0;
  auto w = wm::Get(hwnd);
  HINSTANCE instance = w ? w->instance : 0;
  if (text[0] == '#') {
    long id = std::strtol(text.c_str() + 1, nullptr, 10);
    // "#101" gives 101, while "#0" and "#abc" give 0 and so no icon. The upper limit matters
    // because the cast to WORD would turn 70000 into 4464, another resource.
    if (id <= 0 || id > 0xFFFF) return 0;
    return LoadIcon(instance, MAKEINTRESOURCE(static_cast<WORD>(id)));
  }
  return LoadIcon(instance, text.c_str());
}

// Icon statics take the icon's size unless told to keep their own.
void FitToIcon(HWND hwnd, HICON icon) {
  // Without an icon the window keeps its size, so a failed load doesn't resize it.
  if (!icon || (StyleOf(hwnd) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE))) return;
  // The size comes from the system metrics, not from the icon itself. The zero position is ignored
  // because of SWP_NOMOVE.
  SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT TextFormat(DWORD style) {
  UINT f = 0;
  switch (TypeOf(style)) {
    case SS_CENTER: f = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: f = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: f = DT_LEFT; break;
    default: f = DT_LEFT | DT_WORDBREAK; break;
  }
  f |= DT_EXPANDTABS;
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so word breaking has to go. SS_CENTER with
  // SS_CENTERIMAGE ends as one line centred both ways.
  if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // Compared as a whole field, since SS_WORDELLIPSIS is made of the bits of the other two.
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f |= DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return f;
}

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<StaticState>(hwnd);
  if (!st) return;
  DWORD style = StyleOf(hwnd);
  DWORD type = TypeOf(style);
  RECT client = ClientRectOf(hwnd);
  // Saved so that the font, colours and background mode set below, or by an owner-drawing parent,
  // are undone at the end.
  int saved = SaveDC(dc);
  SelectObject(dc, FontOrDefault(st->font, SYSTEM_FONT));
  switch (type) {
    case SS_BLACKRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: {
      // DrawEdge takes a writable rectangle, so it gets a copy and the client rectangle stays
      // intact.
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
      break;
    }
    case SS_ETCHEDFRAME: {
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      break;
    }
    case SS_OWNERDRAW: {
      HWND parent = NotifyTarget(hwnd);
      MessageBlock<DRAWITEMSTRUCT> dis;
      // With no parent, or no memory for the message block, the item is left undrawn.
      if (parent && dis) {
        dis->CtlType = ODT_STATIC;
        dis->CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis->itemAction = ODA_DRAWENTIRE;
        dis->itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        dis->hwndItem = hwnd;
        dis->hDC = dc;
        dis->rcItem = client;
        SendMessageA(parent, WM_DRAWITEM, dis->CtlID, dis.lparam());
      }
      break;
    }
    case SS_ICON: {
      HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
      // The fill is needed here because WM_ERASEBKGND reports success without erasing.
      FillRect(dc, &client, brush);
      if (st->icon) {
        int x = 0, y = 0;
        if (style & SS_CENTERIMAGE) {
          // A client 100 wide with a 32 wide icon gives x = 34. A client 20 wide gives -6, which
          // crops both sides evenly.
          x = (Width(client) - GetSystemMetrics(SM_CXICON)) / 2;
          y = (Height(client) - GetSystemMetrics(SM_CYICON)) / 2;
        }
        DrawIcon(dc, x, y, st->icon);
      }
      break;
    }
    case SS_BITMAP: {
      HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
      FillRect(dc, &client, brush);
      BITMAP bm;
      // GetObject supplies the size for the copy, which is unscaled and starts at the top left; a
      // stale handle makes it fail and leaves only the background.
      if (st->bitmap && GetObject(st->bitmap, sizeof(bm), &bm)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, st->bitmap);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory DC before that is deleted, as a bitmap can be
        // selected into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      break;
    }
    default: {
      HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
      FillRect(dc, &client, brush);
      // Set after ControlColors, so the grey wins over a text colour chosen by the parent.
      if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      SetBkMode(dc, TRANSPARENT);
      std::string text = WindowText(hwnd);
      RECT r = client;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(style));
      break;
    }
  }
  // Drawn last, so that the edge lies over whatever the type painted.
  if (style & SS_SUNKEN) {
    RECT r = client;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  }
  RestoreDC(dc, saved);
}

// Shared by WM_SETTEXT, STM_SETICON and STM_SETIMAGE. A zero icon clears the picture and leaves
// the window's size alone.
HICON SetIcon(HWND hwnd, StaticState& st, HICON icon) {
  HICON old = st.icon;
  st.icon = icon;
  FitToIcon(hwnd, icon);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    MakeState<StaticState>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto st = StateOf<StaticState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  DWORD type = TypeOf(style);
  switch (msg) {
    case WM_CREATE:
      // The text is already stored by now, because DefWindowProcA sets it during WM_NCCREATE.
      if (type == SS_ICON) {
        st->icon = IconFromText(hwnd, WindowText(hwnd));
        FitToIcon(hwnd, st->icon);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
      // Lets the mouse reach the window beneath, so a plain label doesn't swallow clicks.
      if (!(style & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_SETTEXT: {
      // For an icon static the text is an icon name, so it isn't passed on and the window text
      // stays as it was. The answer is TRUE even when no icon is found.
      if (type == SS_ICON) {
        SetIcon(hwnd, *st, IconFromText(hwnd, TextParam(lParam)));
        return TRUE;
      }
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      // The low word of lParam is the caller's redraw flag; without it the new font shows at the
      // next paint.
      if (LOWORD(static_cast<uint32_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    case WM_ENABLE:
      // The repaint is needed with or without SS_NOTIFY, as disabled text is drawn grey.
      if (style & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      // Tested again because a click message can be sent directly, without a hit test.
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETICON: return static_cast<LRESULT>(SetIcon(hwnd, *st, static_cast<HICON>(wParam)));
    case STM_GETICON: return static_cast<LRESULT>(st->icon);
    case STM_SETIMAGE:
      // wParam names the kind of image, whatever the style's type; kinds other than icon and
      // bitmap return 0 and change nothing.
      if (wParam == IMAGE_ICON) return static_cast<LRESULT>(SetIcon(hwnd, *st, static_cast<HICON>(lParam)));
      if (wParam == IMAGE_BITMAP) {
        HBITMAP old = st->bitmap;
        st->bitmap = static_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
      }
      return 0;
    case STM_GETIMAGE:
      if (wParam == IMAGE_ICON) return static_cast<LRESULT>(st->icon);
      if (wParam == IMAGE_BITMAP) return static_cast<LRESULT>(st->bitmap);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls
