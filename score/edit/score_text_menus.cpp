/*
 * Feeds the score window's text menus and carries their choices out on the song. A menu refresh
 * runs from the shown sequences through the selected texts into one shared set of current values,
 * and the check marks are then set from that set. A choice runs the other way: the handler decodes
 * its value, the setter stores the new value and moves the marks, and the song is changed last.
 * Size goes into the plain text style, while face and font go to the selected texts. An in-place
 * edit that is open learns of a new size or face through hooks. The menu and form objects hold
 * pointers into themselves, so they are built once on the heap and stay at their address.
 */
#include "score/edit/score_text_menus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/form_dialogs.h"
#include "platform/menu_items.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/text_menu_hook.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_selection.h"
#include "score/edit/text_font_command.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/window/text_styles_window.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

// Length of the stack arrays that receive the shown sequences, and also the limit passed to
// ShownSequences, so the two must stay equal.
constexpr int kMaxShownSequences = 256;
// A handler's value carries the item's own value in the low byte; this bit and the next turn the
// call into a question that must change nothing. The handlers here test the check bit before the
// enable bit.
constexpr int kMenuAskEnable = 0x100;
constexpr int kMenuAskCheck = 0x200;
// The value change that sets a text's font reference.
constexpr int kScoreChangeTextFont = 61;

// The values one text shows in the menus.
TextMenuValues TextValues(TextEventHeaderRef text) {
  // Works out what a text really shows, from its style and its own overrides. The size is the
  // style's plus the text's change, but at least 1: a 12 point style with a change of -14 gives 1,
  // not -2.
  TextMenuValues v;
  const TextStyleRef style = GetTextStyle(text.Style());
  v.size = static_cast<int16_t>(std::max(style.PointSize() + text.SizeChange(), 1));
  // A font reference replaces the style for font and face only; the size above still comes from
  // the text's own style.
  const TextStyleRef fontStyle = text.FontReference() ? GetTextStyle(text.FontReference()) : style;
  const uint8_t mask = text.FaceMask();
  // The mask picks the face bits the text decides itself. With a style face of 0x01, a mask of
  // 0x03 and a text face of 0x02, the style's bit is masked out and the result is 0x02.
  v.face = static_cast<uint8_t>((fontStyle.Face() & ~mask) | (text.Face() & mask));
  v.font = fontStyle.FontIndex();
  v.alignment = static_cast<int16_t>(text.Alignment() & 0x03);
  return v;
}

// Calls `visit` (span, event) for every selected text and lyric of an
// event list.
template <class Visit>
void ForEachSelectedTextOf(Ptr32 list, Visit visit) {
  // A null list is walked as an empty one, so callers need not test it.
  if (!list) return;
  const CellSpan span = ListSpan(list);
  // The span is taken once, and the next event is looked up from the current one after the visit.
  // A visitor may therefore change an event's fields but must not insert, remove or move cells.
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (TextEventHeaderRef::IsTextObject(span, c) && EventCellRef(c).Selected()) visit(span, c);
}

// Calls `visit` (sequence, span, event) for every selected text and lyric
// of the sequences.
template <class Visit>
void ForEachSelectedText(const int32_t* sequences, int count, Visit visit) {
  // Without a sequence array or a song nothing is visited, so callers see the same result as with
  // nothing selected.
  if (!sequences || !IsSong(CurrentSong())) return;
  for (int i = 0; i < count; ++i)
    ForEachSelectedTextOf(FirstEvent(kSequenceList, sequences[i]),
                          [&](const CellSpan& span, Ptr32 event) { visit(sequences[i], span, event); });
}

constexpr int32_t kGlobalTextsItem = 16;  // item of the GlobalObjectList

