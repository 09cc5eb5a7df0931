/*
 * Keeps the markers of NPCs and team members in step on the minimap (SM/PIC) and the big map
 * (BiM/Img). NPC markers are added one by one into two parallel lists and removed together. Team
 * members share a fixed pool of four markers, where nId 0 means free: CreateSquadMarkers builds
 * it, ShowSquadMemberOnMap claims one, ShowTeamMemberMapMarker makes it visible,
 * PlaceSquadMarkerOnBigMap moves it and ClearSquadMapIcons frees it. World positions become map
 * pixels through the scale and offset in MapViewState.
 */
#include "gameui/MapMarkers.h"

#include "gameui/MiniMap.h"
#include "gameui/Squad.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "world/BaseObject.h"
#include "world/Npc.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Owns its markers; ReleaseSquadMarkers deletes them. Pointers from FindSquadMarker are valid only
// until then.
std::vector<SquadMarker*> vSquadBMIcon;
// One list per map. The entries point to CEGUI windows, so a list has to be emptied whenever its
// windows are destroyed.
std::vector<NpcMapMarker> gMiniNpcMarkers;
std::vector<NpcMapMarker> gBigNpcMarkers;

const char* const kSquadLeaderIcon = "set:MainUI2 image:PlayerIconTeamLeader";
const char* const kSquadMemberIcon = "set:MainUI2 image:PlayerIconBM1";

// Walks the lead bytes and checks that each is followed by its continuation bytes. The code page
// pair C4 E3 fails: C4 announces one more byte, but E3 does not start with the bits 10. An empty
// text counts as UTF-8.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The number of bytes that must follow; 4 marks a byte that cannot start a character.
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // Rejects a character cut off at the end: with two bytes left and extra 2, the last index
        // would lie past the text. The added 1 keeps plain ASCII, which needs no further byte,
        // from failing at the last position.
        if (extra == 4 || i + extra >= text.size() + (extra == 0)) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

void Place(CEGUI::Window* window, float x, float y) {
    if (window) window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, x), CEGUI::UDim(0, y)));
}

void SetIfPresent(CEGUI::Window* window, const char* name, const char* value) {
    if (window && window->isPropertyPresent(name)) ui::SetProperty(window, name, value);
}

// Builds names such as "SM/NI/1024". The prefix must have two characters, because
// CreateMapNameLabel replaces a letter at a fixed position.
std::string MarkerName(const MapMarkerParams& params, const char* kind) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%c/%s/%d", params.prefix[0], params.prefix[1], kind, int(params.id));
    return name;
}

// Only hides; the marker keeps its member id and name and can be shown again.
void HideMarkerWindows(SquadMarker& marker) {
    for (CEGUI::Window* window : {marker.pBigIcon, marker.pMiniIcon, marker.pName})
        if (window) window->hide();
}

// States 1 to 9 show "1.png" to "9.png" and anything higher shows "10.png"; 0 or less clears the
// picture. An NPC without a marker in the list is ignored.
void SetNpcMarkerState(int32_t npcId, int32_t state, std::vector<NpcMapMarker>& list) {
    auto found = std::find_if(list.begin(), list.end(), [npcId](const NpcMapMarker& m) { return m.nId == npcId; });
    if (found == list.end() || !found->pState) return;
    if (state <= 0) {
        ui::SetProperty(found->pState, "Image", "");
        return;
    }
    std::string picture = "0.png";
    if (state > 9)
        picture = "10.png";
    else
        picture[0] = char('0' + state);
    if (!gpGUI) return;
    gpGUI->LoadImageset(picture, 1, 1);
    CEGUI::String image;
    ui::SetProperty(found->pState, "Image", gpGUI->MakeImageString(image, picture, 0, 0));
}

void DestroyNpcMarkerList(std::vector<NpcMapMarker>& list) {
    // Leaves before the window manager is asked for, so clearing empty lists does not depend on
    // it.
    if (list.empty()) return;
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    for (NpcMapMarker& marker : list)
        for (CEGUI::Window* window : {marker.pIcon, marker.pLabel, marker.pState})
            if (window) windows.destroyWindow(window);
    // The windows are gone, so the entries must go too or their pointers would dangle.
    list.clear();
}

} // namespace

