/*
 * Prepares the minimap and the big map for a scene and then keeps the minimap centred on the
 * player. SetupMapsForScene measures the big map's frame, makes the windows, loads the map's row
 * and pictures, and connects the buttons. After that UpdateMiniMapPosition slides the picture
 * under a player icon that leaves its place only in a jump. Both halves meet in one shared view
 * state, whose scale and offsets turn world coordinates into picture pixels. InstallMapServices
 * hands these functions to the scene code as pointers, so it must run before a scene can use them.
 */
#include "gameui/MiniMap.h"

#include "gameui/BigMap.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/WorldMaps.h"
#include "panels/UISearchList.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "engine/ResourceManager.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "world/Player.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Written by the scene set-up and read at every move. Zero means not yet set in fMiniScale and
// fBigMarginY, and no jump in fFrozenV.
MapViewState gMapView;

// Monday to Saturday, then Sunday.
const CTextConstant gWeekdayTexts[7] = {CTextConstant(3001700), CTextConstant(3001701), CTextConstant(3001702),
                                        CTextConstant(3001703), CTextConstant(3001704), CTextConstant(3001705),
                                        CTextConstant(3001706)};

// The minimap and the big map both draw from this set, so both must let go before it is replaced.
const char* const kMiniSet = "SM/PIC/ImgSet";
const char* const kMiniBackSet = "SM/PIC/ImgBKSet";

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

bool ResourceExists(const std::string& file) {
    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    return resources && resources->Exists(file.c_str());
}

// The windows that show a set's image let go of it before the set goes: a window must never draw a freed image.
void DestroyPictureSet(const char* set, std::initializer_list<const char*> users) {
    if (!ui::ImagesetManager::IsDefined(set)) return;
    for (const char* name : users)
        if (CEGUI::Window* window = Find(name)) ui::SetProperty(window, "Image", "");
    ui::ImagesetManager::Destroy(ui::ImagesetManager::Get(set));
}

// A one-image set "full_image" over a picture file's texture; null when the file gives no picture.
ui::Imageset* MakePictureSet(const char* set, const std::string& file, CEGUI::Sizef& size) {
    CEGUI::Texture* texture = gpGUI ? gpGUI->CreateTexture(file) : nullptr;
    if (!texture) return nullptr;
    // The picture's own size, which can be smaller than the texture holding it; callers may use it
    // only when a set comes back.
    size = texture->getOriginalDataSize();
    ui::Imageset* pictures = ui::ImagesetManager::Create(set, *texture);
    if (!pictures) {
        pErrorReporter->ReportAssert("pIS", __FILE__, __LINE__, true);
        return nullptr;
    }
    pictures->defineImage("full_image", CEGUI::Vector2f(0, 0), size, CEGUI::Vector2f(0, 0));
    return pictures;
}

// Gives 0 when no row can be read; LoadMapForScene then leaves the scale at 0 and asks again at
// the next scene.
double ReadBigMapRate() {
    CDcStatement statement;
    if (!MapDatabase().Prepare("select Rate From BigMapSetting", statement) || !statement.Step()) return 0.0;
    return statement.GetDouble();
}

// Skips equal values, so that an unchanged position causes no new layout of the window; horizontal
// picks x, otherwise y is set.
void SetIfDifferent(CEGUI::Window* window, const CEGUI::UDim& x, bool horizontal) {
    if (!window) return;
    if (horizontal) {
        if (window->getXPosition() != x) window->setXPosition(x);
    } else if (window->getYPosition() != x) {
        window->setYPosition(x);
    }
}

// The player icon's rest offset: its feet on the point on side-on maps, centred on ground-plane maps.
float PlayerIconRest() {
    // The icon is 18 pixels high, so -18 puts its lower edge on the point and -9 its middle.
    return IsGroundPlaneMap() ? -9.0f : -18.0f;
}

// The player's icon over a map picture: 18 x 18, its foot on the middle, over the markers.
void MakePlayerIcon(const char* name, CEGUI::Window* parent, const char* image) {
    CEGUI::Window* icon = GetOrCreateChildWindow(name, parent, "GameUI2/StaticImage");
    SetWindowPixelSize(icon, CEGUI::UDim(0, 18), CEGUI::UDim(0, 18));
    SetWindowPosition(icon, CEGUI::UDim(0.5f, -9), CEGUI::UDim(0.5f, -18));
    ui::SetProperty(icon, "Image", image);
    ui::SetProperty(icon, "FrameEnabled", "False");
    ui::SetProperty(icon, "BackgroundEnabled", "False");
    icon->setMousePassThroughEnabled(true);
    icon->setAlwaysOnTop(true);
}

