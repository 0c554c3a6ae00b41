// ENTRY POINT: see score_text_edit.h.
#include "score/edit/score_text_edit.h"

#include "platform/text_edit_fields.h"

namespace orvandel::score {

void EndScoreTextEdit() {
  if (IsScoreTextEntry()) SetOpenTextEntry(nullptr, false);
}

void ResizeTextEditToFit() {}

}  // namespace orvandel::score
