/*
 * Keeps the items lying on the ground and their labels, from the drop to the pick-up. AddItem
 * takes a label from the window pool, Update places it each frame, ages the entry and may ask for
 * it on behalf of the pet, and RemoveItem gives label and icon back. PickNearest and the pet's
 * pick only send a request; PickItem is what starts the flight, which FlyStep carries on from
 * Update until the item reaches its picker and is removed. The flight's start cell and picker id
 * travel in the label's user data, so they have to be set before the first FlyStep. Removing an
 * entry frees it, so pointers to it must not be used afterwards.
 */
#include "world/MapItem.h"
#include "world/WorldItemServices.h"

#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>
#include <string>

CMapItemManager gMapItemManager;

namespace {

constexpr const char* kSource = ".\\src_main\\MapItem";
constexpr uint32_t kMsgPick = 0x20006;
constexpr uint32_t kMsgPetPick = 0x20017;
constexpr int32_t kLabelPoolType = 1;
// Compared with "greater than": an item dropped at second 100 is still there at 159 and goes at
// 160.
constexpr int32_t kExpirySeconds = 59;
constexpr int32_t kReservedSeconds = 29;
constexpr int32_t kPetPickCells = 85;
constexpr const char* kPickerKey = "pickroldid";
// The flight's start cell rides in the label's user data; the tag keeps cell (0, 0) from reading as "no data".
constexpr uintptr_t kFlightTag = uintptr_t(1) << 32;

// The item's icon file, kept so that its imageset reference is given back with the entry, and the flight's exact
// point: a step of a frame is shorter than a cell, so a point rounded to its cell would never move on.
struct IconEntry : MapItemEntry {
    std::string strIconFile;
    float fFlyX = 0.0f, fFlyY = 0.0f;
};

// Column in the upper 16 bits, row in the lower 16: cell (3, 5) becomes 0x00030005 below the tag.
// Both have to fit 16 bits.
void* PackCell(int32_t x, int32_t y) {
    return reinterpret_cast<void*>(kFlightTag | uintptr_t(uint32_t(x) << 16 | uint16_t(y)));
}
void UnpackCell(const void* data, int32_t& x, int32_t& y) {
    // Narrowing to 32 bits drops the tag and leaves just the cell.
    const uint32_t cell = uint32_t(reinterpret_cast<uintptr_t>(data));
    x = int32_t(cell >> 16);
    y = int32_t(cell & 0xFFFF);
}

void CellToWorld(int32_t x, int32_t y, float& wx, float& wy) {
    wx = wy = 0;
    if (pSceneCtrl) pSceneCtrl->GridToWorld(uint16_t(x), uint16_t(y), wx, wy);
}

// Relative screen coordinates of a world point through the scene camera; (0, 0) without one.
void Project(float wx, float wy, float& sx, float& sy) {
    sx = sy = 0;
    SDK::ISceneManager* scene = SceneManager::GetInstancePtr();
    if (scene && pSceneCtrl && pSceneCtrl->GetCamera())
        scene->WorldToScreen(wx, wy, 0.0f, pSceneCtrl->GetCamera(), sx, sy);
}

void SizeLabel(CEGUI::Window* window, float width, float height) {
    const CEGUI::USize size(CEGUI::UDim(0, width), CEGUI::UDim(0, height));
    if (window->getSize() != size) window->setSize(size);
}

// The label over a world point: centred horizontally, its bottom on the point.
void PlaceAt(CEGUI::Window* window, float wx, float wy, float width, float height) {
    float sx, sy;
    Project(wx, wy, sx, sy);
    SizeLabel(window, width, height);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(sx, -width / 2), CEGUI::UDim(sy, -height)));
}

int32_t Now() {
    return static_cast<int32_t>(GetGameTime());
}

bool IsLocked(uint32_t msgId) {
    return pNet && pNet->IsMsgLocked(msgId);
}

// The message is locked right after it is sent; PickNearest and PetAutoPickOn check that lock, so
// requests do not pile up frame after frame.
void SendPick(uint32_t msgId, int32_t index) {
    if (!pNet) return;
    pNet->SendMsg(msgId, index, nullptr, 0);
    pNet->LockMsg(msgId, 3, 1);
}

void StopPetAutoPick(int32_t textId) {
    MapItemServices& services = GetMapItemServices();
    services.showServerTip(textId);
    services.clearPetAutoPickSwitch();
}