void OnMiniMapShowHide(CEGUI::Window* button) {
    CEGUI::Window* window = Find("SM/Wnd");
    if (!window) return;
    const bool wasVisible = window->isVisible();
    window->setVisible(!wasVisible);
    if (!button) return;
    const char* images[2][3] = {{"set:MainUI2 image:^1", "set:MainUI2 image:^2", "set:MainUI2 image:^3"},
                                {"set:MainUI2 image:V1", "set:MainUI2 image:V2", "set:MainUI2 image:V3"}};
    // The arrows follow the new state: a window just hidden gets the V row, one just shown the ^
    // row.
    const char* const* set = images[wasVisible ? 1 : 0];
    ui::SetProperty(button, "NormalImage", set[0]);
    ui::SetProperty(button, "HoverImage", set[1]);
    ui::SetProperty(button, "PushedImage", set[2]);
}

} // namespace

MapViewState& GetMapViewState() {
    return gMapView;
}

// Opens on first use, trying the plain file name before the media folder; while neither opens,
// each call tries again.
CDcDatabase& MapDatabase() {
    static CDcDatabase database;
    if (!database.IsOpen() && !database.Open("Map.dc", DC_OPEN_READONLY, false))
        database.Open("./media/Map.dc", DC_OPEN_READONLY, true);
    return database;
}

float MapOriginX() {
    return pSceneCtrl ? pSceneCtrl->m_fOriginX : 0.0f;
}

// One origin serves both map kinds: MapRow subtracts it from y or z, whichever MapVertical picked.
float MapOriginV() {
    return pSceneCtrl ? pSceneCtrl->m_fOriginY : 0.0f;
}

bool IsGroundPlaneMap() {
    return pSceneCtrl && pSceneCtrl->GetSceneMode() == 2;
}

float MapVertical(float y, float z) {
    return IsGroundPlaneMap() ? z : y;
}

// World y grows upward but window rows grow downward, so side-on maps flip the sign, offset
// included. With origin 0, scale 0.1 and topOffset 5, a vertical of 200 gives 25 on a ground-plane
// map and -25 on a side-on one.
float MapRow(float vertical, float scale, float topOffset) {
    const float offset = (vertical - MapOriginV()) * scale + topOffset;
    return IsGroundPlaneMap() ? offset : -offset;
}

// ---- Scene set-up

void InstallMapServices() {
    gSceneServices.SetupMapsForScene = &SetupMapsForScene;
    gSceneServices.ClearMapMarkers = &ClearMapMarkers;
    gSceneServices.HideAllSquadMarkers = &HideAllSquadMarkers;
    gSceneServices.AddNpcMapMarker = &AddNpcMapMarker;
    gSceneServices.UpdateNpcMapMarkers = &UpdateNpcMapMarkers;
    gSceneServices.UpdateMiniMapPosition = &UpdateMiniMapPosition;
}

// Order matters: the frame is measured before FitBigMapImage is called, and the windows must exist
// before LoadMapForScene looks them up to fill them. An exception skips the remaining steps.
void SetupMapsForScene(int32_t mapIndex, float sceneWidth, float sceneHeight) {
    try {
        InitBigMapFrame();
        CreateMiniMapWindows();
        LoadMapForScene(mapIndex, sceneWidth, sceneHeight);
        SubscribeMapButtons();
    }
    CATCH_REPORT()
}

void InitBigMapFrame() {
    // A margin already set means the frame was measured, so later scenes keep that measurement.
    if (gMapView.fBigMarginY != 0) return;
    CEGUI::Window* picture = Find("BiM/Img");
    if (!picture || !picture->getParent()) return;
    const CEGUI::Sizef parent = picture->getParent()->getPixelSize();
    gMapView.fBigMaxHeight = CEGUI::CoordConverter::asAbsolute(picture->getHeight(), parent.d_height);
    gMapView.fBigMaxWidth = CEGUI::CoordConverter::asAbsolute(picture->getWidth(), parent.d_width);
    // Half of what the picture leaves free: a picture 560 high in a parent of 600 gets a margin of
    // 20.
    gMapView.fBigMarginY = (parent.d_height - gMapView.fBigMaxHeight) * 0.5f;
    gMapView.fBigMarginX = (parent.d_width - gMapView.fBigMaxWidth) * 0.5f;
}

