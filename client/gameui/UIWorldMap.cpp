/*
 * Builds one shaped button per region from the map database, scaled to the window, and handles
 * clicks on regions and on teleport doors. A region click refills the link records shared with the
 * map pages, changes the link map's picture and then opens page 1, which makes its labels from
 * those records. A door click there comes back to OnTeleportClicked, which finds a bag slot, sends
 * the request and closes the map.
 */
#include "gameui/UIWorldMap.h"

#include "gameui/ServerTip.h"
#include "gameui/WorldMaps.h"
#include "panels/UIBag.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "net/NetMgr.h"
#include "ui/AlphaHitWindow.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/UIServices.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdlib>
#include <string>

UIWorldMap gUIWorldMap;

namespace {

constexpr int32_t kWindowType = 32;
constexpr int32_t kNoTeleportItemTip = 1000204;
constexpr uint32_t MSG_C_D_TELEPORT_BY_ITEM = 0x140035;
const char* const kAreaPrefix = "ThemeMap";

// The service's window size comes first; the renderer's display size stands in when the service
// has none to give.
void ScreenSize(float& width, float& height) {
    int w = 0, h = 0;
    if (ui::GetServices().getGameWindowSize(w, h)) {
        width = float(w);
        height = float(h);
        return;
    }
    const CEGUI::Sizef& display = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    width = display.d_width;
    height = display.d_height;
}

// The known flag tells a missing player from one of level 0, so that the caller does not lock
// regions by a level it never read.
int32_t LocalPlayerLevel(bool& known) {
    const std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    auto* player = dynamic_cast<CPlayer*>(me.get());
    known = player != nullptr;
    return player ? player->GetLevel() : 0;
}

} // namespace

UIWorldMap::UIWorldMap() : UIModule("WorldMap") {}

// On a 1600 x 1200 screen, x 400 becomes 400 * 1600 / 800 = 800 and y 300 becomes 300 * 1200 / 600
// = 600. The mask's own pixel size is scaled the same way, so the buttons keep their places over
// the picture.
UIWorldMap::Area UIWorldMap::ScaleArea(int32_t x, int32_t y, uint32_t maskWidth, uint32_t maskHeight, float screenWidth,
                                       float screenHeight) {
    return Area{float(x) * screenWidth / 800.0f, float(y) * screenHeight / 600.0f,
                float(maskWidth) * screenWidth / 800.0f, float(maskHeight) * screenHeight / 600.0f};
}

bool UIWorldMap::OnCreate() {
    m_nTeleportMode = -1;
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    if (gpGUI && m_pRoot) {
        gpGUI->LoadImageset("WorldMap2.dds", 1, 1);
        CEGUI::String image;
        gpGUI->MakeImageString(image, "WorldMap2.dds", 0, 0);
        ui::SetProperty(m_pRoot, "Image", image);
    }
    BuildAreas();
    return true;
}

void UIWorldMap::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    BuildAreas();
}

// Runs on creation and again at each show, to follow a changed window size or player level.
// Buttons are found again by name, so a repeat updates them instead of adding more.
void UIWorldMap::BuildAreas() {
    CDcDatabase& database = LinkMapDatabase();
    if (!m_pRoot || !database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select id, Name, x_at_world, y_at_world, limit_level from distributemap", statement)) return;
    float screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    bool hasPlayer = false;
    const int32_t level = LocalPlayerLevel(hasPlayer);
    while (statement.Step()) {
        const int32_t id = statement.GetInt();
        // Columns are read strictly in the order of the select; Name is not needed, but without
        // this skip x would be read from it.
        statement.SkipColumn();
        const int32_t x = statement.GetInt();
        const int32_t y = statement.GetInt();
        const int32_t limit = statement.GetInt();
        const std::string number = std::to_string(id);
        CEGUI::Window* window = GetOrCreateChildWindow(kAreaPrefix + number, m_pRoot, "GameUI2/AlphaImageButton");
        auto* button = dynamic_cast<AlphaHitWindow*>(window);
        if (!button) continue;
        const CEGUI::String mask = ui::Utf8String(("alpha_map_" + number + ".png").c_str());
        // The mask has to be loaded before ScaleArea, which takes the button's size from it. An
        // unchanged name saves the reload.
        if (button->GetHitImageName() != mask) button->LoadHitImage(mask);
        const Area area = ScaleArea(x, y, button->GetMaskWidth(), button->GetMaskHeight(), screenWidth, screenHeight);
        button->setPosition(CEGUI::UVector2(CEGUI::UDim(0, area.x), CEGUI::UDim(0, area.y)));
        button->setSize(CEGUI::USize(CEGUI::UDim(0, area.width), CEGUI::UDim(0, area.height)));
        // The hit mask gets the button's size in whole pixels, so that clicks are tested against
        // the shape as it is shown.
        button->ScaleHitImage(uint32_t(std::lround(area.width)), uint32_t(std::lround(area.height)));
        const std::string images = "set:MainUI8 image:map_" + number + "_";
        const char* const states[4] = {"NormalImage", "HoverImage", "PushedImage", "DisabledImage"};
        for (int i = 0; i < 4; ++i) {
            const CEGUI::String value = ui::Utf8String((images + std::to_string(i + 1)).c_str());
            if (ui::GetProperty(button, states[i]) != ui::TranslateImageText(value))
                ui::SetProperty(button, states[i], value);
        }
        // The areas are built repeatedly, and a plain subscription would add another handler each
        // time, so one click would open the page several times.
        ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIWorldMap::OnAreaClicked));
        // Without a player the button keeps the enabled state it has; with one, a limit of 30
        // enables it from level 30 on.
        if (hasPlayer) button->setEnabled(level >= limit);
    }
}