// ---- Map names

std::string MapNameText(const std::string& stored) {
    if (IsUtf8(stored)) return stored;
    // Rows written in the game's code page are shown all the same.
    int produced = 0;
    const char* converted = CodePageToUtf8(stored.c_str(), -1, &produced);
    return converted ? converted : "";
}

void GetMapNameByIndex(int32_t mapIndex, std::string& name) {
    // Cleared first, so a closed database, an unknown map index or a NULL name all leave the
    // caller with an empty string.
    name.clear();
    CDcDatabase& database = MapDatabase();
    CDcStatement statement;
    if (!database.IsOpen() || !database.Prepare("select Name From BigMap where MapIndex = ?1", statement)) return;
    statement.BindInt(1, mapIndex);
    if (!statement.Step()) return;
    bool isNull = false;
    std::string text = statement.GetText(isNull);
    if (!isNull) name = MapNameText(text);
}

// ---- Marker windows

void CreateNpcIconWindow(MapMarkerParams& params) {
    CEGUI::Window* icon = GetOrCreateChildWindow(MarkerName(params, "NI"), params.parent, "GameUI2/StaticImage");
    SetWindowPixelSize(icon, CEGUI::UDim(0, 18), CEGUI::UDim(0, 18));
    // Half of the 18 pixels is taken off each way, so the icon's centre lies on the NPC's
    // position.
    Place(icon, params.x - 9, params.y - 9);
    ui::SetProperty(icon, "Image", "set:MainUI2 image:NPCIcon");
    SetIfPresent(icon, "FrameEnabled", "False");
    SetIfPresent(icon, "BackgroundEnabled", "False");
    // Lets the mouse through to the map below the icon.
    icon->setMousePassThroughEnabled(true);
    icon->show();
    // Hands the window back to the caller's marker, which later serves to destroy it.
    if (params.destination) params.destination->pIcon = icon;
}

void CreateNpcStateWindow(MapMarkerParams& params) {
    CEGUI::Window* state = GetOrCreateChildWindow(MarkerName(params, "NS"), params.parent, "GameUI2/StaticImage");
    SetWindowPixelSize(state, CEGUI::UDim(0, 16), CEGUI::UDim(0, 16));
    // The 16-pixel picture is centred on x and spans y-23 to y-7, so it sits above the icon and
    // overlaps its top by two pixels.
    Place(state, params.x - 8, params.y - 23);
    SetIfPresent(state, "FrameEnabled", "False");
    SetIfPresent(state, "BackgroundEnabled", "False");
    state->setMousePassThroughEnabled(true);
    state->setAlwaysOnTop(true);
    state->show();
    if (params.destination) params.destination->pState = state;
}

