/*
 * Keeps one template record per window type in the 32-bit address space, built from a constant
 * table when the type is first asked for. The low bits of a type code pick the template, and the
 * same address is returned from then on, so changes written into a template are seen by the next
 * caller. A reset rewrites the existing records in place instead of freeing them, which keeps
 * addresses held elsewhere valid.
 */
#include "platform/window_types.h"

#include <cstring>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {
namespace {

// The index must equal the low 6 bits of the code, because lookups use only those: 28738 is
// 0x7042, and 0x42 & 0x3F gives 2. The headerHeight column is stored as the template's left header
// width.
constexpr WindowTypeInit kInits[] = {
    {1, WT_EVENT_LIST, 20, 30, 488, 320, 0x5FC3F, 70, 4, 6, 4, 0x00, 0x10, nullptr},
    {2, WT_MATRIX, 10, 40, 600, 244, 0x6FC3F, 32, 4, 8, 10, 0x14, 0x10, nullptr},
    {4, WT_SMALL, 400, 200, 180, 220, 0x5041, 0, -1, 8, 0, 0x00, 0x00, nullptr},
    {5, WT_KEY_COMMANDS, 20, 60, 600, 400, 0x4F47F, 110, 0, 1, 1, 0x00, 0x00, "Key Commands"},
    {8, WT_SCORE, 50, 30, 540, 240, 0x4FC7F, 136, 8, 5, 5, 0x00, 0x11, nullptr},
    {9, WT_ARRANGE, 10, 44, 800, 440, 0x6FC3F, 96, 4, 12, 14, 0x04, 0x10, nullptr},
    {10, WT_TRANSPORT, 5, 560, 250, 75, 0x5041, 0, -1, 8, 0, 0x00, 0x00, nullptr},
    {11, WT_TEMPO_LIST, 20, 270, 520, 300, 0x1FC3F, 70, 0, 6, 4, 0x01, 0x00, nullptr},
    {30, WT_WAVEPLAYER, 10, 30, 600, 300, 0x6FC7F, 0, 8, 2, 2, 0x0A, 0x00, "WAVEPLAYER"},
    {31, WT_KEYBOARD, 60, 60, 429, 46, 0x6000, 70, 4, 6, 4, 0x00, 0x00, "CPU"},
    {33, WT_MIXER, 10, 40, 1010, 550, 0x6FC7F, 0, 0, 2, 1, 0x00, 0x10, nullptr},
    {35, WT_VIDEO, 20, 60, 100, 100, 0xF051, 0, 0, 9, 19, 0x00, 0x00, nullptr},
};

struct TemplateState {
  EditorWindowPtr templates[kWindowTypeTemplates] = {};
  // Kept apart from the templates because Fill clears the whole record; a reset hands the same
  // title address back to it.
  host::Addr32 titles[kWindowTypeTemplates] = {};
  uint32_t stamp = 0;
};

TemplateState& T() {
  static TemplateState state;
  return state;
}

const WindowTypeInit* InitOf(int index) {
  for (const auto& init : kInits) {
    if (init.index == index) return &init;
  }
  return nullptr;
}

void Fill(EditorWindowPtr address, const WindowTypeInit& init, host::Addr32 title) {
  std::memset(host::HostPtr(address), 0, kEditorWindowSize);
  EditorWindowRef t(address);
  t.SetKind(kEditorWindowKindTemplate);
  t.SetBoxX(init.x);
  t.SetBoxY(init.y);
  t.SetWidth(init.width);
  t.SetHeight(init.height);
  t.SetFrameFlags(init.frameFlags);
  t.SetTitle(title);
  t.SetLeftHeaderWidth(init.headerHeight);
  t.SetToolbarHeight(-1);
  t.SetType(init.code);
  t.SetZoomH(init.zoomH);
  t.SetZoomV(init.zoomV);
  t.SetSequence(init.sequence);
  t.SetViewByte(3, init.byte108);
  t.SetViewByte(4, init.byte109);
  if (init.code == WT_MATRIX) t.SetViewWord(WT_MATRIX);
  // A new score window shows its sequence box and its object box
  // collapsed (bit 7 of each box's row byte).
  if (init.code == WT_SCORE) t.SetParameterView(static_cast<int16_t>(0x8080));
}

}  // namespace

const WindowTypeInit* WindowTypeInits(int* count) {
  if (count) *count = static_cast<int>(sizeof kInits / sizeof kInits[0]);
  return kInits;
}

EditorWindowPtr WindowTypeTemplate(uint16_t type) {
  const int index = type & kWindowTypeIndexMask;
  // The mask lets through 0 to 63 but the arrays hold 37 entries, so this test guards the access
  // below.
  if (index >= kWindowTypeTemplates) return 0;
  TemplateState& s = T();
  if (s.templates[index]) return s.templates[index];
  const WindowTypeInit* init = InitOf(index);
  if (!init) return 0;
  EditorWindowPtr address = host::SpaceAlloc(kEditorWindowSize, true);
  if (!address) return 0;
  if (init->title) {
    const size_t n = std::strlen(init->title);
    s.titles[index] = host::SpaceAlloc(static_cast<uint32_t>(n + 1), true);
    // Copies the characters without their end: "Key Commands" takes 13 bytes and 12 are copied, so
    // the last must already be zero from the allocation. If no title memory was found, the
    // template is still made, with title 0.
    if (s.titles[index]) std::memcpy(host::HostPtr(s.titles[index]), init->title, n);
  }
  Fill(address, *init, s.titles[index]);
  // Stored last, so a failed allocation leaves the entry empty and the next call tries again.
  s.templates[index] = address;
  return address;
}

EditorWindowPtr GetWindowTypeRecord(uint16_t type) {
  EditorWindowPtr t = WindowTypeTemplate(type);
  if (!t) return 0;
  // Counts up before storing: the first call after a reset stamps 1, and 0 is what Fill leaves in
  // a template not fetched this way.
  EditorWindowRef(t).SetOpenStamp(++T().stamp);
  return t;
}

void ResetWindowTypeTemplates() {
  TemplateState& s = T();
  for (int i = 0; i < kWindowTypeTemplates; ++i) {
    if (!s.templates[i]) continue;
    if (const WindowTypeInit* init = InitOf(i)) Fill(s.templates[i], *init, s.titles[i]);
  }
  s.stamp = 0;
}

}  // namespace orvandel