// True only if a pet is out, its option and mode are set, no pet pick is still locked and the
// switch is on.
bool PetAutoPickOn() {
    MapItemServices& services = GetMapItemServices();
    if (services.summonedPetId() == 0) return false;
    if (!pGameCtrl || !pGameCtrl->GetPetOption(2) || IsLocked(kMsgPetPick)) return false;
    if (services.petModeNumber.CallOr(0) == 0) return false;
    return services.petAutoPickSwitch();
}

// Hands out a shared pointer, so the object stays alive while the caller reads its position; null
// when there is no manager or no such object.
std::shared_ptr<CBaseObject> FindObject(char* key) {
    std::weak_ptr<CBaseObject> found;
    if (pObjectMgr) pObjectMgr->GetObject(key, found);
    return found.lock();
}

} // namespace

MapItemServices& GetMapItemServices() {
    static MapItemServices services;
    return services;
}

CMapItemManager::~CMapItemManager() {
    // The labels belong to the window pool, which may be gone at exit: only the entries are freed here.
    for (MapItemEntry* entry : m_vecItems)
        delete entry;
}

const MapItemEntry* CMapItemManager::Find(int32_t index) const {
    for (const MapItemEntry* entry : m_vecItems)
        if (entry->nIndex == index) return entry;
    return nullptr;
}

// An index already in the list is ignored, which keeps indices unique for Find, PickItem and
// RemoveItem. The list owns its own copy, and the label pointer in the caller's entry is replaced
// by the one from the pool.
void CMapItemManager::AddItem(const MapItemEntry& entry) {
    // Labels are interface windows: without the interface there is nowhere to show the item.
    if (Find(entry.nIndex) || !gpGUI) return;
    // A full pool drops the item: the pool's own report of an empty pool would end the client.
    if (!GetWndPool().HasFreeWnd(kLabelPoolType)) {
        DebugPrint("map item %d dropped: no free label\n", int(entry.nIndex));
        return;
    }
    UIWnd_t* label = GetWndPool().GetWndFromPool(kLabelPoolType);
    if (!label) return;
    auto* copy = new IconEntry();
    static_cast<MapItemEntry&>(*copy) = entry;
    copy->pLabel = label;
    m_vecItems.push_back(copy);
    PlaceLabel(copy);
}

void CMapItemManager::PlaceLabel(MapItemEntry* entry) {
    if (!entry || !entry->pLabel || !entry->pLabel->window) return;
    CEGUI::Window* window = entry->pLabel->window;
    float wx, wy;
    CellToWorld(entry->nX, entry->nY, wx, wy);
    // This size lasts only until the next Update, which places a resting label at 32 x 32.
    PlaceAt(window, wx, wy, 58, 76);
    ui::SetProperty(window, "FrameEnabled", "False");
    ui::SetProperty(window, "BackgroundEnabled", "False");
    window->moveToBack();
    if (!pUtl) return;
    auto* icon = static_cast<IconEntry*>(entry);
    std::string file;
    gWorldItemServices.GetItemImageFileName(entry->nItemId, file);
    if (file.empty()) {
        DebugPrintUtf8("掉落的物品ID不存在,这里显示一个问号,请查看LOG");
        DebugPrint(" %d\n", int(entry->nItemId));
        ui::SetProperty(window, "Image", "set:WH image:Huang?");
        return;
    }
    // Remembered so that RemoveItem can unload the same imageset; the question mark above leaves
    // it empty and there is nothing to unload.
    icon->strIconFile = file;
    window->setProperty("Image", GetItemIconImage(file));
}

// Frees the entry and shifts the list, so callers that are walking the list must stop or start
// again. An unknown index does nothing.
void CMapItemManager::RemoveItem(int32_t index) {
    auto it = std::find_if(m_vecItems.begin(), m_vecItems.end(),
                           [index](const MapItemEntry* entry) { return entry->nIndex == index; });
    if (it == m_vecItems.end()) return;
    auto* entry = static_cast<IconEntry*>(*it);
    if (!entry->strIconFile.empty() && gpGUI) gpGUI->UnloadImageset(entry->strIconFile);
    if (entry->pLabel && gpWndPool) {
        // Pool windows are used again: user data, picker id and a dimmed alpha left on the label
        // would pass to its next user.
        entry->pLabel->window->setUserData(nullptr);
        entry->pLabel->window->setUserString(kPickerKey, "");
        entry->pLabel->window->setAlpha(1.0f);
        gpWndPool->PutBackWndToPool(entry->pLabel);
    }
    delete entry;
    m_vecItems.erase(it);
}

