#include "score/window/page_numbers.h"

#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_record.h"

namespace orvandel {

namespace {

constexpr int32_t kPageNumbersAnyHeight = 0x70000000;

}  // namespace

int32_t PageStartPosition(EditorWindowPtr window, int n) {
  if (!window || n < 1) return 0;
  EnsurePageLayout(window, kPageNumbersAnyHeight, kLayoutEndPosition, n);
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  const PageRecordRef page = FindPageByNumber(layout, n);
  if (page.Valid()) return page.Start();
  const PageRecordRef last = LastPageRecord(layout);
  if (last.Valid() && last.ForwardLink() == -1 && n > last.Number()) return last.Start();
  return 0;
}

bool PageExists(EditorWindowPtr window, int n) {
  if (!window || n < 1) return false;
  return FindPageByNumber(ScoreWindowRef(window).LayoutBlock(), n).Valid();
}

}  // namespace orvandel
