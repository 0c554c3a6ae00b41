#include "platform/document_script.h"

#include "host/automation/script_commands.h"
#include "platform/song_document_commands.h"
#include "song/documents.h"

namespace orvandel {
namespace {

std::string CheckDocumentStep(const std::vector<std::string>& args) {
  if (args.size() != 1) return "document needs one action";
  if (args[0] == "save" || args[0] == "expect-changed" || args[0] == "expect-unchanged") return "";
  return "unknown document action: " + args[0];
}

// Registered when the program starts, before a script given on the command
// line is parsed (the program's start-up registers it again, which changes
// nothing and keeps this file in the program).
[[maybe_unused]] const bool kDocumentCommandRegistered = (RegisterDocumentScriptCommands(), true);

}  // namespace

std::string RunDocumentStep(const std::vector<std::string>& args) {
  std::string problem = CheckDocumentStep(args);
  if (!problem.empty()) return problem;
  Document* document = ActiveDocument();
  if (!document) return "document: no document is open";
  const std::string& verb = args[0];
  if (verb == "expect-changed" || verb == "expect-unchanged") {
    const bool changed = IsDocumentChanged(document);
    if (changed != (verb == "expect-changed"))
      return std::string("document: \"") + document->name + "\" is " + (changed ? "changed" : "unchanged");
    return "";
  }
  // Save: the commands that changed the song ran as script steps, not as
  // clicks into windows, so nothing marked the document changed; the step
  // marks it as those clicks would.  An untitled document would ask for a
  // name, which a step cannot answer.
  if (!DocumentHasFile(document)) return std::string("document: \"") + document->name + "\" has no file";
  SetDocumentChanged(document, 1);
  const int32_t result = SaveDocument(document, kSavePlain);
  if (result != 0) return "document: saving \"" + std::string(document->name) + "\" failed with " + std::to_string(result);
  return "";
}

void RegisterDocumentScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "document";
  c.minArgs = 1;
  c.maxArgs = 1;
  c.check = [](const host::automation::ScriptStep& step) { return CheckDocumentStep(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunDocumentStep(step.args); };
  c.usage = "document save|expect-changed|expect-unchanged";
  c.help = "saves the active document to its file as the File menu's Save does, or fails unless it is changed or "
           "unchanged";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