void CreateMiniMapWindows() {
    if (CEGUI::Window* window = Find("SM/Wnd")) {
        // Must be asked before the next call, which makes the window exist.
        const bool made = !Find("SM/PIC/BK");
        CEGUI::Window* back = GetOrCreateChildWindow("SM/PIC/BK", window, "GameUI2/StaticImage");
        SetWindowPosition(back, CEGUI::UDim(0, 0), CEGUI::UDim(0, 0));
        // Made here rather than by the layout, the background fills the minimap's frame.
        if (made) SetWindowPixelSize(back, CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
        CEGUI::Window* picture = GetOrCreateChildWindow("SM/PIC", back, "GameUI2/StaticImage");
        SetWindowPosition(picture, CEGUI::UDim(0, 0), CEGUI::UDim(0, 0));
        // The picture can be larger than the frame it slides in; the huge limit keeps CEGUI from
        // clamping it to a maximum size.
        ui::SetProperty(picture, "UnifiedMaxSize", "{{0, 65536},{0, 65536}}");
        ui::SetProperty(picture, "FrameEnabled", "False");
        ui::SetProperty(picture, "BackgroundEnabled", "False");
        picture->setMousePassThroughEnabled(true);

        // A child of the background and not of the picture, so the icon stays in place while the
        // picture slides.
        MakePlayerIcon("SM/PIC/Player", back, "set:MainUI2 image:PlayerIconSM");
    }
    CEGUI::Window* bigPicture = Find("BiM/Img");
    if (!bigPicture) {
        pErrorReporter->ReportAssert("pBMImg", __FILE__, __LINE__, true);
        return;
    }
    MakePlayerIcon("BM/PIC/Player", bigPicture, "set:MainUI2 image:PlayerIconBM");
    CreateSquadMarkers();
    RefreshSquadMapIcons();
}

void LoadMapForScene(int32_t mapIndex, float sceneWidth, float sceneHeight) {
    if (!pSceneCtrl) {
        pErrorReporter->ReportAssert("pSC", __FILE__, __LINE__, true);
        return;
    }
    MapDatabase();
    // One rate serves all maps, so it is read once and kept; a Rate of 0.0005 gives 0.05 pixels
    // per world unit.
    if (gMapView.fMiniScale == 0) gMapView.fMiniScale = float(ReadBigMapRate() * 100.0);
    BigMapRecord record;
    // A map without a row leaves the record at its defaults, and the set-up goes on with them.
    ReadBigMapRecord(mapIndex, record);
    // LoadMiniMapImage multiplies by these two, so they must be set before it runs.
    gMapView.fBigLeft = float(record.nLeft);
    gMapView.fBigTop = float(record.nTop);
    if (!record.strName.empty())
        if (CEGUI::Window* title = Find("SM/TXT")) title->setText(record.strName);
    LoadMiniMapBackground(record.nBkGnd);
    LoadMiniMapImage(mapIndex, record.nWidth, record.nHeight, sceneWidth, sceneHeight);
    CreateTeleportLabels(mapIndex);
    UpdateWorldMapForScene(mapIndex);
}

// False means no row was read, and the record is then untouched. True promises only the row: an
// empty rectangle is logged and leaves the rectangle's fields alone.
bool ReadBigMapRecord(int32_t mapIndex, BigMapRecord& record) {
    CDcStatement statement;
    if (!MapDatabase().Prepare("select Left, Top, Right, Bottom, BkGnd, Name From BigMap where MapIndex = ?1",
                               statement) ||
        !statement.BindInt(1, mapIndex) || !statement.Step())
        return false;
    const int32_t left = statement.GetInt();
    const int32_t top = statement.GetInt();
    const int32_t right = statement.GetInt();
    const int32_t bottom = statement.GetInt();
    record.nBkGnd = statement.GetInt();
    bool isNull = false;
    const std::string name = statement.GetText(isNull);
    if (!isNull) record.strName = ui::Utf8String(MapNameText(name).c_str());
    // The picture's rectangle divides every placement: an empty one keeps the defaults.
    if (right - left > 0 && bottom - top > 0) {
        record.nLeft = left;
        record.nTop = top;
        record.nWidth = right - left;
        record.nHeight = bottom - top;
    } else {
        DebugPrint("warning: map %d has an empty picture rectangle in BigMap\n", int(mapIndex));
    }
    return true;
}

void LoadMiniMapBackground(int32_t number) {
    char file[16];
    std::snprintf(file, sizeof file, "SMBK%d.png", int(number));
    // A missing picture leaves the background as it was.
    if (!ResourceExists(file)) return;
    // The set's name is reused, so the old one goes first; if the new picture then fails, the
    // background stays without an image.
    DestroyPictureSet(kMiniBackSet, {"SM/PIC/BK"});
    CEGUI::Sizef size;
    if (!MakePictureSet(kMiniBackSet, file, size)) return;
    ui::SetProperty(Find("SM/PIC/BK"), "Image", "set:SM/PIC/ImgBKSet image:full_image");
}

void LoadMiniMapImage(int32_t mapIndex, int32_t width, int32_t height, float sceneWidth, float sceneHeight) {
    std::string file = "SM" + std::to_string(mapIndex) + ".png";
    if (!ResourceExists(file)) file = "SM.png";
    DestroyPictureSet(kMiniSet, {"SM/PIC", "BiM/Img"});
    CEGUI::Sizef size;
    // The old set is already gone, so a failure here or below leaves the minimap without a
    // picture.
    if (!MakePictureSet(kMiniSet, file, size)) return;
    // Every placement below divides by these: a picture or a scene without size shows no map.
    if (!(size.d_width > 0 && size.d_height > 0 && sceneWidth > 0 && sceneHeight > 0 && width > 0 && height > 0)) {
        DebugPrint("warning: map %d: picture %s or its scene has no size\n", int(mapIndex), file.c_str());
        return;
    }
    const float textureWidth = size.d_width;
    const float textureHeight = size.d_height;
    // The scene covers width texture pixels, so sceneWidth / width is world units per texture
    // pixel, and the scale turns the whole picture into screen pixels. Scale 0.05, a scene of
    // 4000, a rectangle of 800 and a texture of 1000 give 0.05 * 4000 / 800 * 1000 = 250.
    const float pictureWidth = gMapView.fMiniScale * sceneWidth / float(width) * textureWidth;
    const float pictureHeight = gMapView.fMiniScale * sceneHeight / float(height) * textureHeight;
    // fBigLeft counts texture pixels; the ratio of shown to texture width turns it into shown
    // pixels. With the same numbers, a left edge of 100 gives 250 / 1000 * 100 = 25.
    gMapView.fMiniLeft = pictureWidth / textureWidth * gMapView.fBigLeft;
    gMapView.fMiniTop = pictureHeight / textureHeight * gMapView.fBigTop;
    if (CEGUI::Window* picture = Find("SM/PIC")) {
        SetWindowPixelSize(picture, CEGUI::UDim(0, pictureWidth), CEGUI::UDim(0, pictureHeight));
        ui::SetProperty(picture, "Image", "set:SM/PIC/ImgSet image:full_image");
    }
    FitBigMapImage(size, width, height, sceneWidth, sceneHeight);
    DebugPrint2("minimap: map %d picture %s of %.0f x %.0f shown %.0f x %.0f, big map %.0f x %.0f\n", int(mapIndex),
                file.c_str(), double(textureWidth), double(textureHeight), double(pictureWidth), double(pictureHeight),
                double(gMapView.fBigWidth), double(gMapView.fBigHeight));
}

void SubscribeMapButtons() {
    CGameUIWnd::SubscribeButtonClicked(Find("BiM/Cls"), CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                                           // Tested at each click and not at subscription, because
                                           // the handler outlives this call.
                                           if (gpGameUIWnd) gpGameUIWnd->ToggleBigMap(0);
                                           return true;
                                       }));
    CGameUIWnd::SubscribeButtonClicked(Find("BiM/Big"), CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                                           OnMapPageUp();
                                           return true;
                                       }));
    if (CEGUI::Window* button = Find("SM/M")) {
        button->moveToFront();
        CGameUIWnd::SubscribeButtonClicked(button, CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                                               if (gpGameUIWnd) gpGameUIWnd->ToggleBigMap(0);
                                               return true;
                                           }));
    }
    if (CEGUI::Window* button = Find("SM/ShowHide")) {
        button->moveToFront();
        CGameUIWnd::SubscribeButtonClicked(button, CEGUI::Event::Subscriber([](const CEGUI::EventArgs& args) {
                                               OnMiniMapShowHide(
                                                   static_cast<const CEGUI::WindowEventArgs&>(args).window);
                                               return true;
                                           }));
    }
    // The player search list is a panel: its own toggle rebuilds the rows on every opening.
    CGameUIWnd::SubscribeButtonClicked(Find("SM/SS"), CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                                           gUISearchList.Toggle();
                                           return true;
                                       }));
}