// The score window the menus act on: the current one, else the front
// window (the frame's bar refreshes the menus of the front window outside
// its context).
EditorWindowPtr MenuScoreWindow() {
  // Each candidate must be an editor window of the score type, so a current window of another kind
  // does not end the search but passes it on to the next candidate.
  for (EditorWindowPtr w : {CurrentEditorWindow(), CurEditorWindow(), FindEditorWindow(FrontWindow())})
    if (w && IsEditorWindow(w) && EditorWindowType(w) == WT_SCORE) return w;
  return 0;
}

// Answers how many entries of `out` were filled. Without a score window that is 0 and `out` is
// left unset, so callers must read no further than the count.
int ShownSequencesOfMenuWindow(int32_t* out) {
  const EditorWindowPtr window = MenuScoreWindow();
  return window ? ShownSequences(window, out, kMaxShownSequences) : 0;
}

bool CtrlHeld() { return (Input().modifiers & kModCtrl) != 0; }

// ---- the menu items ----

constexpr uint16_t kItemFlags = kKindMenuEntry;

// Holds the size and face items together with the pointer runs a menu is made from. The runs point
// into the item arrays of the same object, so a copy would still refer to the original's items.
struct TextMenus {
  std::array<MenuCommandItem, std::size(kTextSizeItems) + 1> size{};
  std::array<SpecItem*, std::size(kTextSizeItems) + 1> sizeRun{};
  std::array<MenuCommandItem, kTextFaceItems> face{};
  std::array<SpecItem*, kTextFaceItems> faceRun{};
  TextMenus() {
    // Labels match kTextSizeItems by position, with "Other..." after the last size. A size added
    // there needs its label at the same place here.
    static constexpr const char* kSizeLabels[] = {" 9", " 10", " 12", " 14", " 18", " 24", "Other..."};
    for (size_t i = 0; i < size.size(); ++i) {
      const int value = i < std::size(kTextSizeItems) ? kTextSizeItems[i] : kOtherTextSize;
      size[i] = MenuCommandItem{SpecItem{kItemFlags}, &TextSizeMenuCommand, Text(kSizeLabels[i]),
                                static_cast<uint16_t>(value)};
      sizeRun[i] = size[i].spec();
    }
    static constexpr const char* kFaceLabels[] = {"&Plain",  "&Bold",  "&Italic", "&UnderLine",
                                                  "&Shadow", "Bo&xed", "&Circled"};
    // A face item's value is its index, which the handler uses to look up the bit in
    // kTextFaceItemBits; label order and bit order must agree.
    for (size_t i = 0; i < face.size(); ++i) {
      face[i] = MenuCommandItem{SpecItem{kItemFlags}, &TextFaceMenuCommand, Text(kFaceLabels[i]),
                                static_cast<uint16_t>(i)};
      faceRun[i] = face[i].spec();
    }
  }
};

// Never destroyed: a menu bar may name the items at exit.
TextMenus& Menus() {
  static auto* menus = new TextMenus();
  return *menus;
}

// A value of -1 checks nothing.
void CheckSizeMenu(int size) {
  for (MenuCommandItem& item : Menus().size) SetItemCheckMark(item.spec(), size > 0 && item.value == size);
}
// Several faces can be marked at once, one for each bit set. The item whose bit is 0 is marked
// only when no face is set at all, and -1 clears all marks.
void CheckFaceMenu(int face) {
  for (int i = 0; i < kTextFaceItems; ++i) {
    const uint8_t bit = kTextFaceItemBits[i];
    SetItemCheckMark(Menus().face[static_cast<size_t>(i)].spec(),
                     face >= 0 && (bit ? (face & bit) != 0 : face == 0));
  }
}

// ---- the score window's "Text" menu ----

constexpr uint16_t kTextMenuItemFlags = 0x4400 | kKindMenuEntry;
constexpr uint16_t kTextMenuEntryFlags = 0x4400 | kKindButton;

