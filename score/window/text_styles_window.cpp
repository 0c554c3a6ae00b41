/*
 * Shows the text styles as a table and edits them in place. One static state record holds the
 * window, its song, the selection and a rename in progress. Drawing and clicking each compute the
 * layout anew from the current styles, so they agree on where a row lies. The edit functions check
 * the style, change its record, have texts measured again where font, face or size changed, post
 * CN_TEXT_STYLE and redraw; the update slot redraws on the same notice. Renaming and the font
 * popup finish later in callbacks, which find their style in static state.
 */
#include "score/window/text_styles_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "forms/text_edit_box.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/boxed_text.h"
#include "platform/builtin_icons.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/local_menus.h"
#include "platform/menu_items.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/model/score_text_events.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

constexpr int kMargin = 6;
// The three column widths are in characters and become pixels through the table font's character
// width in LayOutTextStyles.
constexpr int kNameChars = 24;
constexpr int kFontChars = 20;
constexpr int kSizeChars = 6;
constexpr int kFaceBoxWidth = 16;
constexpr int kGroupGap = 5;  // the separator line sits in this gap
constexpr int kCheckBoxOff = 31;
constexpr int kCheckBoxOn = 32;
constexpr int kTableFontSize = 2;
// Either bit in a menu command's value makes the call a question about the item's state, to be
// answered without running the command.
constexpr int kMenuAskEnable = 0x100;
constexpr int kMenuAskCheck = 0x200;

// The styles here are offsets, with -1 for none. The record pointer can outlive its window, so it
// is read through TextStylesWindow, which checks it first.
struct WindowState {
  WindowRecord* record = nullptr;
  SongPtr song = 0;
  int32_t selected = -1;
  bool showFontReferences = false;
  int32_t renaming = -1;
  // EditTextAt gets this buffer and RenameDone reads it after RenameTextStyle has returned, so it
  // cannot be a local of that function.
  char renameBuffer[kTextStyleNameLength] = {};
};

WindowState& S() {
  static WindowState state;
  return state;
}

// A style's font index names an entry of the font list.
bool FontInstalled(TextStyleRef s) { return s.FontIndex() >= 0 && s.FontIndex() < FontListSize(); }

// The number is also the group's place in the table: 0 system styles, 1 ordinary styles, 2 font
// references. The system flag is tested first, so a style with both flags belongs to group 0.
int GroupOf(TextStyleRef s) {
  if (s.Flags() & kTextStyleSystem) return 0;
  return (s.Flags() & kTextStyleFontReference) ? 2 : 1;
}

// Only marks the client area invalid; the painting comes later, so several calls during one action
// end in one drawing. Without a live window nothing happens, which lets the edit functions run
// while the window is closed.
void Redraw() {
  WindowRecord* record = TextStylesWindow();
  if (record && record->window) host::InvalidateRect(record->window, nullptr, 1);
}

// The measuring after a style's font, face or size changed.
void StyleChanged(int32_t style, bool allTexts) {
  // With -1 in place of an offset the measuring and the notice are not tied to one style, as a
  // font change may have touched several. The instrument set names need their own call in this
  // branch.
  if (allTexts) {
    RemeasureTexts(-1, true);
    PostCurWindowNotice(CN_TEXT_STYLE, -1);
    MeasureInstrumentSetNames(-1);
  } else {
    // The Instrument Names style's texts include the instrument set names
    // (RemeasureTexts measures them for that style).
    RemeasureTexts(style, true);
    PostCurWindowNotice(CN_TEXT_STYLE, style);
  }
  Redraw();
}

// ---- the font popup ----

struct FontPopup {
  // The entry refers to the run and the run points into the items, so all three must stay in place
  // as long as the popup can be used. That is why they live in static storage and not in
  // OpenFontPopup.
  std::unique_ptr<MenuCommandItem[]> items;
  std::unique_ptr<SpecItem*[]> run;
  ButtonItem entry;
  int32_t style = -1;
  bool ctrl = false;
};
FontPopup& Popup() {
  static auto* popup = new FontPopup();
  return *popup;
}

int ChooseFontFromPopup(int) {
  // The full index is the item's own value (a menu handler gets 7 bits).
  const SpecItem* item = Walk().currentItem;
  // The cast below is valid only for a menu entry, so a missing item, a container or another kind
  // ends here without a change.
  if (!item || IsContainer(item->flags) || EndKind(item->flags) != kKindMenuEntry) return 0;
  const int index = As<MenuCommandItem>(item)->value;
  // The style and the Ctrl state are those of the click that opened the popup, not those at the
  // moment of choosing.
  ChangeTextStyleFont(Popup().style, index, Popup().ctrl);
  return 0;
}

