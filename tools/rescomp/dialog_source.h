// Dialog templates written as text: the sources of the program's dialog
// resources (resources/dialogs/), compiled to the platform's DLGTEMPLATE
// bytes.
//
//   # comment lines and empty lines are skipped
//   dialog X Y CX CY                 position and size in dialog units
//   style STYLE                      the dialog's style
//   title "TEXT"                     optional
//   font POINTS "FACE"               optional; adds DS_SETFONT
//   control CLASS ID X Y CX CY STYLE ["TEXT"]   one line per control
//
// CLASS is button, edit, static, listbox, scrollbar or combobox (stored as
// the class atom) or a quoted class name.  STYLE is names and numbers
// joined by '|' (WS_CHILD|WS_VISIBLE|0x80); the names are the window,
// dialog, button, static and edit styles listed in dialog_source.cpp.  Texts
// are UTF-8 and stored as UTF-16; '\"' is a quote inside a text.
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

// False with "line N: what" on the first error.
bool DialogTemplateFromSource(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
