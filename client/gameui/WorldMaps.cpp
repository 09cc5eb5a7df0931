/*
 * Runs the stack of map pages: which page is current, the pictures of the link and country maps,
 * and the labels and doors on the link map. A scene load refreshes the link records and the
 * country picture and stores the map index; the labels are made later, when page 1 is shown and
 * they were built for another map. The world map panel writes to the same records and resets the
 * label mark to -1 to force a rebuild. Closing hides the pages and puts the page number and the
 * teleport slot back.
 */
#include "gameui/WorldMaps.h"

#include "gameui/BigMap.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/MiniMap.h"
#include "gameui/UIWorldMap.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdio>

namespace {

int32_t gCurrentPage = 0;
CEGUI::Window* gCurrentPageWindow = nullptr;
// Set at scene load; BuildLinkMapLabels compares it with the mark below and highlights this map's
// label.
int32_t gCurrentMapIndex = 0;
// The map index the labels were last built for. Whoever replaces the records without a change of
// map has to set it to -1, or the old labels stay.
int32_t gLabelsBuiltFor = -1;
// The order counts while labels exist: a label's window id is the position of its record here,
// starting at 1.
std::vector<MapLinkRecord> gLinkRecords;
// Labels and door buttons together, all to be destroyed by ClearLinkMapLabels.
std::vector<CEGUI::Window*> gLabelWindows;
std::string gCountryPicture;
std::string gLinkPicture;

// An 800 x 600 layout in relative units.
constexpr float kUnitX = 0.00125f;
// The units are 1/800 and 1/600, so a left of 400 becomes 0.5 of the page's width and a top of 300
// becomes 0.5 of its height.
constexpr float kUnitY = 0.0016666667f;

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

bool HideTooltipsOnEnter(const CEGUI::EventArgs&) {
    HideTooltips();
    return true;
}

// Replaces a page's picture by a one-cell imageset of the file; the window lets go of the old picture before it is
// unloaded.
void SetPagePicture(const char* page, std::string& current, const std::string& file) {
    if (!gpGUI) return;
    gpGUI->LoadImageset(file, 1, 1);
    CEGUI::String image;
    if (CEGUI::Window* window = Find(page)) ui::SetProperty(window, "Image", gpGUI->MakeImageString(image, file, 0, 0));
    if (!current.empty()) gpGUI->UnloadImageset(current);
    current = file;
}

CEGUI::URect RelativeArea(float left, float top, float right, float bottom) {
    return CEGUI::URect(CEGUI::UDim(left * kUnitX, 0), CEGUI::UDim(top * kUnitY, 0), CEGUI::UDim(right * kUnitX, 0),
                        CEGUI::UDim(bottom * kUnitY, 0));
}

bool OnLinkMapLabelMouseMove(const CEGUI::EventArgs& args) {
    const auto& event = static_cast<const CEGUI::MouseEventArgs&>(args);
    // Label ids start at 1, so 0 means no record, and an id past the end of the list is ignored.
    // The third label has id 3 and reads gLinkRecords[2].
    const uint32_t n = event.window ? event.window->getID() : 0;
    if (n == 0 || n > gLinkRecords.size()) return true;
    if (!SetTooltipText(gLinkRecords[n - 1].strDescribe)) return false;
    ShowTooltipAt(Find("LinkMap"), event.position, false);
    return true;
}

// There is one marker window for all labels. It is taken off the label it was on and hung on the
// given one.
void AddCurrentMapRunner(CEGUI::Window* label) {
    auto* runner = dynamic_cast<CEGUI::Listbox*>(GetOrCreateChildWindow("CMapRunner", nullptr, "GameUI2/ListboxEmpty"));
    if (!runner || !label) return;
    if (runner->getParent() != label) {
        if (runner->getParent()) runner->getParent()->removeChild(runner);
        label->addChild(runner);
    }
    // The marker is reused, so its old item goes first; otherwise each rebuild would add another.
    runner->resetList();
    // The marker stands mostly above its label's top edge, where clipping to the label would cut
    // it off.
    runner->setClippedByParent(false);
    runner->setMousePassThroughEnabled(true);
    auto* item = new CEGUIListboxRichTextItem("#9999");
    runner->addItem(item);
    runner->setSize(CEGUI::USize(CEGUI::UDim(0, 128), CEGUI::UDim(0, 128)));
    const float itemHeight = item->getPixelSize().d_height;
    // Centres the marker by the item's height: a label 100 wide and an item 60 high give x = 50 -
    // 30 = 20 and y = -50, so the marker overlaps the label by 10 pixels.
    runner->setPosition(CEGUI::UVector2(CEGUI::UDim(0, label->getPixelSize().d_width * 0.5f - itemHeight * 0.5f),
                                        CEGUI::UDim(0, -(itemHeight - 10))));
    runner->show();
}

void CloseWorldMapFromStack() {
    CloseWorldMap();
}

} // namespace