void OpenFontPopup(int32_t style, int x, int y, bool ctrl) {
  FontPopup& p = Popup();
  const ItemRun fonts = FontMenuItems();
  const size_t n = fonts.size();
  // Each entry copies label and value from the font menu but gets this window's handler. The reset
  // frees the previous popup's entries, so the run has to be filled again with the new addresses.
  p.items.reset(new MenuCommandItem[n]);
  p.run.reset(new SpecItem*[n]);
  for (size_t i = 0; i < n; ++i) {
    const MenuCommandItem* font = As<MenuCommandItem>(fonts[i]);
    p.items[i] = MenuCommandItem{SpecItem{kKindMenuEntry}, &ChooseFontFromPopup, font->label, font->value};
    p.run[i] = p.items[i].spec();
  }
  p.entry = ButtonItem{SpecItem{kKindButton}, ItemRun(p.run.get(), n), Text("Font"), 0};
  p.style = style;
  p.ctrl = ctrl;
  const int current = GetTextStyle(style).FontIndex();
  // The mark goes by position, which takes the menu to list the fonts in index order; the choice
  // itself goes by the item's value. A style with font index -1 gets no mark.
  for (size_t i = 0; i < n; ++i) SetItemCheckMark(p.items[i].spec(), static_cast<int>(i) == current);
  PopupMenuAt(p.entry.spec(), x, y, nullptr);
}

// ---- the window's slots and menu ----

int32_t DrawSlot(int32_t, int32_t, int32_t) {
  DrawTextStylesWindow();
  return 0;
}

int32_t MouseSlot(int32_t, int32_t, int32_t) {
  const InputState& in = Input();
  TextStylesClick(in.mouseX, in.mouseY, in.clickCount);
  return 0;
}

// The song is compared too, so a style change in another song does not redraw this table. The flag
// is gathered over the whole batch, and many notices cause one redraw.
int32_t UpdateSlot(int32_t, int32_t, int32_t) {
  bool mine = false;
  const SongPtr song = S().song;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) { mine |= n.code() == CN_TEXT_STYLE && n.song() == song; });
  if (mine) Redraw();
  return 0;
}

// An open rename is dropped, not completed, so the typed text is not stored. The font reference
// setting stays in the state and holds for the next window.
int32_t DisposeSlot(int32_t, int32_t, int32_t) {
  if (S().renaming >= 0) DropTextEditBox();
  S().record = nullptr;
  S().renaming = -1;
  return 0;
}

// A value with 0x200 asks for the check mark and gets 0, one with only 0x100 asks whether the item
// is enabled and gets 1, and a value with neither bit creates the style.
int NewStyleCommand(int value) {
  if (value & (kMenuAskEnable | kMenuAskCheck)) return (value & kMenuAskCheck) ? 0 : 1;
  NewTextStyle();
  return 0;
}
// The check question is tested first, so a value with both bits gets the state of the setting. The
// item carries kItemAskCheck, unlike its two neighbours, whose answer is a constant 0.
int FontReferencesCommand(int value) {
  if (value & kMenuAskCheck) return S().showFontReferences ? 1 : 0;
  if (value & kMenuAskEnable) return 1;
  ToggleShowFontReferences();
  return 0;
}
int DeleteReferencesCommand(int value) {
  if (value & (kMenuAskEnable | kMenuAskCheck)) return (value & kMenuAskCheck) ? 0 : 1;
  DeleteUnusedFontReferences();
  return 0;
}

constexpr uint16_t kLocalItem = 0x4400 | kKindMenuEntry;
constexpr uint16_t kLocalEntry = 0x4400 | kKindButton;

// The members are built in the order of declaration, and each run takes the addresses of the items
// before it, so that order must be kept. A copy of the struct would still point into the original.
struct StylesMenus {
  std::array<MenuCommandItem, 3> items{
      MenuCommandItem{SpecItem{kLocalItem}, NewStyleCommand, Text("New Text Style"), 0},
      MenuCommandItem{SpecItem{kLocalItem | kItemAskCheck}, FontReferencesCommand, Text(" Show Font References"), 0},
      MenuCommandItem{SpecItem{kLocalItem}, DeleteReferencesCommand, Text("Delete Unused References"), 0},
  };
  std::array<SpecItem*, 3> itemRun{items[0].spec(), items[1].spec(), items[2].spec()};
  std::array<ButtonItem, 1> entries{ButtonItem{SpecItem{kLocalEntry}, ItemRun(itemRun), Text("Text Styles"), 0}};
  std::array<SpecItem*, 1> entryRun{entries[0].spec()};
  MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(entryRun), Text(), 0};
};