// Builds a frame with a list box holding one rich text line, measures that line, and then fits the
// frame to it. The size is known only after the item has its font and is in the list, so the
// placing has to come last.
CEGUI::Window* CreateMapNameLabel(MapMarkerParams& params) {
    const std::string frameName = MarkerName(params, "NN");
    CEGUI::Window* frame = GetOrCreateChildWindow(frameName, params.parent, "GameUI2/PopMenuFrame");
    frame->setMousePassThroughEnabled(true);
    std::string listName = frameName;
    // Index 4 is the second letter of the kind, so "BM/NN/1024" becomes "BM/NL/1024" and the list
    // gets a name of its own beside its frame.
    listName[4] = 'L';
    auto* list = dynamic_cast<CEGUI::Listbox*>(GetOrCreateChildWindow(listName, frame, "GameUI2/ListboxEmpty"));
    if (!list) return frame;
    list->setMousePassThroughEnabled(true);
    list->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 1), CEGUI::UDim(0, -2)));
    const CEGUI::Sizef frameSize = frame->getPixelSize();
    list->setSize(CEGUI::USize(CEGUI::UDim(0, frameSize.d_width + 20), CEGUI::UDim(0, frameSize.d_height + 30)));
    // The windows are fetched by name and may already exist; without the reset a second call would
    // add another line.
    list->resetList();
    // Names come from the data and the server: the interface's own markup in them is shown, never obeyed.
    auto* item = new CEGUIListboxRichTextItem(ui::EscapeMarkup(params.text));
    item->SetFont(params.font);
    list->addItem(item);
    const CEGUI::Sizef size = item->getPixelSize();
    // A text of 80 by 14 pixels gives a frame of 87 by 21 and a list of 107 by 51. The list is
    // made larger than the frame.
    const float width = size.d_width + 7;
    const float height = size.d_height + 7;
    frame->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
    list->setSize(CEGUI::USize(CEGUI::UDim(0, width + 20), CEGUI::UDim(0, height + 30)));
    const MapViewState& view = GetMapViewState();
    // Centred over the marker with its lower edge 18 pixels above it, then pushed back inside the
    // big map. With a width of 87, a marker at x 20 would give -23.5, so the label starts at 0.
    float x = params.x - width / 2;
    if (x < 0) x = 0;
    if (x + width > view.fBigWidth) x = view.fBigWidth - width;
    float y = params.y - height - 18;
    if (y < 0) y = 0;
    if (y + height > view.fBigHeight) y = view.fBigHeight - height;
    Place(frame, x, y);
    if (!params.frame) {
        SetIfPresent(frame, "FrameEnabled", "False");
        SetIfPresent(frame, "BackgroundEnabled", "False");
    }
    SetIfPresent(frame, "HorzFormatting", "HorzCentred");
    SetIfPresent(frame, "VertFormatting", "VertCentred");
    frame->show();
    if (params.destination) params.destination->pLabel = frame;
    return frame;
}

// ---- NPC markers

void AddNpcMapMarker(int32_t npcId, int32_t state) {
    try {
        if (!pSceneCtrl) return;
        auto* npc = dynamic_cast<CNpc*>(pSceneCtrl->FindSceneObject(npcId));
        if (!npc) return;
        float x = 0, y = 0, z = 0;
        npc->GetPosition(&x, &y, &z);
        // The position is read once, relative to the map's origin. Nothing here moves an NPC
        // marker afterwards.
        const float dx = x - MapOriginX();
        const float vertical = MapVertical(y, z);
        const MapViewState& view = GetMapViewState();
        const CEGUI::String name = npc->GetNameTagText();

        CEGUI::Window* miniPicture = ui::FindWindow("SM/PIC");
        if (!miniPicture) pErrorReporter->ReportAssert("pSMImg", __FILE__, __LINE__, true);
        MapMarkerParams mini;
        NpcMapMarker miniMarker;
        miniMarker.nId = npcId;
        mini.prefix = "SM";
        mini.parent = miniPicture;
        mini.text = name;
        // Scale first, then offset: a dx of 500 at scale 0.2 with a left edge of 10 lands on pixel
        // 110. The big map uses the same formula with its own values.
        mini.x = dx * view.fMiniScale + view.fMiniLeft;
        mini.y = MapRow(vertical, view.fMiniScale, view.fMiniTop);
        mini.id = npcId;
        mini.destination = &miniMarker;
        CreateNpcIconWindow(mini);
        CreateNpcStateWindow(mini);
        // The list takes a copy, so this has to wait until both windows have been stored in
        // miniMarker through destination.
        gMiniNpcMarkers.push_back(miniMarker);

        CEGUI::Window* bigPicture = ui::FindWindow("BiM/Img");
        if (!bigPicture) pErrorReporter->ReportAssert("pBMImg", __FILE__, __LINE__, true);
        // Copies text and id from the minimap's parameters. The prefix, parent, position and
        // destination are replaced below; with the old destination the big windows would overwrite
        // the pointers in miniMarker.
        MapMarkerParams big = mini;
        NpcMapMarker bigMarker;
        bigMarker.nId = npcId;
        big.prefix = "BM";
        big.parent = bigPicture;
        big.x = dx * view.fBigScale + view.fBigLeft;
        big.y = MapRow(vertical, view.fBigScale, view.fBigTop);
        big.destination = &bigMarker;
        big.frame = true;
        big.label = true;
        CreateNpcIconWindow(big);
        CreateNpcStateWindow(big);
        CreateMapNameLabel(big);
        gBigNpcMarkers.push_back(bigMarker);

        // Looks the NPC up by id in both lists, so it can only follow the two push_back calls.
        UpdateNpcMapMarkers(npcId, state);
        DebugPrint2("map markers: npc %d at %.1f %.1f on the big map\n", int(npcId), double(big.x), double(big.y));
    }
    CATCH_REPORT()
}