// ---- Per move

void UpdateMiniMapPosition(CBaseObject* object) {
    if (!object || !Find("SM/PIC")) return;
    try {
        UpdateMiniMapView(object);
        UpdateBigMapPlayerIcon(object);
    }
    CATCH_REPORT()
}

void UpdateMiniMapView(CBaseObject* object) {
    float x = 0, y = 0, z = 0;
    object->GetPosition(&x, &y, &z);
    const float vertical = MapVertical(y, z);
    const float scale = gMapView.fMiniScale;
    CEGUI::Window* picture = Find("SM/PIC");
    CEGUI::Window* player = Find("SM/PIC/Player");
    // px is the player's column in the shown picture, which is shifted left by it from the frame's
    // middle. At scale 0.05 with fMiniLeft 25, 2000 units right of the origin give 125, so the
    // picture sits at -125.
    const float px = (x - MapOriginX()) * scale + gMapView.fMiniLeft;
    SetIfDifferent(picture, CEGUI::UDim(0.5f, -px), true);

    // The object may be of another type; the cast then gives null and the branch without a jump is
    // taken.
    auto* me = dynamic_cast<CPlayer*>(object);
    if (me && me->GetIsJump()) {
        // While the player jumps the picture holds still vertically and the icon moves instead, by the same rows
        // the picture would have moved.
        if (gMapView.fFrozenV == 0) gMapView.fFrozenV = vertical;
        // The top offset is left at 0 because it cancels in the difference. On a side-on map with
        // origin 0 and scale 0.05, rising from 100 to 200 gives -10 - (-5) = -5, so the icon moves
        // up 5 pixels.
        const float shift = MapRow(vertical, scale, 0) - MapRow(gMapView.fFrozenV, scale, 0);
        SetIfDifferent(player, CEGUI::UDim(0.5f, PlayerIconRest() + shift), false);
    } else {
        gMapView.fFrozenV = 0;
        SetIfDifferent(player, CEGUI::UDim(0.5f, PlayerIconRest()), false);
        // The picture moves up by the player's row, so that his point lies under the fixed icon.
        SetIfDifferent(picture, CEGUI::UDim(0.5f, -MapRow(vertical, scale, gMapView.fMiniTop)), false);
    }

    if (CEGUI::Window* position = Find("SM/POS")) {
        uint16_t column = 0, row = 0;
        if (pSceneCtrl) pSceneCtrl->WorldToGrid(x, y, column, row);
        char text[24];
        std::snprintf(text, sizeof text, "(%d,%d)", int(column), int(row));
        // The last text is kept so that the window and the log are touched only when the cell
        // changes.
        if (std::strcmp(text, gMapView.szPosText) != 0) {
            std::snprintf(gMapView.szPosText, sizeof gMapView.szPosText, "%s", text);
            position->setText(text);
            if (picture)
                DebugPrint2("minimap: cell %s, picture at %.1f %.1f\n", text, double(picture->getXPosition().d_offset),
                            double(picture->getYPosition().d_offset));
        }
    }
    // Written at every move; an unchanged text is left alone, so that the title bar is not drawn again each frame.
    if (CEGUI::Window* clock = Find("SM/TITLE/Time")) {
        const CEGUI::String text = FormatMapClockText();
        if (clock->getText() != text) clock->setText(text);
    }
}

// Uses the server's time when the game control exists, else the machine's clock; both are shown in
// the machine's time zone.
CEGUI::String FormatMapClockText() {
    const time_t now = pGameCtrl ? time_t(pGameCtrl->GetServerTime()) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%H:%M:%S ", &local);
    // tm_wday starts with Sunday as 0, the text table with Monday: Sunday becomes 6 and Monday, 1,
    // becomes 0.
    const int weekday = local.tm_wday == 0 ? 6 : local.tm_wday - 1;
    return CEGUI::String(text) + gWeekdayTexts[weekday].Get();
}

// ---- The HUD

void HideMapWindows() {
    for (const char* name : {"SM/TITLE", "BiM"})
        if (CEGUI::Window* window = Find(name); window && window->isVisible()) window->hide();
}

void ShowMiniMapTitle() {
    if (CEGUI::Window* title = Find("SM/TITLE")) {
        // Showing comes first because CEGUI does not activate a hidden window.
        title->show();
        title->activate();
        title->moveToFront();
    }
}