// Never destroyed: a window record may name the tree at exit.
StylesMenus& Menus() {
  static auto* menus = new StylesMenus();
  return *menus;
}

// The rename is marked as finished before the style is checked, so the state is also cleared when
// the style has gone in the meantime; the text is then discarded.
void RenameDone() {
  const int32_t style = S().renaming;
  S().renaming = -1;
  if (!IsTextStyle(style)) return;
  // Ends the name inside the buffer whatever the edit box left in its last byte.
  S().renameBuffer[kTextStyleNameLength - 1] = 0;
  GetTextStyle(style).SetName(S().renameBuffer);
  PostCurWindowNotice(CN_TEXT_STYLE, style);
  Redraw();
}
void RenameDropped() { S().renaming = -1; }

// The window's template: the window-type table keeps no slot for this
// window, so it is made here the way the table makes its templates.
constexpr int kTemplateIndex = kTextStylesWindowType & kWindowTypeIndexMask;
// Built at the first call and kept for later windows. The record is cleared first, so a field not
// set here is zero.
EditorWindowPtr TextStylesTemplate() {
  static EditorWindowPtr address = [] {
    EditorWindowPtr a = host::SpaceAlloc(kEditorWindowSize, true);
    if (!a) return EditorWindowPtr{0};
    std::memset(host::HostPtr(a), 0, kEditorWindowSize);
    EditorWindowRef t(a);
    t.SetKind(kEditorWindowKindTemplate);
    t.SetBoxX(40);
    t.SetBoxY(60);
    t.SetWidth(560);
    t.SetHeight(320);
    t.SetFrameFlags(0x4F47F);
    t.SetToolbarHeight(-1);
    t.SetType(kTextStylesWindowType);
    t.SetZoomH(1);
    t.SetZoomV(1);
    return a;
  }();
  return address;
}

// The font size has to be set before the port is read, because character width and line height
// belong to the current font. DrawTextStylesWindow also relies on this call to select the table
// font. The lower limits keep columns and rows from collapsing.
TextStylesLayout CurrentLayout() {
  SetFontSize(kTableFontSize);
  const DrawingPort& port = Port();
  return LayOutTextStyles(S().showFontReferences, std::max<int>(port.charWidth, 1),
                          std::max<int>(port.lineHeight, 12));
}

}  // namespace

// ---- the layout ----

std::string TextStyleFontText(int32_t style) {
  // A font that is not installed has no entry in the font list, so the name kept in the style is
  // shown instead, in parentheses.
  const TextStyleRef s = GetTextStyle(style);
  if (!FontInstalled(s)) {
    std::string text = "(";
    text += s.FontName();
    text += ')';
    return text;
  }
  return GetMarkedFontName(s.FontIndex());
}

// Columns follow from the character width, rows from the row height. With 6 and 12 the columns
// start at 6, 150, 270 and 306 and the first row is at 18. The styles are sorted first, then
// walked once per group, so the display order holds within a group.
TextStylesLayout LayOutTextStyles(bool showFontReferences, int charWidth, int rowHeight) {
  TextStylesLayout l;
  l.charWidth = charWidth;
  l.rowHeight = rowHeight;
  l.nameX = kMargin;
  l.fontX = l.nameX + kNameChars * charWidth;
  l.sizeX = l.fontX + kFontChars * charWidth;
  l.facesX = l.sizeX + kSizeChars * charWidth;
  l.faceWidth = kFaceBoxWidth;
  l.right = l.facesX + static_cast<int>(std::size(kFaceBoxBits)) * kFaceBoxWidth;
  l.headerY = 4;
  int y = l.headerY + rowHeight + 2;
  SortTextStyles();
  const std::vector<int32_t> order = TextStylesInOrder();
  for (int group = 0; group < 3; ++group) {
    if (group == 2 && !showFontReferences) break;
    bool any = false;
    for (int32_t style : order) {
      const TextStyleRef s = GetTextStyle(style);
      if (GroupOf(s) != group) continue;
      // The gap is added at the first row of a group, and only when rows stand above it, so an
      // empty group leaves neither gap nor line. If rows at 18 and 30 end a group, y is 42, the
      // line goes to 44 and the next row to 47.
      if (!any && !l.rows.empty()) {
        l.separators.push_back(y + kGroupGap / 2);
        y += kGroupGap;
      }
      any = true;
      l.rows.push_back(TextStylesRow{style, group, y});
      y += rowHeight;
      // Only styles that got a row count here, so a missing font of a hidden font reference does
      // not bring up the line below the table.
      if (!FontInstalled(s)) l.fontsMissing = true;
    }
  }
  l.tableBottom = y;
  l.missingLineY = y + rowHeight / 2;
  return l;
}