void UpdateNpcMapMarkers(int32_t npcId, int32_t state) {
    SetNpcMarkerState(npcId, state, gMiniNpcMarkers);
    SetNpcMarkerState(npcId, state, gBigNpcMarkers);
}

// Removes NPC markers only; the team's pool is left as it is.
void ClearMapMarkers() {
    try {
        DestroyNpcMarkerList(gMiniNpcMarkers);
        DestroyNpcMarkerList(gBigNpcMarkers);
    }
    CATCH_REPORT()
}

const std::vector<NpcMapMarker>& GetMiniMapNpcMarkers() {
    return gMiniNpcMarkers;
}

// ---- Team markers

void CreateSquadMarkers() {
    // The pool is built once; later calls return until ReleaseSquadMarkers has emptied it.
    if (!vSquadBMIcon.empty()) return;
    for (int i = 0; i < 4; ++i) {
        char name[32];
        CEGUI::Window* miniPicture = ui::FindWindow("SM/PIC");
        if (!miniPicture) pErrorReporter->ReportAssert("pSMImg", __FILE__, __LINE__, true);
        std::snprintf(name, sizeof name, "SM/PIC/Squad%d", i);
        CEGUI::Window* mini = GetOrCreateChildWindow(name, miniPicture, "GameUI2/StaticImage");
        CEGUI::Window* bigPicture = ui::FindWindow("BiM/Img");
        if (!bigPicture) pErrorReporter->ReportAssert("pBMImg", __FILE__, __LINE__, true);
        std::snprintf(name, sizeof name, "BM/PIC/Squad%d", i);
        CEGUI::Window* big = GetOrCreateChildWindow(name, bigPicture, "GameUI2/StaticImage");
        for (auto [icon, image] :
             {std::pair{mini, "set:MainUI2 image:PlayerIconSM"}, std::pair{big, "set:MainUI2 image:PlayerIconBM"}}) {
            SetWindowPixelSize(icon, CEGUI::UDim(0, 18), CEGUI::UDim(0, 18));
            // A starting place in the middle of the map, used until PlaceSquadMarkerOnBigMap
            // writes pixel positions.
            SetWindowPosition(icon, CEGUI::UDim(0.5f, -9), CEGUI::UDim(0.5f, -18));
            ui::SetProperty(icon, "Image", image);
            SetIfPresent(icon, "FrameEnabled", "False");
            SetIfPresent(icon, "BackgroundEnabled", "False");
            icon->setMousePassThroughEnabled(true);
            icon->hide();
        }
        std::snprintf(name, sizeof name, "BM/NAME/Squad%d", i);
        // Only the big map carries names, so there is a single label for each marker.
        CEGUI::Window* label = GetOrCreateChildWindow(name, bigPicture, "GameUI2/StaticText");
        SetWindowPixelSize(label, CEGUI::UDim(0, 120), CEGUI::UDim(0, 16));
        ui::SetProperty(label, "FrameEnabled", "False");
        ui::SetProperty(label, "BackgroundEnabled", "False");
        ui::SetProperty(label, "HorzFormatting", "HorzCentred");
        ui::SetProperty(label, "Font", "hei9");
        label->setMousePassThroughEnabled(true);
        label->hide();
        auto* marker = new SquadMarker();
        marker->pBigIcon = big;
        marker->pMiniIcon = mini;
        marker->pName = label;
        vSquadBMIcon.push_back(marker);
    }
    if (vSquadBMIcon.size() != 4) pErrorReporter->ReportAssert("vSquadBMIcon.size() == 4", __FILE__, __LINE__, true);
}

