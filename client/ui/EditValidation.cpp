#include "ui/EditValidation.h"

#include "core/DebugLog.h"

#include <CEGUI/RegexMatcher.h>
#include <CEGUI/widgets/Editbox.h>

#include <map>
#include <memory>
#include <regex>

namespace ui {
namespace {

class StdRegexMatcher final : public CEGUI::RegexMatcher {
public:
    void setRegexString(const CEGUI::String& regex) override {
        m_regex = std::regex(regex.c_str());
        m_text = regex;
    }
    const CEGUI::String& getRegexString() const override { return m_text; }
    // Whole texts only: a prefix that could still grow into a match is not told apart from a wrong one.
    MatchState getMatchStateOfString(const CEGUI::String& text) const override {
        return std::regex_match(text.c_str(), m_regex) ? MS_VALID : MS_INVALID;
    }

private:
    std::regex m_regex;
    CEGUI::String m_text;
};

// The boxes' matchers: edit boxes live as long as the interface, and so do these.
std::map<const CEGUI::Editbox*, std::unique_ptr<StdRegexMatcher>>& Matchers() {
    static std::map<const CEGUI::Editbox*, std::unique_ptr<StdRegexMatcher>> matchers;
    return matchers;
}

} // namespace

void SetValidationString(CEGUI::Editbox* box, const CEGUI::String& expression) {
    if (!box) return;
    try {
        std::regex check(expression.c_str());
    } catch (const std::regex_error&) {
        DebugPrint("warning: the validation text %s of %s does not parse\n", expression.c_str(),
                   box->getName().c_str());
        return;
    }
    std::unique_ptr<StdRegexMatcher>& matcher = Matchers()[box];
    if (!matcher) {
        matcher = std::make_unique<StdRegexMatcher>();
        box->setValidator(matcher.get());
    }
    box->setValidationString(expression);
}

} // namespace ui
