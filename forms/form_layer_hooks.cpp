/*
 * Holds the single hook table, created with its default answers on first use.
 */
#include "forms/form_layer_hooks.h"

namespace orvandel {

FormLayerHooks& FormLayerHooksTable() {
  static FormLayerHooks hooks;
  return hooks;
}

void ResetFormLayerHooksForTesting() { FormLayerHooksTable() = FormLayerHooks{}; }

}  // namespace orvandel
