// The current fore, back and text colours, put back when the scope ends: a
// part of a window that draws in colours of its own (the ruler the song
// state's, the toolbox its own) leaves the walk's colours as it found them.
// User-interface thread only.
#pragma once

#include "forms/color_records.h"

namespace orvandel {

class KeptColors {
 public:
  KeptColors() = default;
  KeptColors(const KeptColors&) = delete;
  KeptColors& operator=(const KeptColors&) = delete;
  ~KeptColors() {
    if (fore_ && back_) SetColors(fore_, back_);
    SetTextColorRecord(text_);
  }

 private:
  const ColorRecord* fore_ = ForeColor();
  const ColorRecord* back_ = BackColor();
  const ColorRecord* text_ = TextColorRecord();
};

}  // namespace orvandel
