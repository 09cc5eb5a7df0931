/*
 * Fits the big map window to its picture and turns world positions into pixels on it. The fit
 * stores scale, size and offsets in the shared MapViewState, and the player icon and the teleport
 * labels read them from there, so the fit has to come first. Labels keep the position worked out
 * at their creation and need creating again after a new fit. Their texts come from map.dc, their
 * places from entities of the loaded scene. Showing the window also enters it in the UI module's
 * window stack.
 */
#include "gameui/BigMap.h"

#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/MiniMap.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "world/BaseObject.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>
#include <OgreMovableObject.h>
#include <OgreSceneNode.h>

namespace {

// CEGUI's window manager owns these windows and the list only points at them. ClearTeleportLabels
// has to run before the picture they hang on is destroyed, because CEGUI normally destroys
// children along with their parent.
std::vector<CEGUI::Window*> gTeleportLabels;

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

// Where a teleport point stands: the middle of the bottom of what it shows (its mesh may carry its place in the
// vertices), else its node's position.
void PointPosition(SDK::IEntity* point, float& x, float& y, float& z) {
    // This position is the fallback: both early returns below leave it in x, y and z.
    point->GetPosition(x, y, z);
    Ogre::SceneNode* node = point->GetSceneNode();
    if (!node || node->numAttachedObjects() == 0) return;
    // The world box is built from the node's derived transform, which may be stale until the node
    // is updated.
    node->_update(true, false);
    const Ogre::AxisAlignedBox box = node->getAttachedObject(0)->getWorldBoundingBox(true);
    // An empty or infinite box has no usable centre or corners.
    if (!box.isFinite()) return;
    x = box.getCenter().x;
    y = box.getMinimum().y;
    z = box.getCenter().z;
}

// The window stack's close callback. A nonzero mode always takes ToggleBigMap's hiding branch, so
// a close can't reopen the map.
void CloseBigMapFromStack() {
    if (gpGameUIWnd) gpGameUIWnd->ToggleBigMap(1);
}

} // namespace

// Worked example: a 1024 x 1024 picture and texture with a 400 x 200 scene give a region of 2048 x
// 1024. With a width limit of 800 the shown size becomes 800 x 400, and the scale 800 / 400 = 2
// pixels per world unit.
void FitBigMapImage(const CEGUI::Sizef& texture, int32_t width, int32_t height, float sceneWidth, float sceneHeight) {
    CEGUI::Window* frame = Find("BiM");
    if (!frame || !(texture.d_width > 0 && texture.d_height > 0)) return;
    if (!(width > 0 && height > 0 && sceneWidth > 0 && sceneHeight > 0)) return;
    MapViewState& view = GetMapViewState();
    // Reached only after the checks, so a refused call changes neither window nor view state. A
    // completed fit leaves the window hidden until ToggleBigMap shows it.
    frame->hide();
    // The part of the picture with the scene's proportions.
    float regionWidth, regionHeight;
    if (sceneWidth > sceneHeight) {
        regionHeight = float(height);
        regionWidth = sceneWidth * (float(height) / sceneHeight);
    } else {
        regionWidth = float(width);
        regionHeight = sceneHeight * (float(width) / sceneWidth);
    }
    // Converts the region from picture pixels to texture pixels: a 512 wide texture of a 1024 wide
    // picture halves the region's width.
    float shownWidth = texture.d_width / float(width) * regionWidth;
    float shownHeight = texture.d_height / float(height) * regionHeight;
    // The other side is computed anew from the scene's proportions, so limiting the size doesn't
    // distort the map.
    if (sceneWidth > sceneHeight && shownWidth > view.fBigMaxWidth) {
        shownHeight = sceneHeight * (view.fBigMaxWidth / sceneWidth);
        shownWidth = view.fBigMaxWidth;
    } else if (sceneWidth <= sceneHeight && shownHeight > view.fBigMaxHeight) {
        shownHeight = view.fBigMaxHeight;
        shownWidth = sceneWidth * (view.fBigMaxHeight / sceneHeight);
    }
    view.fBigWidth = shownWidth;
    view.fBigScale = shownWidth / sceneWidth;
    // The offsets come in as texture pixels and are overwritten with window pixels, so they must
    // be set afresh before each fit. A left offset of 64 in a 1024 wide texture becomes 50 at a
    // shown width of 800.
    view.fBigTop = shownHeight * (view.fBigTop / texture.d_height);
    view.fBigLeft = shownWidth * (view.fBigLeft / texture.d_width);
    view.fBigHeight = shownHeight;
    const float halfWidth = shownWidth * 0.5f + view.fBigMarginX;
    const float halfHeight = shownHeight * 0.5f + view.fBigMarginY;
    // Offsets of minus and plus half the size around the relative 0.5 keep the window centred at
    // any screen size.
    frame->setArea(CEGUI::URect(CEGUI::UDim(0.5f, -halfWidth), CEGUI::UDim(0.5f, -halfHeight),
                                CEGUI::UDim(0.5f, halfWidth), CEGUI::UDim(0.5f, halfHeight)));
    ui::SetProperty(Find("BiM/Img"), "Image", "set:SM/PIC/ImgSet image:full_image");
}

