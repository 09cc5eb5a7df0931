#include "ui/RegexValidator.h"

#include "core/DebugLog.h"

#include <CEGUI/RegexMatcher.h>
#include <CEGUI/widgets/Editbox.h>

#include <memory>
#include <regex>
#include <unordered_map>

namespace ui {

namespace {

class StdRegexMatcher : public CEGUI::RegexMatcher {
public:
    void setRegexString(const CEGUI::String& regex) override {
        m_pattern = std::regex(regex.c_str(), std::regex::ECMAScript);
        m_text = regex;
    }
    const CEGUI::String& getRegexString() const override { return m_text; }
    MatchState getMatchStateOfString(const CEGUI::String& text) const override {
        return std::regex_match(text.c_str(), m_pattern) ? MS_VALID : MS_INVALID;
    }

private:
    std::regex m_pattern;
    CEGUI::String m_text;
};

// One matcher per edit box, living as long as the run: an edit box never deletes a matcher it was given, and a box
// made later at the same address is handed the same one again.
std::unordered_map<const CEGUI::Editbox*, std::unique_ptr<StdRegexMatcher>>& Matchers() {
    static std::unordered_map<const CEGUI::Editbox*, std::unique_ptr<StdRegexMatcher>> matchers;
    return matchers;
}

} // namespace

bool SetValidationString(CEGUI::Window* window, const CEGUI::String& expression) {
    auto* editBox = dynamic_cast<CEGUI::Editbox*>(window);
    if (!editBox) return false;
    try {
        std::regex check(expression.c_str(), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        DebugPrint("warning: validation string %s of %s is no expression\n", expression.c_str(),
                   window->getName().c_str());
        return false;
    }
    // The library's own matcher is missing in this build, and the library prints every exception it makes: the box
    // gets ours before the expression, so the call that would throw is never made.
    std::unique_ptr<StdRegexMatcher>& matcher = Matchers()[editBox];
    if (!matcher) matcher = std::make_unique<StdRegexMatcher>();
    editBox->setValidator(matcher.get());
    editBox->setValidationString(expression);
    return true;
}

} // namespace ui
