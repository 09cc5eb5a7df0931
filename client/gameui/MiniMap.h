// The minimap of the main screen ("SM/Wnd" under its title bar "SM/TITLE"): the map's picture scrolled so that the
// local player's icon stays in the middle, the walk-grid cell, the clock and the map's name; and the map view state
// the big map and the markers share. Everything is rebuilt at each scene load by SetupMapsForScene.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

class CBaseObject;
class CDcDatabase;
namespace CEGUI {
class Texture;
}

// One row of table BigMap: the rectangle of the map's picture (texture pixels) that covers the scene, the number of
// the minimap's background picture and the map's name. A map without a usable row keeps these defaults.
struct BigMapRecord {
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nWidth = 10;
    int32_t nHeight = 10;
    int32_t nBkGnd = 0;
    CEGUI::String strName;
};

// The arithmetic shared by both maps: scales are pixels per world unit, offsets pixels.
struct MapViewState {
    char szPosText[24] = {};
    // The big map's frame as laid out, measured once: the room for the picture and the frame's margins.
    float fBigMaxWidth = 0, fBigMaxHeight = 0;
    float fBigMarginX = 0, fBigMarginY = 0;
    float fBigHeight = 0, fBigWidth = 0;
    float fBigTop = 0, fBigLeft = 0;
    float fBigScale = 0;
    float fMiniTop = 0, fMiniLeft = 0;
    float fMiniScale = 0;
    // The vertical map coordinate at which the minimap stopped scrolling vertically while the player jumps; 0 none.
    float fFrozenV = 0;
};

MapViewState& GetMapViewState();

// The shared Map.dc holder, opened read-only on first use and kept open.
CDcDatabase& MapDatabase();

// The scene's geometry as the map arithmetic reads it: the "TL" origin, and the vertical map coordinate of a world
// position (z on the maps laid on the ground plane, y on side-on maps).
float MapOriginX();
float MapOriginV();
bool IsGroundPlaneMap();
float MapVertical(float y, float z);
// The row, in pixels from the top of a map picture, of a vertical map coordinate: downward is z on ground-plane maps
// and -y on side-on maps. Every marker and the minimap's picture place themselves by it.
float MapRow(float vertical, float scale, float topOffset);

// Gives the scene control and the player their map services (the scene set-up, the markers, the player's moves).
void InstallMapServices();

// Called by the scene loader once a map is loaded (scene size in world units, "TL" to "BR").
void SetupMapsForScene(int32_t mapIndex, float sceneWidth, float sceneHeight);
// Called by the local player whenever it moves.
void UpdateMiniMapPosition(CBaseObject* object);
void UpdateMiniMapView(CBaseObject* object);
// "%H:%M:%S " of the server time and the weekday's name.
CEGUI::String FormatMapClockText();

// The main HUD hides the title bar and the big map, and shows the title bar again.
void HideMapWindows();
void ShowMiniMapTitle();

// Steps of the scene set-up, in their order.
void InitBigMapFrame();
void CreateMiniMapWindows();
void LoadMapForScene(int32_t mapIndex, float sceneWidth, float sceneHeight);
void SubscribeMapButtons();
bool ReadBigMapRecord(int32_t mapIndex, BigMapRecord& record);
void LoadMiniMapBackground(int32_t number);
void LoadMiniMapImage(int32_t mapIndex, int32_t width, int32_t height, float sceneWidth, float sceneHeight);