// Created at the first call and shared by both users of the link data. It may be closed, so
// callers test IsOpen before a query.
CDcDatabase& LinkMapDatabase() {
    static CDcDatabase database;
    return database;
}

void InitWorldMap() {
    // The minimap and the big map serve the scene from the same set-up as the pages above them.
    InstallMapServices();
    for (const char* name : {"LinkMap", "CountryMap", "WorldMap"}) {
        if (CEGUI::Window* page = Find(name)) {
            page->hide();
            SubscribeMouseEnters(page, CEGUI::Event::Subscriber(&HideTooltipsOnEnter));
        }
    }
    for (const char* name : {"LinkMap/CLS", "CountryMap/CLS", "WorldMap/CLS"})
        CGameUIWnd::SubscribeButtonClicked(
            Find(name), CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return CloseAllMapPages(); }));
    for (const char* name : {"LinkMap/UP", "CountryMap/UP", "WorldMap/UP"})
        CGameUIWnd::SubscribeButtonClicked(
            Find(name), CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnMapPageUp(); }));
    // The second path is tried only when the first open fails; a holder already open is left as it
    // is.
    CDcDatabase& database = LinkMapDatabase();
    if (!database.IsOpen() && !database.Open("Map.dc", DC_OPEN_READONLY, false))
        database.Open("./media/Map.dc", DC_OPEN_READONLY, true);
}

// Leaves the labels alone. Because the stored index changes, the next showing of page 1 rebuilds
// them, even when the new map lies in the same region and the records were kept.
void UpdateWorldMapForScene(int32_t mapIndex) {
    LoadLinkMapData(mapIndex);
    SetCountryMapPicture(mapIndex);
    gCurrentMapIndex = mapIndex;
}

void CGameUIWnd::ToggleWorldMap() {
    try {
        if (IsWorldMapVisible()) {
            CloseWorldMap();
            return;
        }
        // A click on the world map may have left another region's records here. Reloading brings
        // back the present region, and the mark is reset because the map index itself has not
        // changed.
        if (pSceneCtrl && LoadLinkMapData(pSceneCtrl->GetMapIndex())) gLabelsBuiltFor = -1;
        ShowWorldMapPage(1);
    }
    CATCH_REPORT()
}

// Page 1 gets its labels before it is shown. Page 3 is a module with its own Show and returns
// early, so it is neither pushed here nor kept as the current page window. The other pages already
// open are not hidden by this function; the new one is moved in front of them.
void ShowWorldMapPage(int32_t type) {
    // A label's tooltip belongs to the page it was shown over.
    HideTooltips();
    gCurrentPage = type;
    CEGUI::Window* page = nullptr;
    if (type == 1) {
        BuildLinkMapLabels();
        page = Find("LinkMap");
    } else if (type == 2) {
        page = Find("CountryMap");
    } else if (type == 3) {
        gUIWorldMap.Show();
        if (CEGUI::Window* root = gUIWorldMap.GetRoot()) root->moveToFront();
        return;
    }
    if (!page) return;
    page->show();
    page->activate();
    page->moveToFront();
    gCurrentPageWindow = page;
    // A page shown again keeps one place on the stack.
    UIModuleManager::RemoveWindow(page);
    UIModuleManager::PushWindow(page, &CloseWorldMapFromStack);
    DebugPrint2("map page %d shown, %d labels\n", int(type), int(gLabelWindows.size()));
}

// From page 1 this shows page 2, and from page 2 the world map panel.
bool OnMapPageUp() {
    ShowWorldMapPage(gCurrentPage + 1);
    return true;
}

// Hides the three pages by name, whichever is current, since several can be open at once. The
// window stack is not touched here; CloseWorldMap does that as well.
bool CloseAllMapPages() {
    HideTooltips();
    for (const char* name : {"LinkMap", "CountryMap", "WorldMap"})
        if (CEGUI::Window* page = Find(name)) page->hide();
    HideBigMap();
    gUIWorldMap.m_nTeleportMode = -1;
    gCurrentPage = 0;
    return true;
}