// Deletes the records but not their windows, which CreateSquadMarkers asks for again under the
// same names.
void ReleaseSquadMarkers() {
    for (SquadMarker* marker : vSquadBMIcon)
        delete marker;
    vSquadBMIcon.clear();
}

void HideAllSquadMarkers() {
    for (SquadMarker* marker : vSquadBMIcon)
        HideMarkerWindows(*marker);
}

// An id of 0 finds a free marker, which is how ShowSquadMemberOnMap claims one. Null means no
// match, or for 0 that the pool is used up.
SquadMarker* FindSquadMarker(int32_t memberId) {
    for (SquadMarker* marker : vSquadBMIcon)
        if (marker->nId == memberId) return marker;
    return nullptr;
}

const std::vector<SquadMarker*>& GetSquadMarkers() {
    return vSquadBMIcon;
}

void ShowSquadMemberOnMap(const SquadMemberInfo& member) {
    // One byte longer than the field and zeroed, so a name filling all of szName is still
    // terminated.
    char name[sizeof member.szName + 1] = {};
    std::memcpy(name, member.szName, sizeof member.szName);
    // A member already marked keeps his marker: a second list of the same team takes no second one.
    SquadMarker* marker = FindSquadMarker(member.nId);
    if (!marker) marker = FindSquadMarker(0);
    if (marker) {
        marker->nId = member.nId;
        marker->strName = ui::CodePageString(name);
        // A claimed marker stays hidden, as its windows may still stand at an old place;
        // ShowTeamMemberMapMarker shows them.
        HideMarkerWindows(*marker);
        if (marker->pName) {
            marker->pName->setText(ui::EscapeMarkup(marker->strName));
            marker->pName->setAlwaysOnTop(true);
        }
    }
    // Runs even when no marker was free, because the map name beside the member's head does not
    // depend on the pool.
    ShowSquadMapName(member.nId, member.stPos.nMapIndex);
}

void ShowTeamMemberMapMarker(int32_t memberId, int32_t mapIndex) {
    const int32_t slot = MsgSquad::FindMemberIndex(memberId);
    // Only squad slots 1 to 3 are handled; any other index is left alone.
    if (slot < 1 || slot > 3) return;
    SquadMarker* marker = FindSquadMarker(memberId);
    if (!marker) return;
    for (CEGUI::Window* window : {marker->pName, marker->pBigIcon, marker->pMiniIcon})
        if (window) window->show();
    if (marker->pName) marker->pName->setText(ui::EscapeMarkup(marker->strName));
    ShowSquadMapName(memberId, mapIndex);
}

// Hides the member's marker and writes the name of his map beside his head: slot 2 uses
// "ICON2/SceneName".
void SetSquadMemberSceneName(int32_t memberId, int32_t mapIndex) {
    const int32_t slot = MsgSquad::FindMemberIndex(memberId);
    if (slot < 1 || slot > 3) return;
    SquadMarker* marker = FindSquadMarker(memberId);
    if (!marker) return;
    HideMarkerWindows(*marker);
    if (CEGUI::Window* window = ui::FindWindow("ICON" + std::to_string(slot) + "/SceneName")) {
        std::string name;
        GetMapNameByIndex(mapIndex, name);
        window->setText(ui::Utf8String(name.c_str()));
    }
    // Comes last on purpose: it stores the map index in the squad's record and blanks the text
    // again if the member is on the local player's map.
    ShowSquadMapName(memberId, mapIndex);
}

void UpdateSquadMarker(const SquadPosInfo& position) {
    PlaceSquadMarkerOnBigMap(position);
}