bool UIWorldMap::OnAreaClicked(const CEGUI::EventArgs& args) {
    const auto& event = static_cast<const CEGUI::WindowEventArgs&>(args);
    if (!event.window) return true;
    const std::string name = event.window->getName().c_str();
    // The region id is the part of the window name after the prefix: "ThemeMap12" gives 12.
    const int32_t region = std::atoi(name.c_str() + std::char_traits<char>::length(kAreaPrefix));
    // The records must be loaded before the page is shown, because ShowWorldMapPage(1) builds the
    // labels from them at once.
    LoadMapLinks(region);
    SetLinkMapPicture(region);
    ShowWorldMapPage(1);
    return true;
}

// Replaces the shared link records with those of one region. A closed database leaves the old
// records and labels alone; a failed query leaves the list empty.
void UIWorldMap::LoadMapLinks(int32_t region) {
    CDcDatabase& database = LinkMapDatabase();
    if (!database.IsOpen()) return;
    std::vector<MapLinkRecord>& records = GetLinkRecords();
    records.clear();
    records.reserve(40);
    CDcStatement statement;
    if (database.Prepare("select a.mapindex, a.cmapidx, a.left, a.top, a.right, a.bottom, \ta.describe, b.Name, "
                         "a.chuangsong_btn_x, a.chuangsong_btn_y \tfrom maplink as a, bigmap as b where "
                         "a.mapindex=b.mapindex and a.cmapidx=?1",
                         statement)) {
        statement.BindInt(1, region);
        while (statement.Step()) {
            // Takes the first eight columns and leaves the cursor on the two door columns, so the
            // select must keep this order.
            MapLinkRecord record = ReadMapLinkColumns(statement);
            record.nDoorX = statement.GetInt();
            record.nDoorY = statement.GetInt();
            records.push_back(record);
        }
    }
    // The labels of the page are made again for these records.
    SetLinkLabelsBuiltFor(-1);
}

int32_t UIWorldMap::GetTeleportItemSlot() const {
    // UsableItemAtSlot reads the item's record before its properties: an item without one is no teleport item.
    if (m_nTeleportMode != -1 && UIBag::UsableItemAtSlot(m_nTeleportMode, 218, 320, 321)) return m_nTeleportMode;
    return UIBag::FindMapItemSlot();
}

bool UIWorldMap::OnTeleportClicked(const CEGUI::EventArgs& args) {
    const auto& event = static_cast<const CEGUI::WindowEventArgs&>(args);
    // The door carries its target map index as its window id.
    const int32_t target = event.window ? int32_t(event.window->getID()) : 0;
    // The slot is fetched before CloseWorldMap, which resets the remembered one to -1.
    const int32_t slot = gUIWorldMap.GetTeleportItemSlot();
    if (slot == -1) {
        ShowServerTip(kNoTeleportItemTip, nullptr, 0);
        return false;
    }
    if (!pNet) return true;
    // While the message is locked, a further click sends nothing and leaves the map open.
    if (pNet->IsMsgLocked(MSG_C_D_TELEPORT_BY_ITEM)) return true;
    pNet->SendMsg(MSG_C_D_TELEPORT_BY_ITEM, slot, &target, sizeof target);
    pNet->LockMsg(MSG_C_D_TELEPORT_BY_ITEM, 3, 1);
    CloseWorldMap();
    return true;
}