void CloseWorldMap() {
    CloseAllMapPages();
    // Every page that went on the stack leaves it, not only the last one shown.
    for (const char* name : {"LinkMap", "CountryMap"})
        if (CEGUI::Window* page = Find(name)) UIModuleManager::RemoveWindow(page);
    // The module is taken off the stack only once its root window exists.
    if (gUIWorldMap.GetRoot()) UIModuleManager::RemoveModule(&gUIWorldMap);
    gCurrentPageWindow = nullptr;
}

// Asks the windows themselves, not the page number, so it also notices a page hidden by other
// means.
bool IsWorldMapVisible() {
    for (const char* name : {"LinkMap", "CountryMap", "WorldMap"})
        if (CEGUI::Window* page = Find(name); page && page->isVisible()) return true;
    return false;
}

int32_t GetCurrentMapPage() {
    return gCurrentPage;
}

void SetLinkMapPicture(int32_t region) {
    // Region 0 means the map belongs to none: the picture shown stays. Region 12 would load
    // BM12.dds.
    if (region == 0) return;
    SetPagePicture("LinkMap", gLinkPicture, "BM" + std::to_string(region) + ".dds");
}

// The border case: 59999 belongs to country 1 and 60000 to country 2.
int32_t CountryOfMap(int32_t mapIndex) {
    if (mapIndex == 0) return 0;
    return mapIndex < 60000 ? 1 : 2;
}

void SetCountryMapPicture(int32_t mapIndex) {
    char file[32];
    std::snprintf(file, sizeof file, "COUN%d.dds", int(CountryOfMap(mapIndex)));
    // A move within the country keeps its picture. Compared with the picture shown (not with the last map's
    // country), so that the first map of a run shows its country too, map 0's included.
    if (gCountryPicture == file) return;
    SetPagePicture("CountryMap", gCountryPicture, file);
}

const std::string& GetCountryPictureName() {
    return gCountryPicture;
}

const std::string& GetLinkPictureName() {
    return gLinkPicture;
}

// Maps of one region share one record list, so a move within the region needs no query. True means
// the list was replaced, even when the query found nothing for the map.
bool LoadLinkMapData(int32_t mapIndex) {
    for (const MapLinkRecord& record : gLinkRecords)
        if (record.nMapIndex == mapIndex) return false;
    gLinkRecords.clear();
    gLinkRecords.reserve(40);
    SetLinkMapPicture(ReadLinkRecords(mapIndex));
    return true;
}

// The inner select finds the region of the given map and the outer one returns every map of that
// region. Rows are appended, so the caller empties the list first. A failed prepare or bind gives
// 0, just like a map without a region.
int32_t ReadLinkRecords(int32_t mapIndex) {
    CDcDatabase& database = LinkMapDatabase();
    if (!database.IsOpen()) return -1;
    CDcStatement statement;
    if (!database.Prepare("select MapLink.MapIndex, MapLink.CMapIdx, MapLink.Left, MapLink.Top, MapLink.Right, "
                          "MapLink.Bottom, MapLink.Describe, BigMap.Name from BigMap, MapLink where BigMap.mapindex = "
                          "MapLink.mapindex and MapLink.CMapIdx = (select CMapIdx from MapLink where MapIndex=?1)",
                          statement) ||
        !statement.BindInt(1, mapIndex))
        return 0;
    int32_t region = 0;
    while (statement.Step()) {
        const MapLinkRecord record = ReadMapLinkColumns(statement);
        if (region == 0) region = record.nCMapIdx;
        gLinkRecords.push_back(record);
    }
    return region;
}

// Reads by position, not by name: both link queries have to list these eight columns first and in
// this order. A NULL text leaves its string empty. The cursor stays after the eighth column, where
// LoadMapLinks goes on with the door position.
MapLinkRecord ReadMapLinkColumns(CDcStatement& statement) {
    MapLinkRecord record;
    record.nMapIndex = statement.GetInt();
    record.nCMapIdx = statement.GetInt();
    record.nLeft = statement.GetInt();
    record.nTop = statement.GetInt();
    record.nRight = statement.GetInt();
    record.nBottom = statement.GetInt();
    bool isNull = false;
    std::string text = statement.GetText(isNull);
    if (!isNull) record.strDescribe = ui::Utf8String(text.c_str());
    text = statement.GetText(isNull);
    if (!isNull) record.strName = ui::Utf8String(MapNameText(text).c_str());
    return record;
}

std::vector<MapLinkRecord>& GetLinkRecords() {
    return gLinkRecords;
}