// Moves the marker on both maps but does not change its visibility. Positions for members without
// a marker are ignored.
void PlaceSquadMarkerOnBigMap(const SquadPosInfo& position) {
    SquadMarker* marker = FindSquadMarker(position.nId);
    if (!marker || !marker->pBigIcon || !marker->pMiniIcon || !pSceneCtrl) return;
    if (marker->pName && marker->pName->getText().empty()) marker->pName->setText(ui::EscapeMarkup(marker->strName));
    float wx = 0, wy = 0;
    // The message carries grid cells, while the map formulas work on world coordinates.
    pSceneCtrl->GridToWorld(uint16_t(position.nX), uint16_t(position.nY), wx, wy);
    const MapViewState& view = GetMapViewState();
    const float e = (wx - MapOriginX()) * view.fBigScale + view.fBigLeft;
    const float l = MapRow(wy, view.fBigScale, view.fBigTop);
    // The offsets are half the window widths: for e = 300 the 18-pixel icon starts at 291 and the
    // 120-pixel label at 240, both centred on the member.
    Place(marker->pBigIcon, e - 9, l - 9);
    Place(marker->pName, e - 60, l);
    Place(marker->pMiniIcon, (wx - MapOriginX()) * view.fMiniScale + view.fMiniLeft - 9,
          MapRow(wy, view.fMiniScale, view.fMiniTop) - 9);
    DebugPrint2("map markers: member %d at %.1f %.1f on the big map, shown %d\n", int(position.nId), double(e),
                double(l), int(marker->pBigIcon->isVisible()));
}

void ShowSquadMapName(int32_t memberId, int32_t mapIndex) {
    SquadMemberInfo* info = MsgSquad::FindMemberInfo(memberId);
    if (!info) {
        // The map's name belongs to a member the squad does not hold (yet): nothing to write.
        DebugPrint("ShowSquadMapName: no member %d\n", int(memberId));
        return;
    }
    // Stored before the slot and window are checked, so the squad's record is right even if there
    // is no text to write.
    info->stPos.nMapIndex = mapIndex;
    DebugPrint2("ShowSquadMapName mapid %d,%d\n", int(memberId), int(mapIndex));
    const int32_t slot = MsgSquad::FindMemberIndex(memberId);
    if (slot < 0 || slot > 3) return;
    CEGUI::Window* window = ui::FindWindow("ICON" + std::to_string(slot) + "/SceneName");
    if (!window) return;
    // A name is shown only for members elsewhere; on the local player's own map the text is
    // emptied.
    if (pSceneCtrl && mapIndex == pSceneCtrl->GetMapIndex()) {
        if (!window->getText().empty()) window->setText("");
        return;
    }
    std::string name;
    GetMapNameByIndex(mapIndex, name);
    window->setText(ui::Utf8String(name.c_str()));
}

void RefreshSquadMapIcons() {
    for (SquadMarker* marker : vSquadBMIcon) {
        // Free markers are skipped, having no member whose rank could choose a picture.
        if (marker->nId == 0) continue;
        const char* image = MsgSquad::IsHeader(marker->nId) ? kSquadLeaderIcon : kSquadMemberIcon;
        ui::SetProperty(marker->pBigIcon, "Image", image);
        ui::SetProperty(marker->pMiniIcon, "Image", image);
    }
    CEGUI::Window* big = ui::FindWindow("BM/PIC/Player");
    CEGUI::Window* mini = ui::FindWindow("SM/PIC/Player");
    // The local player has his own pair of windows outside the pool, and both are needed before
    // either picture changes.
    if (!big || !mini) return;
    const char* image =
        MsgSquad::IsMeHeader() ? "set:MainUI2 image:PlayerIconTeamLeaderMe" : "set:MainUI2 image:PlayerIconBM";
    ui::SetProperty(big, "Image", image);
    ui::SetProperty(mini, "Image", image);
}

// An id of 0 frees the whole pool, any other id just the marker of that member.
void ClearSquadMapIcons(int32_t memberId) {
    for (SquadMarker* marker : vSquadBMIcon) {
        if (memberId != 0 && marker->nId != memberId) continue;
        // Makes the marker free again for FindSquadMarker(0).
        marker->nId = 0;
        HideMarkerWindows(*marker);
        marker->strName.clear();
        if (marker->pName) marker->pName->setText("");
        // An id sits on one marker at most, since ShowSquadMemberOnMap reuses an existing one, so
        // the search can stop.
        if (memberId != 0) return;
    }
}