// The header, the group gaps and the space below the table give no row. A hit can have a row but
// no column, as in the size and face columns of a font reference, which are left empty.
TextStylesHit HitTextStyles(const TextStylesLayout& l, int x, int y) {
  TextStylesHit hit;
  for (size_t i = 0; i < l.rows.size(); ++i)
    if (y >= l.rows[i].y && y < l.rows[i].y + l.rowHeight) hit.row = static_cast<int>(i);
  if (hit.row < 0) return hit;
  const bool reference = l.rows[static_cast<size_t>(hit.row)].group == 2;
  if (x >= l.nameX && x < l.fontX) {
    hit.column = TextStylesColumn::kName;
  } else if (x >= l.fontX && x < l.sizeX) {
    hit.column = TextStylesColumn::kFont;
  } else if (!reference && x >= l.sizeX && x < l.facesX) {
    hit.column = TextStylesColumn::kSize;
  } else if (!reference && x >= l.facesX && x < l.right) {
    hit.column = TextStylesColumn::kFace;
    // With the faces starting at 306 and boxes 16 wide, x = 340 gives 34 / 16 = 2, the third box.
    hit.faceBox = (x - l.facesX) / l.faceWidth;
  }
  return hit;
}

// ---- the window ----

WindowRecord* TextStylesWindow() {
  WindowState& s = S();
  // A record the window manager no longer knows is forgotten here, so callers get either a live
  // record or null.
  if (s.record && !IsLiveWindowRecord(s.record)) s.record = nullptr;
  return s.record;
}

int32_t TextStylesSelectedStyle() { return S().selected; }
bool ShowingFontReferences() { return S().showFontReferences; }
SpecItem* TextStylesMenuBar() { return Menus().bar.spec(); }

void InstallTextStylesWindow(WindowRecord* record) {
  if (!IsLiveWindowRecord(record)) return;
  record->slots[kSlotDraw] = DrawSlot;
  record->slots[kSlotMouseDown] = MouseSlot;
  record->slots[kSlotUpdate] = UpdateSlot;
  record->slots[kSlotDispose] = DisposeSlot;
  // The window came to the front before its menu was installed, so the
  // frame's bar took no menus of it then: they are merged now.
  if (!record->localMenuBar) {
    record->localMenuBar = TextStylesMenuBar();
    if (FrontWindow() == record) MergeLocalMenus(record);
  }
  S().record = record;
  // UpdateSlot filters notices by this song, and OpenTextStylesWindow reuses the window only while
  // it is still the current one.
  S().song = CurrentSong();
}

WindowRecord* OpenTextStylesWindow(int32_t style) {
  if (!IsSong(CurrentSong())) return nullptr;
  WindowRecord* record = TextStylesWindow();
  if (record && S().song == CurrentSong()) {
    BringWindowToFront(record);
  } else {
    const EditorWindowPtr t = TextStylesTemplate();
    if (!t) return nullptr;
    record = CreateEditorWindow(t, nullptr, kTemplateIndex, EditorWindowRef(t).BoxX(), EditorWindowRef(t).BoxY(),
                                0x20080008, -1);
    if (!record) return nullptr;
    InstallTextStylesWindow(record);
  }
  // An offset that names no style opens the window without a selection.
  S().selected = IsTextStyle(style) ? style : -1;
  Redraw();
  return record;
}

