// Dialog templates from outside (resources, callers' memory): the reader
// either refuses the bytes with the place it failed, or gives a template
// that the writer turns into bytes the reader reads back to the same
// template.
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "host/user/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy at a 4-byte boundary, so a read past its end is caught.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  std::span<const uint8_t> view(bytes.get(), size);

  host::DialogTemplate dialog;
  host::DialogTemplateParse parse = host::ParseDialogTemplate(view, &dialog);
  if (!parse.ok()) {
    FUZZ_CHECK(parse.errorOffset <= size);
    FUZZ_CHECK(parse.itemIndex >= -1);
    return 0;
  }
  const size_t countAt = dialog.extended ? 16 : 8;
  FUZZ_CHECK(size >= countAt + 2);
  FUZZ_CHECK(dialog.items.size() == static_cast<size_t>(bytes[countAt] | bytes[countAt + 1] << 8));
  FUZZ_CHECK(parse.itemOffsets.size() == dialog.items.size());
  for (size_t offset : parse.itemOffsets) {
    FUZZ_CHECK(offset % 4 == 0);
    FUZZ_CHECK(offset < size);
  }

  std::vector<uint8_t> written = host::WriteDialogTemplate(dialog);
  host::DialogTemplate reread;
  host::DialogTemplateParse again = host::ParseDialogTemplate(written, &reread);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(reread == dialog);

  // Pixel geometry of whatever the template holds.
  host::DialogBaseUnits units = host::BaseUnitsFromAverageWidth(7, 16);
  (void)host::DialogClientPixelSize(dialog, units);
  for (const host::DialogItemTemplate& item : dialog.items) {
    host::RECT rect = host::DialogItemPixelRect(item, units);
    FUZZ_CHECK(item.cx != 0 || rect.right == rect.left);
    (void)item.ClassName();
  }
  return 0;
}