// The tree of the menu: `entry` opens `run`, whose first three items open the font, size and face
// runs. These links are pointers to members, so the object must not be copied or moved once built.
struct ScoreTextMenu {
  int generation = -1;
  std::vector<std::string> names;
  std::vector<MenuCommandItem> fonts;
  std::vector<SpecItem*> fontRun;
  MenuCommandItem separator{SpecItem{kTextMenuItemFlags}, nullptr, Text("-"), 0};
  MenuCommandItem textFont{SpecItem{kTextMenuItemFlags}, &TextFontCommand, Text("Text Font"), 0};
  MenuCommandItem textStyles{SpecItem{kTextMenuItemFlags}, &TextStylesMenuCommand, Text("Text Styles"), 0};
  std::array<ButtonItem, 3> menus{};
  std::array<SpecItem*, 6> run{};
  ButtonItem entry{};
  ScoreTextMenu() {
    // The font button starts with an empty run. FollowFontList fills it at the end of the
    // constructor; called before this assignment, its result would be overwritten.
    menus = {ButtonItem{SpecItem{kTextMenuEntryFlags}, ItemRun(), Text("Font"), 0},
             ButtonItem{SpecItem{kTextMenuEntryFlags}, TextSizeMenuItems(), Text("Size"), 0},
             ButtonItem{SpecItem{kTextMenuEntryFlags}, TextFaceMenuItems(), Text("Face"), 0}};
    run = {menus[0].spec(), menus[1].spec(), menus[2].spec(), separator.spec(), textFont.spec(), textStyles.spec()};
    entry = ButtonItem{SpecItem{kTextMenuEntryFlags}, ItemRun(run), Text("Text"), 0};
    FollowFontList();
  }
  // The font items are copies of the font list's entries with the handler
  // the score's font choice needs (the list's own have none), their labels
  // kept here; made again when the list was built again.
  void FollowFontList() {
    // The same generation means the copies still match the font list, so frequent calls cost
    // little and the item pointers stay valid.
    if (generation == FontListGeneration()) return;
    generation = FontListGeneration();
    const ItemRun list = FontMenuItems();
    const size_t n = std::min<size_t>(list.size(), kMaxScoreFontMenuItems);
    // The pointers go before the items they point to, and the items before the names behind their
    // labels.
    fontRun.clear();
    fonts.clear();
    names.clear();
    // All names are in place before any label takes its c_str(): a growing vector moves its
    // strings, and a short string carries its characters inside itself. The item pointers are
    // likewise collected only after `fonts` is full.
    for (size_t i = 0; i < n; ++i) names.emplace_back(As<MenuCommandItem>(list[i])->label.c_str());
    fonts.reserve(n);
    for (size_t i = 0; i < n; ++i)
      fonts.push_back(MenuCommandItem{SpecItem{kTextMenuItemFlags}, &ScoreFontMenuCommand, Text(names[i].c_str()),
                                      As<MenuCommandItem>(list[i])->value});
    for (MenuCommandItem& f : fonts) fontRun.push_back(f.spec());
    // The run is given to the button again because refilling the vector can change both its
    // address and its length.
    menus[0].menu = ItemRun(fontRun.data(), fontRun.size());
  }
};

// Never destroyed: a window record may name the tree at exit.
ScoreTextMenu* g_scoreTextMenu = nullptr;

// The check mark of the current font in the score's font menu as well.
void CheckFontMenus(int index) {
  // Marks the shared font list's entry first, then this menu's copies if they have been built. The
  // copies are brought up to date before marking, so that a rebuilt list does not leave the mark
  // on items about to be dropped.
  CheckFontMenuEntry(index);
  if (!g_scoreTextMenu) return;
  g_scoreTextMenu->FollowFontList();
  for (MenuCommandItem& f : g_scoreTextMenu->fonts)
    SetItemCheckMark(f.spec(), index >= 0 && (f.value & ~kMenuDisabled) == index);
}

// ---- the "Text Size" dialog ----

struct TextSizeBytes {
  // The record the dialog's number field works on. It is static because the dialog is handed its
  // address and can still be open after the opening call has returned.
  uint8_t size = 12;
};
TextSizeBytes g_textSizeBytes;

