// Validation texts of edit boxes. The CEGUI we build on comes without a regular-expression matcher, so an edit box
// that must refuse some characters gets our own matcher over the standard library's.
#pragma once

#include <CEGUI/String.h>

namespace CEGUI {
class Editbox;
}

namespace ui {

// Gives the box a matcher (once; the box keeps it for its life) and the validation text, an ECMAScript regular
// expression that the whole text must match. A text that does not parse leaves the box as it was, with a warning.
void SetValidationString(CEGUI::Editbox* box, const CEGUI::String& expression);

} // namespace ui
