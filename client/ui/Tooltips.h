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
// An icon tooltip: "#PIC<number> " before the text. False for number 0; the same number as the last one is true with
// the first text left empty, so that the tooltip already shown stays as it is.
bool SetTooltipIconText(int32_t pictureNumber, const CEGUI::String& text);
// The second (comparison) tooltip text.
void SetTooltipText2(const CEGUI::String& text);
const CEGUI::String& GetTooltipText();
const CEGUI::String& GetTooltipText2();
// Hides the tooltip windows and empties both texts.
void HideTooltips();
// Shows the first text 36 pixels beside the point of the window (or left of and above it where it would leave the
// screen), and the second text beside the first; nothing without a first text. The tooltip windows move under the
// window that asks; they are not destroyed with it, and return to their layout's sheet when hidden.
void ShowTooltipAt(CEGUI::Window* window, const CEGUI::Vector2f& point, bool wide);
// Hides a tooltip window and gives it that width and 600 pixels of height.
void ResetTooltipWindow(const char* name, float width);

// A tooltip window filled with the text's "#E" lines as rich-text rows, sized to them: below 160 pixels of width the
// window narrows to its rows, otherwise its rows wrap in its width.
struct TooltipLayout {
    CEGUI::Window* window = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};
TooltipLayout LayoutTooltip(const CEGUI::String& text, const char* windowName, const char* listName,
                            CEGUI::Window* parent);

// The IconItem.dc holder, one for the whole client.
CDcDatabase& IconItemDb();
// Opens "IconItem.dc" read-only when it is not open yet; true when it is open.
bool OpenIconItemDb();
// The texts of a skill's tooltip appended to out: at level 0 its summary (name, kind, the level it needs), at other
// levels the labelled columns that SkillString lists; nothing when the skill has no row.
void GetSkillTooltip(int64_t skillKey, int32_t level, CEGUI::String& out);
// The tooltip of a skill at a level for the given skill key; "skill <id> lvl <level>" when there is none.
bool GetSkillTooltipText(int32_t skill, int64_t skillKey, int32_t level, CEGUI::String& out);
