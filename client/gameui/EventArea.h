// Map event areas: rectangles of a map that open the "PopupWizard" with a hint while the local player stands in
// them. Areas bound to an NPC open once each time the NPC is clicked.
#pragma once

#include "ui/RichTextItem.h"

#include <CEGUI/String.h>
#include <OgreVector.h>

#include <cstdint>
#include <vector>

namespace CEGUI {
class EventArgs;
}

struct EventArea {
    Ogre::Vector3 start = Ogre::Vector3::ZERO; // lower corner (z 0)
    Ogre::Vector3 end = Ogre::Vector3::ZERO;   // upper corner
    CEGUI::String text;
    bool inside = false;
    int32_t npcId = 0;
    bool active = false;
};

class CEventAreaManager {
public:
    virtual ~CEventAreaManager() = default;

    void LoadEventByMapID(int32_t mapId);
    // The local player's position against the areas: at most one popup opens or closes per call.
    void CheckPlayerPosition(int32_t mapIndex);
    void Clear();
    void ShowPopup(const CEGUI::String& text);
    EventArea* FindAreaByNpc(int32_t npcId);
    EventArea* SetAreaActive(int32_t npcId, bool active);

    const std::vector<EventArea>& Areas() const { return m_vecAreas; }
    // Tests set areas as the event database would give them.
    std::vector<EventArea>& AreasForTest() { return m_vecAreas; }

private:
    void HidePopup();
    std::vector<EventArea> m_vecAreas;
};

extern CEventAreaManager gEventAreaManager;

// The frame and its list, looked up once (its lines are PopupWizardItems, ui/RichTextItem.h); the OK button bound to OnPopupWizardOk then.
void GetPopupWizardWindows();
bool OnPopupWizardOk(const CEGUI::EventArgs& args);
void HidePopupWizardInitially();
// Installs the scene control's hooks of the event areas (the per-frame check and the clearing at a scene change).
void InstallEventAreaServices();
