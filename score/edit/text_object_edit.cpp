#include "score/edit/text_object_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editors/common/toolbox.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/text.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/hover_frame.h"
#include "score/edit/move_event_to_point.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_points.h"
#include "score/edit/score_selection.h"
#include "score/edit/score_text_edit.h"
#include "score/edit/score_text_menus.h"
#include "score/edit/staff_clicks.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/window/score_window_core.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/undo.h"

namespace orvandel {

using score::OpenScoreTextEdit;
using score::ScoreTextEditFont;
using score::ScoreTextEditOpen;
using score::kTextKeyLeftEdge;
using score::kTextKeyTab;

namespace {

constexpr uint8_t kSpecialTextKind = 74;
constexpr int32_t kTextToolGrid = 0x780000;
constexpr int kTextToolDrop = 6;    // the template stands this far below the pointer
constexpr int kTextToolReach = 5;   // beyond the content rectangle nothing is placed
constexpr int kAlertOk = 1;

// The text being edited: its event (as an offset into its list, which may
// move), list, item, staff and window.
struct EditedText {
  bool open = false;
  SongListId list = kSequenceList;
  int32_t item = 0;
  uint32_t offset = 0;
  int staff = kSelectNoStaff;
  EditorWindowPtr window = 0;
};
EditedText g_edited;

// The template of a new text and where it goes.
struct NewText {
  bool open = false;
  int32_t sequence = 0;
  int staff = kSelectNoStaff;
  EditorWindowPtr window = 0;
};
NewText g_new;
host::Addr32 g_template = 0;

GatheredTextParams g_gathered;

constexpr int kSignatureEdgeReach = 4;
constexpr int kSignatureStaff = -1;  // the signature sequence's staff in the selection

int DrawNoEditRegion(SpecItem*, int, int, DataPtr) { return 0; }
RoutineItem MakeSignatureRegion() {
  RoutineItem r;
  r.click = SignatureTextClick;
  r.draw = DrawNoEditRegion;
  return r;
}
RoutineItem g_signatureRegion = MakeSignatureRegion();

host::Addr32 TemplateBuffer() {
  if (!g_template) g_template = host::SpaceAlloc(kTextTemplateCells * kEventCellSize, true);
  return g_template;
}

Ptr32 EditedEvent() {
  // An edit whose window went (dropped, not committed) edits nothing.
  if (!g_edited.open || !ScoreTextEditOpen()) return 0;
  const Ptr32 list = ItemEventList(g_edited.list, g_edited.item);
  if (!list) return 0;
  const Ptr32 event = list + g_edited.offset;
  return ListSpan(list).Holds(event) ? event : 0;
}

// The clicked text's staff becomes current: a global text's is the global
// text list (its walk has no staff list), any other the staff line the hit
// walk found it on.
void SelectTextRegionStaff(SpecItem* item, Ptr32 event) {
  const Ptr32 globals = ItemEventList(kGlobalObjectList, kGlobalTextItem);
  if (event && globals && ListSpan(globals).Holds(event)) {
    SelectStaff(kSelectGlobalTexts);
    return;
  }
  SelectHitRegionStaff(item, event ? host::HostPtr(event) : nullptr);
}

// The list and item of the current staff's texts.
void CurrentTextList(SongListId* list, int32_t* item) {
  const CurrentStaffState& st = CurrentStaff();
  if (st.sequence == kSelectGlobalTexts) {
    *list = kGlobalObjectList;
    *item = kGlobalTextItem;
  } else {
    *list = kSequenceList;
    *item = st.sequence;
  }
}

// The cells of an event (at most a text event's 25), to find it again
// after its list changed.
struct EventImage {
  uint8_t bytes[25 * kEventCellSize] = {};
  uint32_t size = 0;
};
EventImage ImageOf(const CellSpan& span, Ptr32 event) {
  EventImage image;
  const Ptr32 end = NextEvent(span, event);
  image.size = std::min<uint32_t>(end > event ? end - event : 0, sizeof image.bytes);
  if (image.size) std::memcpy(image.bytes, host::HostPtr(event), image.size);
  return image;
}
// The event of the list whose cells are the image's, the one nearest the
// old offset; 0 when none is.
Ptr32 FindImage(const CellSpan& span, const EventImage& image, uint32_t offset) {
  if (!image.size) return 0;
  const Ptr32 at = span.begin + offset;
  if (span.Holds(at) && at + image.size <= span.end && std::memcmp(host::HostPtr(at), image.bytes, image.size) == 0)
    return at;
  Ptr32 best = 0;
  uint32_t bestDistance = UINT32_MAX;
  for (Ptr32 c = SkipContinuations(span, span.begin); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (c + image.size > span.end || std::memcmp(host::HostPtr(c), image.bytes, image.size) != 0) continue;
    const uint32_t distance = c > at ? c - at : at - c;
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// Pending updates processed and the window prepared again, its current
// staff restored.
void RefreshAfterEdit(EditorWindowPtr window) {
  const int staff = CurrentStaff().index;
  uperiodic();
  if (window) PrepareScoreWindow(window, false);
  if (staff != kSelectNoStaff) SelectStaff(staff);
}

// The eraser's selection: nothing but the clicked object (a click on a
// selected object would otherwise keep the whole selection).
void SelectAlone(int staff, Ptr32 event) {
  DeselectAllInScore(CurrentScoreWindow(), false);
  SelectScoreObjectEx(staff, event, true, true);
}

}  // namespace

Ptr32 TextBeingEdited() { return EditedEvent(); }

int TextObjectClick(SpecItem* region, int x, int y, DataPtr data) {
  const Ptr32 event = data ? host::ToAddr32(data) : 0;
  SelectTextRegionStaff(region, event);
  if (!event) return 0;
  SongListId list;
  int32_t item;
  CurrentTextList(&list, &item);
  const uint8_t kind = Data1OfWord(CellData(event)) & 0x7F;
  ScoreClickServices& s = ScoreClicks();
  switch (CurrentTool()) {
    case kToolEraser:
      // The text alone, Shift or not, and also when it is one of several
      // selected objects: only the clicked text is cleared.
      SelectAlone(CurrentStaff().index, event);
      s.clearSelection();
      return 0;
    case kToolText:
      if (kind == kSpecialTextKind) return 0;
      s.selectObject(data);
      EditTextObject(list, item, event, x, y);
      return 0;
    case kToolPointer:
    case kToolScorePalette:
      s.selectObject(data);
      if (kind == kSpecialTextKind) return 0;
      if (Input().clickCount >= 2) {
        EditTextObject(list, item, event, x, y);
        s.waitMouseUp();
        return 0;
      }
      if (s.clickHeld()) s.dragScoreObject(data);
      return 0;
    case kToolPencil: s.insertPaletteObject(Input().mouseX, Input().mouseY); return 0;
    default: return 0;
  }
}

uint32_t SignatureTextEdgeFlags(int boxX, int boxW, int mouseX) {
  if (mouseX <= boxX + kSignatureEdgeReach) return kSignatureDragLeftEdge;
  if (mouseX >= boxX + boxW - kSignatureEdgeReach) return kSignatureDragRightEdge;
  return 0;
}

int SignatureTextClick(SpecItem* region, int x, int y, DataPtr data) {
  const Ptr32 event = data ? host::ToAddr32(data) : 0;
  if (!event) return 0;
  // The label's staff gives the staff space the label's text is placed by.
  SelectHitRegionStaff(region, data);
  ScoreClickServices& s = ScoreClicks();
  const EditorWindowPtr window = CurrentScoreWindow();
  // Half a staff space right and one pixel lower: where the label's text
  // begins inside the ending's bracket.
  const int labelX = x + std::max(CurrentStaffMetrics().pixelSpace, 1) / 2;
  const int labelY = y + 1;
  switch (CurrentTool()) {
    case kToolPointer: {
      SelectScoreObject(kSignatureStaff, event, true);
      const uint32_t flags = SignatureTextEdgeFlags(x, Walk().w, Input().mouseX);
      if (Input().clickCount >= 2 && flags == 0) {
        EditTextObject(kSignatureList, 0, event, labelX, labelY);
        s.waitMouseUp();
        return 0;
      }
      if (s.clickHeld()) {
        const uint32_t previous = s.dragConstraints();
        s.setDragConstraints(flags);
        s.dragHitObject(data);
        s.setDragConstraints(previous);
      }
      return 0;
    }
    case kToolEraser:
      SelectAlone(kSignatureStaff, event);
      s.clearSelection();
      return 0;
    case kToolText:
      SelectScoreObject(kSignatureStaff, event, true);
      EditTextObject(kSignatureList, 0, event, labelX, labelY);
      return 0;
    default:
      StaffClicks().background(window);
      return 0;
  }
}

RoutineItem& SignatureTextRegion() { return g_signatureRegion; }

bool EditTextObject(SongListId list, int32_t item, Ptr32 event, int x, int y) {
  const Ptr32 events = ItemEventList(list, item);
  if (!events || !ListSpan(events).Holds(event)) return false;
  const uint32_t offset = event - events;
  const EditorWindowPtr window = CurrentScoreWindow();
  // An open edit is committed first.  Writing its text may insert or remove
  // cells in front of this event, so the event is found again by its cells.
  const EventImage image = ImageOf(ListSpan(events), event);
  CloseTextEditBox();
  RefreshAfterEdit(window);
  if (window) {
    RefreshScoreWindow(window);
    ClearHoverFrame(window);
  }
  const Ptr32 list0 = ItemEventList(list, item);
  if (!list0) return false;
  const CellSpan span = ListSpan(list0);
  event = FindImage(span, image, offset);
  if (!event) return false;
  const uint8_t kind = Data1OfWord(CellData(event)) & 0x7F;
  if (kind == kTextKindText && TextEventHeaderRef::IsTextObject(span, event) &&
      TextEventHeaderRef(event).SpecialKind() != 0) {
    if (Alert(2, kSpecialTextQuestion) != kAlertOk) return false;
  }
  char text[kMaxTextCodes + 1];
  FontDescription font;
  if (UnpackEventText(span, event, text, &font) < 0) return false;
  g_edited = EditedText{true, list, item, event - list0, CurrentStaff().index, window};
  SelectScoreFont(nullptr);
  // The edit's alignment point puts the text's top left where the object's
  // box begins.
  TextBounds origin;
  MeasureTextAt(0, 0, text, font, &origin);
  if (!OpenScoreTextEdit(x - origin.left, y - origin.top, text, font, ScoreTextEditKey, CommitTextEdit)) {
    g_edited = EditedText{};
    return false;
  }
  return true;
}

namespace {

// The undo step of a text written into a list item.  The score's step
// saves the shown sequence, and of a shown folder only the launches that
// lead to a selection: a text of another sequence is saved with its
// sequence, a repeat ending's label with the signature list, a global
// text with the global text list.
void PrepareTextUndo(const char* name, EditorWindowPtr window, SongListId list, int32_t item) {
  const int32_t shown = IsEditorWindow(window) ? EditorWindowRef(window).Sequence() : -1;
  if (list == kSequenceList && item > 0 && item != shown) {
    SetUndoName(name);
    MakeUndo(kUndoSequence, item, 0);
    return;
  }
  if (list == kSignatureList && shown >= 0) {
    SetUndoName(name);
    MakeUndo(kUndoTempoSignatures, shown, 0);
    return;
  }
  if (list == kGlobalObjectList) {
    PrepareGlobalTextUndo(name);
    return;
  }
  PrepareScoreUndo(name);
}

}  // namespace

int CommitTextEdit(const char* text) {
  const Ptr32 event = EditedEvent();
  const EditedText edited = g_edited;
  g_edited = EditedText{};
  if (!event) return 0;
  PrepareTextUndo(kTextEditUndoName, edited.window, edited.list, edited.item);
  const Ptr32 written = SetEventText(edited.window, edited.list, edited.item, event, text, false);
  uperiodic();
  return written ? 1 : 0;
}

int ScoreTextEditKey(int code) {
  if (code & 0x8000) return 1;
  if (code == kTextKeyTab) CloseTextEditBox();
  return 0;
}

int MakeTextEvent(host::Addr32 buffer, uint8_t kind, uint8_t special) {
  if (!buffer) return 0;
  TextEventHeaderRef(buffer).ClearCells(kTextTemplateCells);
  TextEventHeaderRef(buffer).WriteNewHeader(kind, GatheredTextParameters().style,
                                            kind == kTextKindLyric ? 0 : special);
  return TextEventHeaderRef::kLayoutCells;
}

uint32_t ShownSequenceWord(uint32_t word, int32_t offset) {
  const int64_t at = std::clamp<int64_t>(int64_t{PositionOfWord(word)} + offset, 0, kMaxEventPosition);
  return (word & 0x800000FFu) | (static_cast<uint32_t>(at) & 0x7FFFFF00u);
}

bool InsertText() {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!window) return false;
  const uint8_t kind = GatheredTextParameters().lyric ? kTextKindLyric : kTextKindText;
  const host::Addr32 event = TemplateBuffer();
  if (!event || MakeTextEvent(event, kind, 0) == 0) return false;
  const char* label = kind == kTextKindLyric ? kInsertLyricLabel : kInsertTextLabel;
  FrameRect content;
  GetContentRect(window, &content, 0);
  PrepareInfoLine();
  ResetAutoScroll();
  bool placed = false;
  int staff = kSelectNoStaff;
  int32_t sequence = -1;
  int x = Input().mouseX, y = Input().mouseY;
  do {
    x = Input().mouseX;
    y = Input().mouseY;
    const bool inside = x >= content.x - kTextToolReach && x < content.x + content.w + kTextToolReach &&
                        y >= content.y - kTextToolReach && y < content.y + content.h + kTextToolReach;
    placed = false;
    if (inside) {
      if (NeedAutoScroll(0)) AutoScrollStep();
      placed = MoveEventToPoint(window, x, y + kTextToolDrop, event, -1, kTextToolGrid, kPointSnapToNotes, 7) != 0;
    }
    if (placed) {
      staff = CurrentStaff().index;
      sequence = CurrentStaff().sequence;
      // The info line tells the position in the shown sequence: the
      // template's word is shifted for the row and put back.
      const uint32_t word = CellWord(event);
      SetCellWord(event, ShownSequenceWord(word, CurrentStaff().offset));
      ShowInfoText(Text(label), event);
      SetCellWord(event, word);
    } else {
      ShowInfoText(Text(""), 0);
    }
    uperiodic();
  } while (MouseButtons() != 0);
  HideInfoLine();
  if (!placed || staff < 0 || sequence <= 0) return false;
  g_new = NewText{true, sequence, staff, window};
  FontDescription font;
  TextObjectFont(TemplateSpan(event), event, &font, ScoreScale().ppi > 0 ? ScoreScale().ppi : 72);
  if (!OpenScoreTextEdit(x, y + kTextToolDrop, "", font, NewTextKey, CommitNewText)) {
    g_new = NewText{};
    return false;
  }
  return true;
}

int CommitNewText(const char* text) {
  const NewText placed = g_new;
  g_new = NewText{};
  if (!placed.open || !g_template) return 0;
  if (placed.window) PrepareScoreWindow(placed.window, false);
  // A text that inserts something can be undone; an empty one keeps the
  // previous undo step.
  if (text && *text) {
    const bool lyric = TextEventHeaderRef(g_template).Kind() == kTextKindLyric;
    PrepareTextUndo(lyric ? kInsertLyricUndoName : kInsertTextUndoName, placed.window, kSequenceList,
                    placed.sequence);
  }
  const Ptr32 written = SetEventText(placed.window, kSequenceList, placed.sequence, g_template, text, true);
  if (written) SelectScoreObject(placed.staff, written, false);
  uperiodic();
  return written ? 1 : 0;
}

int NewTextKey(int code) {
  if (code & 0x8000) return 1;
  if (code >= kTextKeyLeftEdge && code <= kTextKeyTab) CloseTextEditBox();
  return 0;
}

void ReopenTextEdit() {
  const Ptr32 event = EditedEvent();
  if (!ScoreTextEditOpen()) return;
  FontDescription font = ScoreTextEditFont();
  if (event) {
    char text[kMaxTextCodes + 1];
    UnpackEventText(ListSpan(event), event, text, &font);
  } else if (g_new.open && g_template) {
    TextObjectFont(TemplateSpan(g_template), g_template, &font, ScoreScale().ppi > 0 ? ScoreScale().ppi : 72);
  }
  score::ReopenTextEdit(font);
}

namespace {

// The text menus changed the size (in pixels) or the face of the texts:
// the open edit takes it at once, in the same place.
void FollowMenuSize(int pixels) {
  if (!score::ScoreTextEditOpen() || pixels < 1) return;
  FontDescription font = score::ScoreTextEditFont();
  font.size = static_cast<int16_t>(std::min(pixels, 0x7FFF));
  score::ReopenTextEdit(font);
}
void FollowMenuFace(uint8_t face) {
  if (!score::ScoreTextEditOpen()) return;
  FontDescription font = score::ScoreTextEditFont();
  font.face = static_cast<int16_t>((font.face & ~0x1F) | (face & 0x1F));
  score::ReopenTextEdit(font);
}
// After the styles changed: the edit in the text's own font as it is now.
void FollowMenuRefresh() {
  if (score::ScoreTextEditOpen()) ReopenTextEdit();
}

}  // namespace

void InstallTextMenuEditHooks() {
  OpenTextEditHooks& hooks = TextMenuEditHooks();
  hooks.isOpen = score::ScoreTextEditOpen;
  hooks.setFontSize = FollowMenuSize;
  hooks.setFace = FollowMenuFace;
  hooks.refresh = FollowMenuRefresh;
}

GatheredTextParams GatheredTextParameters() { return g_gathered; }
void SetGatheredTextParameters(const GatheredTextParams& params) { g_gathered = params; }
void SetGatheredTextParametersForTesting(const GatheredTextParams& params) { g_gathered = params; }

void ResetTextObjectEditForTesting() {
  g_edited = EditedText{};
  g_new = NewText{};
  if (g_template) host::SpaceFree(g_template);
  g_template = 0;
  g_gathered = GatheredTextParams{};
}

}  // namespace orvandel
