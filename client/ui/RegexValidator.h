// Edit-box validation strings: the interface library we build on comes without its regular-expression matcher, so an
// edit box whose panel sets a validation string gets this one (over the standard library's ECMAScript expressions).
#pragma once

namespace CEGUI {
class Window;
class String;
} // namespace CEGUI

namespace ui {

// Gives the edit box a matcher when it has none, then sets the validation string (whole-text match); false when the
// window is no edit box or the expression is malformed (the box then keeps accepting what it accepted).
bool SetValidationString(CEGUI::Window* editBox, const CEGUI::String& expression);

} // namespace ui