// Run by the number field on a change of its value, so a typed size takes effect without waiting
// for the dialog to close. The clamp keeps a value outside the field's range from reaching the
// style.
int TextSizeTyped(int32_t value, int32_t, int32_t) {
  SetScoreTextSize(std::clamp<int32_t>(value, kTextSizeDialogMin, kTextSizeDialogMax));
  return 0;
}

// The form is nested by pointers: the root list holds the placement, and the placement holds the
// number field. All of them are members, so the object has to stay where it was built.
struct TextSizeForm {
  ValueItem field;
  PlacementItem fieldAt;
  SpecItem* items[1] = {};
  ListItem root;
  TextSizeForm() {
    field.head.item.flags = kKindNumberOwnChange;
    field.head.minimum = kTextSizeDialogMin;
    field.head.maximum = kTextSizeDialogMax;
    field.ownChange = &TextSizeTyped;
    fieldAt.head.item.flags = kKindPlacement;
    fieldAt.head.x = 60;
    fieldAt.head.y = 16;
    fieldAt.head.w = 50;
    fieldAt.head.h = 18;
    fieldAt.child = field.spec();
    items[0] = fieldAt.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 1;
  }
};

// Never destroyed: an open dialog's record may name the form at exit.
TextSizeForm& SizeForm() {
  static auto* form = new TextSizeForm();
  return *form;
}

}  // namespace

// The single shared set behind the marks and the face toggling. It outlives a selection: with no
// text selected, the menus go on showing the last values.
TextMenuValues& CurrentTextMenuValues() {
  static TextMenuValues values;
  return values;
}

// The hooks start unset, and the setters here test each one before calling it, so the menus also
// work with no text edit connected.
OpenTextEditHooks& TextMenuEditHooks() {
  static OpenTextEditHooks hooks;
  return hooks;
}

// The first selected text supplies the values and later ones are only compared with it. Sizes 12,
// 14 and 12 give a count of 3, the value 12 and sizeMixed set; the mixed flag, once set, stays
// set.
TextMenuSelection GatherTextMenuValues(const int32_t* sequences, int count) {
  TextMenuSelection s;
  ForEachSelectedText(sequences, count, [&s](int32_t, const CellSpan&, Ptr32 event) {
    const TextMenuValues v = TextValues(TextEventHeaderRef(event));
    if (s.texts++ == 0) {
      s.values = v;
      return;
    }
    s.fontMixed |= v.font != s.values.font;
    s.alignmentMixed |= v.alignment != s.values.alignment;
    s.sizeMixed |= v.size != s.values.size;
    s.faceMixed |= v.face != s.values.face;
  });
  return s;
}

// Takes over the values the selected texts agree on and marks them. A mixed value is passed on as
// -1, which clears the marks, while the stored value is kept for the next choice.
void UpdateTextMenusFor(const int32_t* sequences, int count) {
  TextMenuValues& current = CurrentTextMenuValues();
  const TextMenuValues before = current;
  const TextMenuSelection s = GatherTextMenuValues(sequences, count);
  if (s.texts > 0) {
    if (!s.fontMixed) current.font = s.values.font;
    if (!s.alignmentMixed) current.alignment = s.values.alignment;
    if (!s.sizeMixed) current.size = s.values.size;
    if (!s.faceMixed) current.face = s.values.face;
  }
  CheckFontMenus(s.fontMixed ? -1 : current.font);
  CheckSizeMenu(s.sizeMixed ? -1 : current.size);
  CheckFaceMenu(s.faceMixed ? -1 : current.face);
  // The mixed values stay what they were (they were never replaced).
  if (s.fontMixed) current.font = before.font;
  if (s.alignmentMixed) current.alignment = before.alignment;
  if (s.sizeMixed) current.size = before.size;
  if (s.faceMixed) current.face = before.face;
}