void SetLinkLabelsBuiltFor(int32_t mapIndex) {
    gLabelsBuiltFor = mapIndex;
}

void ClearLinkMapLabels() {
    // The marker of the current map rides on a label: it leaves it before the labels go.
    if (CEGUI::Window* runner = Find("CMapRunner"); runner && runner->getParent()) {
        // Destroying a CEGUI window normally takes its attached children with it, and the marker
        // has to survive for the next build.
        runner->getParent()->removeChild(runner);
        runner->hide();
    }
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    for (CEGUI::Window* window : gLabelWindows)
        windows.destroyWindow(window);
    gLabelWindows.clear();
    gLabelWindows.reserve(40);
}

// Does nothing when the labels already match the current map. The mark is set before the work, so
// a later call for the same map returns at once until someone resets it to -1.
void BuildLinkMapLabels() {
    if (gLabelsBuiltFor == gCurrentMapIndex) return;
    gLabelsBuiltFor = gCurrentMapIndex;
    ClearLinkMapLabels();
    CEGUI::Window* page = Find("LinkMap");
    if (!page) return;
    uint32_t n = 0;
    for (const MapLinkRecord& record : gLinkRecords) {
        ++n;
        const std::string index = std::to_string(record.nMapIndex);
        CEGUI::Window* label = GetOrCreateChildWindow("LM.Text." + index, page, "GameUI2/StaticText");
        gLabelWindows.push_back(label);
        // The id is the record's position from 1, which OnLinkMapLabelMouseMove uses to find the
        // description.
        label->setID(n);
        label->setArea(
            RelativeArea(float(record.nLeft), float(record.nTop), float(record.nRight), float(record.nBottom)));
        ui::SetProperty(label, "VertFormatting", "VertCentred");
        ui::SetProperty(label, "HorzFormatting", "WordWrapCentred");
        ui::SetProperty(label, "FrameEnabled", "False");
        ui::SetProperty(label, "BackgroundEnabled", "False");
        // The name is escaped so that characters with a meaning in the interface's markup appear
        // as plain text.
        label->setText(ui::EscapeMarkup(record.strName));
        SubscribeMouseMove(label, CEGUI::Event::Subscriber(&OnLinkMapLabelMouseMove));
        if (record.nMapIndex == gCurrentMapIndex) {
            ui::SetProperty(label, "TextColours", "tl:FFFFFF00 tr:FFFFFF00 bl:FFFFFF00 br:FFFFFF00");
            AddCurrentMapRunner(label);
        } else {
            ui::SetProperty(label, "TextColours", "tl:FFEEEEEE tr:FFEEEEEE bl:FFEEEEEE br:FFEEEEEE");
        }
        // A door needs an opening item in a slot above 0 and a position with neither coordinate 0.
        // Records from ReadLinkRecords carry no position, so doors appear only after a region was
        // chosen on the world map.
        if (gUIWorldMap.m_nTeleportMode <= 0 || record.nDoorX == 0 || record.nDoorY == 0) continue;
        CEGUI::Window* door = GetOrCreateChildWindow("LM.Icon." + index, page, "GameUI2/ImageButton");
        ui::SetProperty(door, "NormalImage", "set:MainUI6 image:door1");
        ui::SetProperty(door, "HoverImage", "set:MainUI6 image:door2");
        ui::SetProperty(door, "PushedImage", "set:MainUI6 image:door3");
        ui::SetProperty(door, "DisabledImage", "set:MainUI6 image:door4");
        // The door takes the size of its image, or 0 x 0 when the image is not defined. At 400,
        // 300 with a 40 x 30 image it spans 0.5 to 0.55 both ways.
        float w = 0, h = 0;
        if (CEGUI::ImageManager::getSingleton().isDefined("MainUI6/door1")) {
            const CEGUI::Sizef size = CEGUI::ImageManager::getSingleton().get("MainUI6/door1").getRenderedSize();
            w = std::floor(size.d_width);
            h = std::floor(size.d_height);
        }
        const float x = float(record.nDoorX);
        const float y = float(record.nDoorY);
        door->setArea(RelativeArea(x, y, x + w, y + h));
        SubscribeClicked(door, CEGUI::Event::Subscriber(&UIWorldMap::OnTeleportClicked));
        // Unlike a label's id, this is the target map index itself; OnTeleportClicked sends it to
        // the server.
        door->setID(uint32_t(record.nMapIndex));
        gLabelWindows.push_back(door);
    }
}