void CMapItemManager::ClearAllMapItem() {
    for (int32_t position = 0; !m_vecItems.empty(); ++position) {
        DebugPrint2("ClearAllMapItem %d\n", int(position));
        // Removing the front entry by its index shortens the list by one each time, which ends the
        // loop; the position is only for the log.
        RemoveItem(m_vecItems.front()->nIndex);
    }
}

// Starts the flight but keeps the entry: it stays in the list until FlyStep removes it. An unknown
// index is ignored.
void CMapItemManager::PickItem(int32_t index, int32_t pickerId, bool byPet) {
    for (MapItemEntry* entry : m_vecItems) {
        if (entry->nIndex != index) continue;
        if (entry->pLabel) {
            // The start cell is kept apart from the entry because FlyStep overwrites nX and nY on
            // the way, while the arc is measured from the start.
            entry->pLabel->window->setUserData(PackCell(entry->nX, entry->nY));
            entry->pLabel->window->setUserString(kPickerKey, CEGUI::PropertyHelper<int>::toString(pickerId));
        }
        auto* flying = static_cast<IconEntry*>(entry);
        CellToWorld(entry->nX, entry->nY, flying->fFlyX, flying->fFlyY);
        entry->byState = byPet ? MAPITEM_FLY_PET : MAPITEM_FLY_PLAYER;
        return;
    }
}

// Asks for the first free item in list order that is within reach, not for the closest one.
// Nothing changes locally; the item stays free until its state is set elsewhere.
void CMapItemManager::PickNearest() {
    if (!pObjectMgr || !pSceneCtrl) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me || IsLocked(kMsgPick)) return;
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    uint16_t column, row;
    pSceneCtrl->WorldToGrid(x, y, column, row);
    // Both axes are tested separately and strictly, so the reach is a square: with a value of 3,
    // whole-cell offsets from -2 to 2 pass.
    const float reach = pSceneCtrl->m_fGridScale;
    for (const MapItemEntry* entry : m_vecItems) {
        if (entry->byState != MAPITEM_FREE) continue;
        if (std::fabs(float(entry->nX - column)) < reach && std::fabs(float(entry->nY - row)) < reach) {
            SendPick(kMsgPick, entry->nIndex);
            return;
        }
    }
}

// Moves the item one frame along its arc. True means that the entry has been removed and freed, so
// the caller must not touch it again.
bool CMapItemManager::FlyStep(MapItemEntry* entry) {
    if (!entry) pErrorReporter->ReportAssert("pMapItem", kSource, __LINE__, true);
    if (!entry->pLabel || !entry->pLabel->window) pErrorReporter->ReportAssert("pWnd", kSource, __LINE__, true);
    CEGUI::Window* window = entry->pLabel->window;
    if (!window->getUserData()) pErrorReporter->ReportAssert("pWnd->getUserData()", kSource, __LINE__, true);

    int32_t startX, startY;
    UnpackCell(window->getUserData(), startX, startY);
    float sx, sy;
    CellToWorld(startX, startY, sx, sy);
    auto* flying = static_cast<IconEntry*>(entry);
    const float cx = flying->fFlyX;

    const int32_t pickerId = CEGUI::PropertyHelper<int>::fromString(window->getUserString(kPickerKey));
    char key[32];
    std::shared_ptr<CBaseObject> picker = FindObject(CObjectManager::MakeRoleKey(pickerId, key));
    // A picker who has left the scene ends the flight at once, since there is no target to fly to.
    if (!picker) {
        RemoveItem(entry->nIndex);
        return true;
    }
    std::shared_ptr<CBaseObject> target = picker;
    if (entry->byState == MAPITEM_FLY_PET) {
        // The pet is looked up by its owner's negated id; if it is not found, the item flies to
        // the owner instead.
        target = FindObject(CObjectManager::MakePetKey(-picker->GetID(), key));
        if (!target) {
            DebugPrintUtf8("ERROR : 物品被宠物拾取了..可没有找到这只宠物的对象, 宠物的主人ID是");
            DebugPrint("%d\n", int(picker->GetID()));
            target = picker;
        }
    }
    float tx, ty, tz;
    target->GetPosition(&tx, &ty, &tz);

    // Only the x axis measures progress. The target's position is read anew each frame, so the
    // flight follows a moving picker.
    const float total = std::fabs(tx - sx);
    const float remaining = std::fabs(tx - cx);
    // Three world units a second, so a frame of 0.025 s moves the item 0.075. Ending when the step
    // covers the rest keeps the item from swinging back and forth around the target.
    const float step = 3.0f * (pGameCtrl ? pGameCtrl->GetFrameTime() : 0.025f);
    // A start straight above or below the target has no arc to fly (its height divides by the distance).
    if (step >= remaining || total <= 0.0f) {
        DebugPrint2("map item %d reached its picker %d\n", int(entry->nIndex), int(pickerId));
        RemoveItem(entry->nIndex);
        return true;
    }
    // The factor turns degrees into radians, so the sine runs through about half a turn. From x 0
    // to a target at 10, an item at x 5 is halfway: the sine is about 1 and y lies 10 above the
    // start value. The arc is therefore as high as the flight is long, and returns towards the
    // start's y, not the target's.
    const float ny = sy + std::sin(((total - remaining) / total) * 180.0f * 0.017444444f) * total;
    const float nx = cx + (tx > cx ? step : -step);
    uint16_t column = 0, row = 0;
    if (pSceneCtrl) pSceneCtrl->WorldToGrid(nx, ny, column, row);
    // The cell is only the rounded position; the next step continues from the exact point stored
    // below.
    entry->nX = column;
    entry->nY = row;
    flying->fFlyX = nx;
    flying->fFlyY = ny;
    PlaceAt(window, nx, ny, 32, 32);
    return false;
}