void UpdateTextMenus() {
  int32_t shown[kMaxShownSequences];
  UpdateTextMenusFor(shown, ShownSequencesOfMenuWindow(shown));
}

// Sets the size of the plain text style, not of the selected texts. Sizes below 1 are ignored. The
// stored value and the mark change even without a song.
void SetScoreTextSize(int size) {
  if (size < 1) return;
  CurrentTextMenuValues().size = static_cast<int16_t>(size);
  const OpenTextEditHooks& edit = TextMenuEditHooks();
  const bool editing = edit.isOpen && edit.isOpen();
  // The edit's font takes pixels, so points are scaled by ppi / 72 in whole numbers: at 96 ppi, 12
  // points give 16 and 10 points give 13. The lower limit of 1 keeps a zero or negative ppi out of
  // the product.
  if (editing && edit.setFontSize) edit.setFontSize(size * std::max(ScoreScale().ppi, 1) / 72);
  CheckSizeMenu(size);
  if (IsSong(CurrentSong()) && IsTextStyle(kPlainTextStyle)) {
    GetTextStyle(kPlainTextStyle).SetPointSize(static_cast<int16_t>(size));
    // With Ctrl held, -1 replaces the style number in both the remeasuring and the notice. The
    // point size itself is still written to the plain style alone.
    const bool all = CtrlHeld();
    RemeasureTexts(all ? -1 : kPlainTextStyle, false);
    PostCurWindowNotice(CN_TEXT_STYLE, all ? -1 : kPlainTextStyle);
  }
  // The refresh comes last, so the edit is redrawn against the new style size and the remeasured
  // texts.
  if (editing && edit.refresh) edit.refresh();
}

int TextSizeMenuCommand(int value) {
  const int size = value & 0xFF;
  if (value & kMenuAskCheck) return CurrentTextMenuValues().size == size ? 1 : 0;
  if (value & kMenuAskEnable) return 1;
  // This value stands for "Other..." rather than a size and must be caught before it reaches
  // SetScoreTextSize.
  if (size == kOtherTextSize) {
    OpenTextSizeDialog();
    return 0;
  }
  SetScoreTextSize(size);
  return 0;
}

void OpenTextSizeDialog() {
  // The field is loaded before the dialog opens, with the current size brought into the range the
  // field accepts.
  g_textSizeBytes.size =
      static_cast<uint8_t>(std::clamp<int>(CurrentTextMenuValues().size, kTextSizeDialogMin, kTextSizeDialogMax));
  OpenFormDialog(Text("Text Size"), SizeForm().root.spec(), &g_textSizeBytes, Input().screenX - 50,
                 Input().screenY - 25, 170, 60, kFormFront);
}

void CloseTextSizeDialog() {
  // The close message is posted, not sent, so the window is still there when this returns. With no
  // dialog open nothing happens.
  if (host::HWND dialog = OpenFormWindow(SizeForm().root.spec())) host::PostMessageA(dialog, host::WM_CLOSE, 0, 0);
}

SpecItem* TextSizeDialogForm() { return SizeForm().root.spec(); }

