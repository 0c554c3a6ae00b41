/*
 * Assigns the page printer and two text edit routines to the forms layer's hook table; the edit's
 * end goes through a parameterless lambda.
 */
#include "score/window/form_layer_score_hook_registration.h"

#include "forms/form_layer_hooks.h"
#include "score/edit/score_text_edit.h"
#include "score/window/score_printing.h"

namespace orvandel {

void RegisterFormLayerScoreHooks() {
  FormLayerHooks& hooks = FormLayerHooksTable();
  hooks.printPage = PrintScorePage;
  hooks.endScoreTextEdit = [] { score::EndTextEdit(); };
  hooks.resizeScoreTextEdit = score::ResizeTextEditToFit;
}

}  // namespace orvandel