void DrawTextStylesWindow() {
  // The clip of the fitted texts, which put back the walk's clip after
  // them, starts as the window's port: not a clip an earlier drawing left.
  ClipToPort();
  const TextStylesLayout l = CurrentLayout();
  const WindowRecord* record = TextStylesWindow();
  // The table's own extent serves as the area when the client size cannot be read. The erased box
  // below covers the larger of the two in each direction.
  host::RECT client{0, 0, l.right + kMargin, l.missingLineY + l.rowHeight};
  if (record && record->window) host::GetClientRect(record->window, &client);
  EraseBox(0, 0, std::max<int>(client.right, l.right + kMargin), std::max<int>(client.bottom, l.missingLineY + l.rowHeight));
  DrawTextAt(l.fontX, l.headerY, "Font");
  DrawTextAt(l.sizeX, l.headerY, "Size");
  DrawHLine(0, l.headerY + l.rowHeight, l.right + kMargin);
  for (int y : l.separators) DrawHLine(l.nameX, y, l.right - l.nameX);
  for (const TextStylesRow& row : l.rows) {
    const TextStyleRef s = GetTextStyle(row.style);
    // Each text within its column.
    DrawTextFitted(l.nameX, row.y, s.Name().c_str(), l.fontX - l.nameX - l.charWidth, 0);
    // One character width is held back from each fitted text, so that a long name does not touch
    // the next column.
    DrawTextFitted(l.fontX, row.y, TextStyleFontText(row.style).c_str(), l.sizeX - l.fontX - l.charWidth, 0);
    if (row.group != 2) {
      char size[12];
      std::snprintf(size, sizeof size, "%d", s.PointSize());
      DrawTextAt(l.sizeX, row.y, size);
      for (size_t i = 0; i < std::size(kFaceBoxBits); ++i)
        DrawBuiltinIcon(l.facesX + static_cast<int>(i) * l.faceWidth, row.y,
                        (s.Face() & kFaceBoxBits[i]) ? kCheckBoxOn : kCheckBoxOff);
    }
    // The inversion comes after the row's texts, since it flips what is already drawn. It covers
    // the name column only.
    if (row.style == S().selected) InvertBox(l.nameX, row.y, l.fontX - l.nameX, l.rowHeight);
  }
  if (l.fontsMissing) DrawTextAt(l.nameX, l.missingLineY, kFontsMissingLine);
}

void TextStylesClick(int x, int y, int clickCount) {
  const TextStylesLayout l = CurrentLayout();
  const TextStylesHit hit = HitTextStyles(l, x, y);
  if (hit.row < 0) {
    // A double click in an empty part of the table.
    if (clickCount >= 2 && y >= l.headerY + l.rowHeight && x < l.right) NewTextStyle();
    return;
  }
  const TextStylesRow& row = l.rows[static_cast<size_t>(hit.row)];
  // Any click on a row selects it, including one in a column that does nothing else.
  S().selected = row.style;
  const bool ctrl = (Input().modifiers & kModCtrl) != 0;
  switch (hit.column) {
    case TextStylesColumn::kName:
      if (clickCount >= 2) RenameTextStyle(row.style);
      break;
    case TextStylesColumn::kFont: OpenFontPopup(row.style, l.fontX, row.y + l.rowHeight, ctrl); break;
    case TextStylesColumn::kSize: {
      // A click steps the size: up in the right half of the column, down
      // in the left; Shift steps by ten.
      const int step = (Input().modifiers & kModShift) ? 10 : 1;
      const int size = GetTextStyle(row.style).PointSize();
      // With the column from 270 to 306 the halves meet at 288, and x = 288 already steps up. The
      // result may leave the permitted range, as SetTextStyleSize limits it.
      SetTextStyleSize(row.style, x >= l.sizeX + (l.facesX - l.sizeX) / 2 ? size + step : size - step);
      break;
    }
    case TextStylesColumn::kFace:
      if (hit.faceBox >= 0 && hit.faceBox < static_cast<int>(std::size(kFaceBoxBits)))
        ToggleTextStyleFace(row.style, kFaceBoxBits[hit.faceBox]);
      break;
    default: break;
  }
  Redraw();
}

TextStylesLayout TextStylesWindowLayout() { return CurrentLayout(); }

void ResetTextStylesWindowForTesting() { S() = WindowState{}; }

// ---- what the window does ----

int32_t NewTextStyle() {
  // A negative result means that no style was made, and then neither notice nor redraw follows.
  const int32_t style = CreateTextStyle(-1, "* New Text Style", "123", nullptr, 12, 0, 0);
  if (style < 0) return -1;
  PostCurWindowNotice(CN_TEXT_STYLE, 0);
  Redraw();
  return style;
}