// The high byte of `value` names the face bits to change and the low byte their new state: 0x0202
// turns bit 0x02 on and 0x0200 turns it off. A value of 0 removes the texts' own faces. Answers
// the number of texts changed.
int ApplyTextFaceChange(const int32_t* sequences, int count, int value, bool globalTexts) {
  const uint8_t mask = static_cast<uint8_t>(value >> 8);
  const uint8_t bits = static_cast<uint8_t>(value);
  int changed = 0;
  bool locked = false;
  auto change = [&](const CellSpan& span, Ptr32 event) {
    // The song edit is begun at the first text found, and once only, so an empty selection leaves
    // the song untouched.
    if (!locked) {
      dirty();
      locked = true;
    }
    TextEventHeaderRef text(event);
    // With the mask at 0, TextValues takes the whole face from the style again.
    if (value == 0) {
      text.SetFaceMask(0);
      text.SetFace(0);
    } else {
      text.SetFace(static_cast<uint8_t>((text.Face() & ~mask) | (bits & mask)));
      uint8_t newMask = static_cast<uint8_t>(text.FaceMask() | mask);
      const TextStyleRef fontStyle = GetTextStyle(text.FontReference() ? text.FontReference() : text.Style());
      // A bit that now equals the style's is taken out of the mask, so the text follows the style
      // there. Turning on 0x01 over a style face of 0x01 leaves no override; turning it off leaves
      // mask 0x01 with a face bit of 0.
      if ((fontStyle.Face() & mask) == (bits & mask)) newMask = static_cast<uint8_t>(newMask & ~mask);
      text.SetFaceMask(newMask);
    }
    // Measured after the face is written, since the text's extent depends on it.
    MeasureTextObject(span, event);
    ++changed;
  };
  // Collects each changed sequence once, however many of its texts changed, so that it gets a
  // single notice.
  int32_t notified[kMaxShownSequences];
  int notices = 0;
  ForEachSelectedText(sequences, count, [&](int32_t sequence, const CellSpan& span, Ptr32 event) {
    change(span, event);
    if (notices < kMaxShownSequences && std::find(notified, notified + notices, sequence) == notified + notices)
      notified[notices++] = sequence;
  });
  // The count so far separates the two kinds: anything added beyond it comes from the global texts
  // and calls for the symbols notice below.
  const int ofSequences = changed;
  // The size is tested first because item 16 exists only in a list of at least 17 items.
  if (globalTexts && IsSong(CurrentSong()) && ListSize(kGlobalObjectList) > static_cast<uint32_t>(kGlobalTextsItem))
    ForEachSelectedTextOf(FirstEvent(kGlobalObjectList, kGlobalTextsItem), change);
  // The edit is ended before the notices go out, and only if the first changed text began it.
  if (locked) EndSongEditQuiet();
  for (int i = 0; i < notices; ++i) PostCurWindowNotice(CN_SEQUENCE_CONTENT, notified[i]);
  if (changed > ofSequences) PostCurSeqNotice(CN_SCORE_SYMBOLS);
  return changed;
}

// Toggles against the menu's current face, not against each text, so a mixed selection ends up
// with the same state of that bit in all its texts.
void SetScoreTextFace(int item) {
  if (item < 0 || item >= kTextFaceItems) return;
  TextMenuValues& current = CurrentTextMenuValues();
  const uint8_t bit = kTextFaceItemBits[item];
  bool on = false;
  if (!bit) {
    current.face = 0;
  } else {
    current.face = static_cast<uint8_t>(current.face ^ bit);
    on = (current.face & bit) != 0;
  }
  // The open edit receives the complete face, while the selected texts below receive only the bit
  // that changed and keep their others.
  const OpenTextEditHooks& edit = TextMenuEditHooks();
  if (edit.isOpen && edit.isOpen() && edit.setFace) edit.setFace(current.face);
  CheckFaceMenu(current.face);
  // The undo state has to be taken before ApplyTextFaceChange writes to the texts.
  PrepareScoreUndo("Text Face");
  // Packs mask and state: bit 0x04 turned on gives 0x0404, turned off 0x0400. The item without a
  // bit gives 0, the request to clear.
  const int value = bit ? bit * 256 + (on ? bit : 0) : 0;
  int32_t shown[kMaxShownSequences];
  ApplyTextFaceChange(shown, ShownSequencesOfMenuWindow(shown), value, true);
}

int TextFaceMenuCommand(int value) {
  const int item = value & 0xFF;
  // The low byte is an item index here, so it is checked against the table before the lookup. The
  // answer follows the same rule as CheckFaceMenu.
  if (value & kMenuAskCheck) {
    if (item < 0 || item >= kTextFaceItems) return 0;
    const uint8_t bit = kTextFaceItemBits[item];
    return (bit ? (CurrentTextMenuValues().face & bit) != 0 : CurrentTextMenuValues().face == 0) ? 1 : 0;
  }
  if (value & kMenuAskEnable) return 1;
  SetScoreTextFace(item);
  return 0;
}

