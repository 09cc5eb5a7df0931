// The shared tooltip texts and their windows, and the skill database the skill tooltips and skill items read.
#pragma once

#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstdint>

namespace CEGUI {
class Window;
}
class CDcDatabase;

// The first tooltip text; true when it is not empty (the tooltip will show).
bool SetTooltipText(const CEGUI::String& text);
// The second (comparison) tooltip text.
void SetTooltipText2(const CEGUI::String& text);
const CEGUI::String& GetTooltipText();
const CEGUI::String& GetTooltipText2();
// Hides the tooltip windows and empties both texts.
void HideTooltips();
// Shows the first text (and the second beside it) 36 pixels beside the point of the window; nothing without a text.
void ShowTooltipAt(CEGUI::Window* window, const CEGUI::Vector2f& point, bool wide);

// The IconItem.dc holder, one for the whole client.
CDcDatabase& IconItemDb();
// Opens "IconItem.dc" read-only when it is not open yet; true when it is open.
bool OpenIconItemDb();
// The tooltip of a skill at a level for the given skill key; "skill <id> lvl <level>" when there is none.
bool GetSkillTooltipText(int32_t skill, int64_t skillKey, int32_t level, CEGUI::String& out);
