#include "ui/RegexValidator.h"

#include "core/DebugLog.h"

#include <CEGUI/RegexMatcher.h>
#include <CEGUI/widgets/Editbox.h>

#include <memory>
#include <regex>
#include <vector>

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

// The matchers live as long as the run: an edit box never deletes a matcher it was given.
std::vector<std::unique_ptr<StdRegexMatcher>>& Matchers() {
    static std::vector<std::unique_ptr<StdRegexMatcher>> matchers;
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
    try {
        editBox->setValidationString(expression);
        return true;
    } catch (const CEGUI::InvalidRequestException&) {
        // No matcher of the library's own: give the box ours.
    }
    Matchers().push_back(std::make_unique<StdRegexMatcher>());
    editBox->setValidator(Matchers().back().get());
    editBox->setValidationString(expression);
    return true;
}

} // namespace ui
