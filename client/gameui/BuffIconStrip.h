// The rows of buff icons under the head frames: the local player's (with its own records and their remaining
// times), the target's, the three party members' and the pet's. Each shows the buffs of one scene object.
#pragma once

#include "ui/UIModule.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

class BuffIconStrip : public UIModule {
public:
    // Ten icons of size pixels, perRow to a row, with a time text under each when asked.
    BuffIconStrip(const char* rootName, int32_t size, int32_t perRow, bool timeText);

    bool OnCreate() override;
    void OnReset() override;
    void OnRelease() override;
    // Hiding a strip clears it.
    void OnHide() override { OnReset(); }
    void Update(float elapsed) override;
    bool UsesWindowStack() override { return false; }

    // Shows the first ten buffs of the object (type 2 a monster, 5 a player) in its buff map's order; a buff without
    // a picture leaves its icon empty.
    void SetBuffs(int32_t objectId, int32_t objectType);
    void ShowBuff(CEGUI::Window* icon, const BuffRecord& buff, const std::string& picture);
    void ClearBuffIcon(uint32_t iconId);
    // Only on the strips with time texts: hidden at 0.1 s or less, else "<n>s", "<n>m", "<n>h" or "<n>d".
    void SetBuffTimeText(double seconds, uint32_t iconId);

    // The own records (the local player's strip keeps them; the controller reads them back).
    void SetBuffRecord(const BuffRecord& record);
    void RemoveBuffRecord(int32_t buffId);
    void ClearBuffRecords() { m_vecRecords.clear(); }
    int32_t GetBuffCount() const { return int32_t(m_vecRecords.size()); }
    const BuffRecord* GetBuffRecord(int32_t index) const;

    CEGUI::Window* GetIcon(int32_t index) const;
    const ObjectRef& GetShownObject() const { return m_ShownObject; }
    bool HasTimeText() const { return m_bTimeText; }

    static bool OnBuffIconHover(const CEGUI::EventArgs& args);
    static bool OnBuffIconLeaves(const CEGUI::EventArgs& args);
    static bool OnBuffIconClicked(const CEGUI::EventArgs& args);

protected:
    std::shared_ptr<CBaseObject> ShownObject() const;

    int32_t m_nIconSize;
    int32_t m_nIconsPerRow;
    bool m_bTimeText;
    ObjectRef m_ShownObject;
    std::vector<BuffRecord> m_vecRecords;
};

// The local player's strip: its records count down every frame; a key of 10000 and above that runs out is lost.
class PlayerBuffIconStrip : public BuffIconStrip {
public:
    PlayerBuffIconStrip();
    void Update(float elapsed) override;
};

// The picture "buff_<IconID>.dds" of a BuffEffect row and whether the buff is beneficial; false without a picture
// or without Fight.dc.
bool GetBuffIcon(int32_t buffId, std::string& picture, bool& beneficial);
// "|c00ff00" + name + "#E" + description, appended to the text.
void GetBuffTooltip(int32_t buffId, CEGUI::String& text);

// The strip of the world's numbering (0 the local player's, 1..3 the party members', 4 the target's) shows the
// object's buffs.
void ShowBuffsOnStrip(int32_t strip, int32_t objectId, int32_t objectKind);

extern PlayerBuffIconStrip gPlayerBuffIconStrip; // "BUFFICON"
extern BuffIconStrip gTargetBuffIconStrip;       // "ICONS/Buff"
extern BuffIconStrip gTeamBuffIconStrip1;        // "ICON1/Buff"
extern BuffIconStrip gTeamBuffIconStrip2;        // "ICON2/Buff"
extern BuffIconStrip gTeamBuffIconStrip3;        // "ICON3/Buff"
extern BuffIconStrip gPetBuffIconStrip;          // "PET/Buff"
