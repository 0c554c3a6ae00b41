// ENTRY POINT: see bitmap_skins.h.
#include "forms/bitmap_skins.h"

#include <array>
#include <cstddef>

namespace orvandel {
namespace {

struct Table {
  std::array<BitmapDesc, 3> textures{};
  BitmapDesc bar;
  std::array<BitmapDesc, kBitmapDescCount> descs{};
  int mode = 0;
  std::vector<BitmapDrawCall> calls;
};

Table& T() {
  static Table table;
  return table;
}

}  // namespace

BitmapDesc& BackgroundTexture(int n) { return T().textures[static_cast<size_t>(n < 0 ? 0 : n > 2 ? 2 : n)]; }
BitmapDesc& BarTexture() { return T().bar; }

BitmapDesc* BitmapDescAt(int n) {
  if (n < 0 || n >= kBitmapDescCount) return nullptr;
  return &T().descs[static_cast<std::size_t>(n)];
}

int& BitmapDrawMode() { return T().mode; }

bool LoadBitmapDesc(BitmapDesc* desc) { return desc && desc->bitmap != 0; }

void DrawBitmapTiled(BitmapDesc* desc, int x, int y, int w, int h, int offsetX, int offsetY) {
  T().calls.push_back(BitmapDrawCall{BitmapDrawCall::Tiled, desc, x, y, w, h, offsetX, offsetY, T().mode});
}

void DrawBitmapDesc(BitmapDesc* desc, int x, int y, int w, int h) {
  T().calls.push_back(BitmapDrawCall{BitmapDrawCall::Sized, desc, x, y, w, h, 0, 0, T().mode});
}

void DrawSkinElement(int element, int x, int y, int w, int h) {
  BitmapDrawCall call{BitmapDrawCall::Skin, nullptr, x, y, w, h, 0, 0, T().mode};
  call.element = element;
  T().calls.push_back(call);
}

const std::vector<BitmapDrawCall>& RecordedBitmapDraws() { return T().calls; }
void ClearRecordedBitmapDraws() { T().calls.clear(); }

}  // namespace orvandel