// Builds the tree on the first call and later only renews its font items, so the returned entry
// keeps its address.
SpecItem* ScoreTextMenuEntry() {
  if (!g_scoreTextMenu) g_scoreTextMenu = new ScoreTextMenu();
  // Registered on every call: the menu trees stay the same.
  ScoreTextMenu& m = *g_scoreTextMenu;
  m.FollowFontList();
  RegisterTextMenus(&UpdateTextMenus, {m.entry.spec(), m.menus[0].spec(), m.menus[1].spec(), m.menus[2].spec()});
  return m.entry.spec();
}

// Goes through ScoreTextMenuEntry so that the tree exists and follows the font list. The run
// points into a vector and holds only until the font items are made again.
ItemRun ScoreFontMenuItems() {
  ScoreTextMenuEntry();
  return ItemRun(g_scoreTextMenu->fontRun.data(), g_scoreTextMenu->fontRun.size());
}

// Answers 0 for an index outside the font list, without a song, or when no reference can be had.
// In the last two cases the menu has already taken the new font.
int SetScoreTextFont(int fontIndex) {
  if (fontIndex < 0 || fontIndex >= FontListSize()) return 0;
  CurrentTextMenuValues().font = static_cast<int16_t>(fontIndex);
  CheckFontMenus(fontIndex);
  if (!IsSong(CurrentSong())) return 0;
  // Comes before the reference is looked up, because that step may itself create an entry in the
  // song, which undo must cover.
  PrepareScoreUndo("Text Font");
  const int32_t reference = FindOrCreateFontReference(fontIndex, true);
  if (reference < 0) return 0;
  // The reference is applied as an absolute value: it replaces a text's font reference instead of
  // being added to it.
  return ApplyScoreChange(reference, kScoreChangeTextFont | kScoreChangeAbsolute, CN_SEQUENCE_CONTENT);
}

int ScoreFontMenuCommand(int value) {
  // The font marks are set directly by CheckFontMenus, so this question gets no mark from here.
  if (value & kMenuAskCheck) return 0;
  if (value & kMenuAskEnable) return 1;
  // The full index is the chosen item's own value (a handler gets 7 bits).
  const SpecItem* item = Walk().currentItem;
  // The walk's current item is cast only after its kind is known to be a menu entry, and used only
  // if its command is this handler; another item's value would not be a font index.
  if (!item || IsContainer(item->flags) || EndKind(item->flags) != kKindMenuEntry) return 0;
  const auto* chosen = As<MenuCommandItem>(item);
  if (chosen->command != &ScoreFontMenuCommand) return 0;
  // The disabled flag shares the value with the index and is removed first.
  SetScoreTextFont(chosen->value & ~kMenuDisabled);
  return 0;
}

int TextStylesMenuCommand(int value) {
  if (value & kMenuAskCheck) return 0;
  if (value & kMenuAskEnable) return IsSong(CurrentSong()) ? 1 : 0;
  // On the style of the first selected text, if any.
  int32_t style = -1;
  int32_t shown[kMaxShownSequences];
  // Only the first text's style is kept, though the walk runs on to the end. With nothing
  // selected, -1 reaches the window.
  ForEachSelectedText(shown, ShownSequencesOfMenuWindow(shown), [&style](int32_t, const CellSpan&, Ptr32 event) {
    if (style < 0) style = TextEventHeaderRef(event).Style();
  });
  OpenTextStylesWindow(style);
  return 0;
}

// This run and the face run point into the object that Menus() keeps, so they stay valid; the
// first call builds it.
ItemRun TextSizeMenuItems() { return ItemRun(Menus().sizeRun); }
ItemRun TextFaceMenuItems() { return ItemRun(Menus().faceRun); }

}  // namespace orvandel
