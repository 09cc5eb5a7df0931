// The map pages above the minimap and the big map: the link map "LinkMap" (page 1: the region's picture with one
// label per map of the region, the current map marked, door buttons when the world map asks for a teleport), the
// country map "CountryMap" (page 2) and the world map panel "WorldMap" (page 3). "UP" opens the next page up, "CLS"
// closes them all.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

class CDcDatabase;
class CDcStatement;
namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

// One map of a region, with its label's rectangle in an 800 x 600 layout.
struct MapLinkRecord {
    int32_t nMapIndex = 0;
    int32_t nCMapIdx = 0;
    int32_t nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    CEGUI::String strName;
    CEGUI::String strDescribe;
    // Filled only by the world map panel's region query; 0 otherwise.
    int32_t nDoorX = 0, nDoorY = 0;
};

// The Map.dc holder of the link query and the world map panel; InitWorldMap opens it.
CDcDatabase& LinkMapDatabase();

void InitWorldMap();
// At every scene load, from the big map's set-up.
void UpdateWorldMapForScene(int32_t mapIndex);
// 1 link map, 2 country map, 3 the world map panel; others show nothing.
void ShowWorldMapPage(int32_t type);
bool OnMapPageUp();
bool CloseAllMapPages();
void CloseWorldMap();
bool IsWorldMapVisible();
int32_t GetCurrentMapPage();

void SetLinkMapPicture(int32_t region);
void SetCountryMapPicture(int32_t mapIndex);
// The country a map belongs to: 0 for map 0, 1 below 60000, 2 from 60000.
int32_t CountryOfMap(int32_t mapIndex);
const std::string& GetCountryPictureName();
const std::string& GetLinkPictureName();

// Reloads the link records of the map's region unless the map is among them already; true when it reloaded.
bool LoadLinkMapData(int32_t mapIndex);
// The region of the map (the first non-zero CMapIdx met, 0 for none); -1 when the holder is closed.
int32_t ReadLinkRecords(int32_t mapIndex);
// The world map panel refills the records with another region's and asks for the labels again (-1).
std::vector<MapLinkRecord>& GetLinkRecords();
// A link row's first eight columns at the cursor: map index, region, the rectangle, the description, the map's name.
MapLinkRecord ReadMapLinkColumns(CDcStatement& statement);
void SetLinkLabelsBuiltFor(int32_t mapIndex);
void BuildLinkMapLabels();
void ClearLinkMapLabels();
