#include "gameui/MapMarkers.h"

#include "handlers/MsgSquad.h"

#include "core/DcDatabase.h"
#include "core/TextConv.h"
#include "ui/OgreCegui.h"

#include <CEGUI/Window.h>

// No markers or map windows exist before the maps are built.
void ReleaseSquadMapMarkers() {}
void HideMapWindows() {}
void ShowMiniMapTitle() {}
void InitWorldMap() {}
void ShowSquadMemberOnMap(const SquadMemberInfo&) {}
void UpdateSquadMarker(const SquadPosInfo&) {}
void ClearSquadMapIcons(int32_t) {}
void ShowTeamMemberMapMarker(int32_t memberId, int32_t) {
    // On the local player's map the member's scene name goes.
    const int32_t slot = MsgSquad::FindMemberIndex(memberId);
    if (slot < 1) return;
    if (CEGUI::Window* name = ui::FindWindow("ICON" + std::to_string(slot) + "/SceneName")) name->setText("");
}
void RefreshSquadMapIcons() {}

void SetSquadMemberSceneName(int32_t memberId, int32_t mapIndex) {
    const int32_t slot = MsgSquad::FindMemberIndex(memberId);
    if (slot < 1) return;
    CEGUI::Window* window = ui::FindWindow("ICON" + std::to_string(slot) + "/SceneName");
    if (!window) return;
    std::string name;
    GetMapNameByIndex(mapIndex, name);
    window->setText(ui::Utf8String(name.c_str()));
}

namespace {

CDcDatabase& MapDatabase() {
    static CDcDatabase database;
    if (!database.IsOpen() && !database.Open("Map.dc", DC_OPEN_READONLY, false))
        database.Open("./media/Map.dc", DC_OPEN_READONLY, true);
    return database;
}

bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        if (extra == 4 || i + extra >= text.size() + (extra == 0)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

void GetMapNameByIndex(int32_t mapIndex, std::string& name) {
    name.clear();
    CDcDatabase& database = MapDatabase();
    CDcStatement statement;
    if (!database.IsOpen() || !database.Prepare("select Name From BigMap where MapIndex = ?1", statement)) return;
    statement.BindInt(1, mapIndex);
    if (!statement.Step()) return;
    bool isNull = false;
    std::string text = statement.GetText(isNull);
    if (isNull) return;
    name = text;
    // Names written in the game code page are shown all the same.
    if (!IsUtf8(name)) {
        int produced = 0;
        const char* converted = CodePageToUtf8(name.c_str(), -1, &produced);
        name = converted ? converted : "";
    }
}