void UpdateBigMapPlayerIcon(CBaseObject* object) {
    CEGUI::Window* icon = Find("BM/PIC/Player");
    if (!icon || !object) return;
    float x = 0, y = 0, z = 0;
    object->GetPosition(&x, &y, &z);
    const MapViewState& view = GetMapViewState();
    // With x 100 units from the origin, scale 2 and left offset 50, the icon's left edge lands at
    // 100 * 2 + 50 - 9 = 241.
    const float left = (x - MapOriginX()) * view.fBigScale + view.fBigLeft - 9;
    const float top = MapRow(MapVertical(y, z), view.fBigScale, view.fBigTop) - 9;
    icon->setPosition(CEGUI::UVector2(CEGUI::UDim(0, left), CEGUI::UDim(0, top)));
}

// ---- Teleport labels

bool ReadTeleportDestinations(int32_t mapIndex, std::vector<std::string>& names) {
    CDcDatabase database;
    if (!database.Open("map.dc", DC_OPEN_READONLY, false) && !database.Open("./media/map.dc", DC_OPEN_READONLY, true))
        return false;
    return ReadTeleportDestinations(database, mapIndex, names);
}

// The Chinese column names mean departure map id, teleport point and arrival map id. Names are
// appended to the caller's list without clearing it, and a failed bind returns false with the
// earlier names still in it.
bool ReadTeleportDestinations(CDcDatabase& database, int32_t mapIndex, std::vector<std::string>& names) {
    CDcStatement statement;
    if (!database.Prepare("SELECT Bigmap.Name FROM map_link, BigMap where 出发地图ID = ?1 and 传送点=?2 and "
                          "BigMap.MapIndex = map_link.到达地图ID",
                          statement))
        return false;
    for (int point = 1; point <= 19; ++point) {
        statement.Reset();
        const std::string name = "csd" + std::to_string(point);
        if (!statement.BindInt(1, mapIndex) || !statement.BindText(2, name)) return false;
        // Stopping at the first gap keeps names[i] paired with point csd(i + 1), which
        // CreateTeleportLabels relies on. A null name still takes its place as an empty string for
        // the same reason.
        if (!statement.Step()) break;
        bool isNull = false;
        const std::string text = statement.GetText(isNull);
        names.push_back(isNull ? std::string() : MapNameText(text));
    }
    return true;
}

void ClearTeleportLabels() {
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    for (CEGUI::Window* window : gTeleportLabels)
        windows.destroyWindow(window);
    gTeleportLabels.clear();
}

void CreateTeleportLabels(int32_t mapIndex) {
    // Clearing comes before every early return, so a map without destinations doesn't keep the
    // previous map's labels.
    ClearTeleportLabels();
    std::vector<std::string> names;
    if (!ReadTeleportDestinations(mapIndex, names) || names.empty() || !pUtl) return;
    MapLinkInfo link;
    if (!pUtl->GetMapLink(mapIndex, link)) return;
    SceneManager* scene = SceneManager::GetInstancePtr();
    CEGUI::Window* picture = Find("BiM/Img");
    if (!scene || !picture) return;
    const MapViewState& view = GetMapViewState();
    for (size_t i = 0; i < names.size(); ++i) {
        // Index 0 looks for the scene's name followed by "csd1". A point missing from the scene
        // loses its label, but the later ones keep their numbers.
        SDK::IEntity* point = scene->FindEntityByOgreName(link.szScene + "csd" + std::to_string(i + 1));
        if (!point) continue;
        float x = 0, y = 0, z = 0;
        PointPosition(point, x, y, z);
        MapMarkerParams params;
        params.prefix = "TP";
        params.parent = picture;
        params.text = ui::Utf8String(names[i].c_str());
        params.x = (x - MapOriginX()) * view.fBigScale + view.fBigLeft;
        params.y = 20 + MapRow(MapVertical(y, z), view.fBigScale, view.fBigTop);
        params.id = int32_t(i);
        params.font = "hei9";
        gTeleportLabels.push_back(CreateMapNameLabel(params));
    }
}

const std::vector<CEGUI::Window*>& GetTeleportLabels() {
    return gTeleportLabels;
}

// ---- The window

void CGameUIWnd::ToggleBigMap(int32_t mode) {
    CEGUI::Window* frame = Find("BiM");
    if (!frame) return;
    // Mode 0 toggles, any other mode only hides. The stack entry is removed along with hiding.
    if (mode != 0 || frame->isVisible()) {
        frame->hide();
        UIModuleManager::RemoveWindow(frame);
        return;
    }
    frame->show();
    frame->setAlwaysOnTop(true);
    frame->activate();
    frame->moveToFront();
    UIModuleManager::PushWindow(frame, &CloseBigMapFromStack);
    DebugPrint2("big map shown: %.0f x %.0f\n", double(frame->getPixelSize().d_width),
                double(frame->getPixelSize().d_height));
}

void HideBigMap() {
    if (CEGUI::Window* frame = Find("BiM"); frame && frame->isVisible()) frame->hide();
}