// Without the local player nothing moves, expires or is picked.
void CMapItemManager::Update() {
    if (!pObjectMgr || !pSceneCtrl) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me) return;
    float px, py, pz;
    me->GetPosition(&px, &py, &pz);
    uint16_t meColumn, meRow;
    pSceneCtrl->WorldToGrid(px, py, meColumn, meRow);

    // Removals below leave the copy's later entries dangling: each one ends the frame's update.
    const std::vector<MapItemEntry*> items = m_vecItems;
    for (MapItemEntry* entry : items) {
        if (entry->byState == MAPITEM_FLY_PLAYER || entry->byState == MAPITEM_FLY_PET) {
            // An item still in flight goes on to the expiry check below, so it can also run out on
            // its way.
            if (FlyStep(entry)) return;
        }
        const int32_t now = Now();
        try {
            // A drop time of -1 marks an item that does not expire.
            if (entry->nDropTime != -1 && now - entry->nDropTime > kExpirySeconds) {
                DebugPrint2("map item %d expired\n", int(entry->nIndex));
                RemoveItem(entry->nIndex);
                return;
            }
        } catch (...) {
            pErrorReporter->ReportAssert("Except function", kSource, __LINE__, true);
            return;
        }
        if (!entry->pLabel || !entry->pLabel->window) continue;
        CEGUI::Window* window = entry->pLabel->window;
        // A flying label stays where its step put it.
        if (entry->byState != MAPITEM_FLY_PLAYER && entry->byState != MAPITEM_FLY_PET) {
            float wx, wy;
            CellToWorld(entry->nX, entry->nY, wx, wy);
            PlaceAt(window, wx, wy, 32, 32);
        }
        window->show();
        if (entry->byState != MAPITEM_RESERVED || !entry->byDim) {
            window->setAlpha(1.0f);
        } else {
            window->setAlpha(0.5f);
            // A dimmed reserved item dropped at second 100 becomes free at 130. It can be asked
            // for by the pet in this same frame, but turns opaque only in the next one.
            if (now - entry->nDropTime > kReservedSeconds) entry->byState = MAPITEM_FREE;
        }

        // Only a free item: one reserved for another player or already flying would be asked for again and again
        // while the free ones behind it wait.
        if (entry->byState != MAPITEM_FREE || !PetAutoPickOn()) continue;
        MapItemServices& services = GetMapItemServices();
        int16_t value = 0;
        // The pick goes ahead when the service gives no value; only a value of 1 or less stops it,
        // and that also ends this frame's update.
        if (services.petRecordValue70(services.summonedPetId(), value) && value <= 1) {
            StopPetAutoPick(3000611);
            return;
        }
        // A square around the player: from column 100, items in columns 16 to 184 qualify.
        if (std::abs(entry->nX - int32_t(meColumn)) < kPetPickCells &&
            std::abs(entry->nY - int32_t(meRow)) < kPetPickCells) {
            // A full bag turns automatic picking off instead of sending a request each frame.
            // After a request, the message lock makes PetAutoPickOn false for the items that
            // follow.
            if (gWorldItemServices.HasFreeBagSlot())
                SendPick(kMsgPetPick, entry->nIndex);
            else
                StopPetAutoPick(3000594);
        }
    }
}

void ClearAllMapItem() {
    gMapItemManager.ClearAllMapItem();
}