void ToggleShowFontReferences() {
  S().showFontReferences = !S().showFontReferences;
  Redraw();
}

int DeleteUnusedFontReferences() {
  const int deleted = PurgeFontReferences(true);
  // The purge may have removed the selected style, and its offset must not stay behind as the
  // selection.
  if (!IsTextStyle(S().selected)) S().selected = -1;
  Redraw();
  return deleted;
}

bool ChangeTextStyleFont(int32_t style, int fontIndex, bool allWithOldFont) {
  if (!IsTextStyle(style) || fontIndex < 0 || fontIndex >= FontListSize()) return false;
  TextStyleRef s = GetTextStyle(style);
  // The old name is copied before the record is overwritten, since the loop below still compares
  // other styles with it.
  const std::string oldName = s.FontName();
  const std::string newName = GetFontName(fontIndex);
  s.SetFontIndex(static_cast<int16_t>(fontIndex));
  s.SetFontName(newName);
  s.SetSecondFontIndex(static_cast<int16_t>(fontIndex));
  // Styles are matched by font name, not index, so those whose font is not installed are found as
  // well. Name and both indices change together. Without an open window only the given style
  // changes, even if all were asked for.
  if (allWithOldFont && TextStylesWindow()) {
    for (int32_t other : TextStyleOffsets()) {
      if (other == style) continue;
      TextStyleRef o = GetTextStyle(other);
      if (o.FontName() != oldName) continue;
      o.SetFontName(newName);
      o.SetFontIndex(static_cast<int16_t>(fontIndex));
      o.SetSecondFontIndex(static_cast<int16_t>(fontIndex));
    }
    StyleChanged(style, true);
  } else {
    StyleChanged(style, false);
  }
  return true;
}

bool ToggleTextStyleFace(int32_t style, uint8_t bit) {
  // Font references are refused here as in SetTextStyleSize; the table shows neither size nor face
  // boxes for them.
  if (!IsTextStyle(style) || (GetTextStyle(style).Flags() & kTextStyleFontReference)) return false;
  TextStyleRef s = GetTextStyle(style);
  // Exclusive-or flips this one bit and keeps the others: face 5 with bit 4 becomes 1, and the
  // next click makes it 5 again.
  s.SetFace(static_cast<uint8_t>(s.Face() ^ bit));
  StyleChanged(style, false);
  return true;
}

bool SetTextStyleSize(int32_t style, int size) {
  if (!IsTextStyle(style) || (GetTextStyle(style).Flags() & kTextStyleFontReference)) return false;
  const int clamped = std::clamp(size, kTextStyleSizeMin, kTextStyleSizeMax);
  TextStyleRef s = GetTextStyle(style);
  // The comparison uses the limited size, so a step beyond either end changes nothing and saves
  // measuring the texts again.
  if (s.PointSize() == clamped) return false;
  s.SetPointSize(static_cast<int16_t>(clamped));
  StyleChanged(style, false);
  return true;
}

bool RenameTextStyle(int32_t style) {
  if (!IsTextStyle(style)) return false;
  const TextStyleRef s = GetTextStyle(style);
  if (s.Flags() & kTextStyleSystem) {
    Alert(1, kSystemStyleRenameAlert);
    return false;
  }
  if (s.Flags() & kTextStyleFontReference) {
    Alert(1, kFontReferenceRenameAlert);
    return false;
  }
  // The edit box is placed over the style's row, so the layout is searched for it; a style without
  // a row cannot be renamed.
  const TextStylesLayout l = CurrentLayout();
  int y = -1;
  for (const TextStylesRow& row : l.rows)
    if (row.style == style) y = row.y;
  if (y < 0) return false;
  WindowState& st = S();
  std::memset(st.renameBuffer, 0, sizeof st.renameBuffer);
  const std::string name = s.Name();
  // At most one byte less than the buffer is copied, so the cleared last byte still ends the text.
  std::memcpy(st.renameBuffer, name.data(), std::min(name.size(), sizeof st.renameBuffer - 1));
  if (!EditTextAt(st.renameBuffer, kTextStyleNameLength - 1, l.nameX, y, kTableFontSize)) return false;
  // The style is noted only after the box has opened, so a failed start records no rename. From
  // here RenameDone or RenameDropped ends it.
  st.renaming = style;
  SetTextEditCompletion(&RenameDone);
  SetTextEditDrop(&RenameDropped);
  return true;
}

}  // namespace orvandel
