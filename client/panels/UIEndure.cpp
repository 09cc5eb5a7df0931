/*
 * Watches the durability of the worn equipment and draws the figure with its marks. Update leads
 * to CheckAt, which, when due, asks WearOfSlot about each slot in kSlots, rebuilds m_vecCells and
 * shows or hides the root window itself. OnRenderingEnded later draws those cells whenever the
 * window is rendered, so the cell list is the only link between checking and drawing.
 */
#include "panels/UIEndure.h"

#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/ItemSlotManager.h"

#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

UIEndure gUIEndure;

namespace {

constexpr const char* kPicture = "MainUI7.png";
constexpr int32_t kEquipmentKind = 1;

// The slots looked at, in order, with the cells of their worn and broken marks.
struct SlotMarks {
    int32_t slot;
    int32_t row;
    int32_t wornColumn;
    int32_t brokenColumn;
};
// Slot 3 is not looked at. Columns and rows run from 0 to 3, matching the 4 and 4 given to
// LoadImageset. A broken item in slot 2 adds the cell at column 3, row 0.
constexpr SlotMarks kSlots[] = {{0, 1, 0, 1}, {1, 2, 0, 1}, {2, 0, 2, 3}, {4, 3, 0, 1},
                                {5, 1, 2, 3}, {6, 2, 2, 3}, {7, 3, 2, 3}};

} // namespace

UIEndure::UIEndure() : UIModule("SM/Endure") {
    // The figure belongs to the main screen; Escape and the close-all sweep leave it alone.
    m_bCloseAll = false;
    m_bEscClose = false;
}

bool UIEndure::OnCreate() {
    m_bPicture = gpGUI && gpGUI->LoadImageset(kPicture, 4, 4);
    // A missing picture does not fail the creation: the checks go on and OnRenderingEnded draws
    // nothing.
    if (!m_bPicture) DebugPrint("warning: %s could not be loaded; the durability figure stays empty\n", kPicture);
    SubscribeEventIfAbsent(m_pRoot, CEGUI::Window::EventRenderingEnded,
                           CEGUI::Event::Subscriber(&UIEndure::OnRenderingEnded, this));
    return true;
}

void UIEndure::Update(float) {
    CheckAt(CGameControl::TickNow());
}

// None covers whatever cannot be judged: no slot, no item, no instance record or no durability.
// Like Fine, it adds no mark.
UIEndure::Wear UIEndure::WearOfSlot(int32_t index) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kEquipmentKind, index);
    if (!slot) {
        DebugPrint("warning: durability: no equipment slot %d (pSlot)\n", index);
        return Wear::None;
    }
    Item* item = slot->GetItem();
    if (!item) return Wear::None;
    const ItemVariable* instance = item->GetAddonProperty();
    if (!instance) {
        DebugPrint("warning: durability: the item in equipment slot %d has no instance record\n", index);
        return Wear::None;
    }
    const ItemInfo* info = item->GetItemInfo();
    // item.dc gives -1 for an item without durability.
    if (!info || info->maxDurability <= 0) return Wear::None;
    // Both sides become float because an integer division would give 0 for each partly worn item.
    // With a maximum of 200, 59 gives 0.295 and is Worn, 60 is Fine and 0 is Broken.
    const float ratio = float(instance->curWear) / float(info->maxDurability);
    if (ratio <= 0.0f) return Wear::Broken;
    return ratio < 0.3f ? Wear::Worn : Wear::Fine;
}

bool UIEndure::CheckAt(uint32_t now) {
    // The first call only starts the interval, so the first real check comes more than a second
    // later.
    if (!m_bStarted) {
        m_bStarted = true;
        m_dwLastCheck = now;
        return false;
    }
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000300 it is 1024, which is due. Exactly 1000 is not yet due.
    if (uint32_t(now - m_dwLastCheck) <= kCheckIntervalMs) return false;
    m_dwLastCheck = now;
    ++m_nChecks;
    m_vecCells.clear();
    // The figure comes first because the cells are drawn in list order over the same area, and the
    // marks must lie on top of it.
    m_vecCells.emplace_back(0, 0);
    bool shown = false;
    for (const SlotMarks& marks : kSlots) {
        const Wear wear = WearOfSlot(marks.slot);
        if (wear == Wear::Broken) m_vecCells.emplace_back(marks.brokenColumn, marks.row);
        if (wear == Wear::Worn) m_vecCells.emplace_back(marks.wornColumn, marks.row);
        shown = shown || wear == Wear::Broken || wear == Wear::Worn;
    }
    if (!shown) {
        // Without a mark the figure goes too, so GetCells is empty while nothing is worn or
        // broken.
        m_vecCells.clear();
        if (m_pRoot && m_pRoot->isVisible()) m_pRoot->hide();
        return true;
    }
    if (m_pRoot) {
        if (!m_pRoot->isVisible()) {
            m_pRoot->show();
            m_pRoot->moveToFront();
        }
        // Needed even when the window was already visible: the marks may have changed, and they
        // reach the screen only when it is rendered again.
        m_pRoot->invalidate();
    }
    return true;
}

// The cells go into the window's own geometry after its look has been drawn, so that they are redrawn with it.
bool UIEndure::OnRenderingEnded(const CEGUI::EventArgs&) {
    // m_bPicture is true only if gpGUI existed when the picture was loaded, which is why gpGUI is
    // used below without a test.
    if (!m_pRoot || !m_bPicture) return true;
    const CEGUI::Rectf area(0, 0, float(kCellSize), float(kCellSize));
    const CEGUI::ColourRect white(CEGUI::Colour(1, 1, 1, 1));
    for (const auto& [column, row] : m_vecCells)
        if (const CEGUI::Image* cell = gpGUI->GetGridImage(kPicture, uint32_t(column), uint32_t(row)))
            cell->render(m_pRoot->getGeometryBuffer(), area, nullptr, white);
    return true;
}
