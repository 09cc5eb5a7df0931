/*
 * Keeps whether a dungeon run is going on and presents its result. OnCopyStart marks the run,
 * brings up the run panels and empties the reward slots; ShowPrize fills the result window, ends
 * the run and starts the countdown that Update writes while the window is visible. OnCopyEnd and
 * the close button end a run as well. UICopyTimer works closely with this class: it calls
 * OnCopyStart and OnCloseClicked and counts only while IsRunning holds.
 */
#include "panels/UICopyResult.h"

#include "panels/UICopyTimer.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "items/Workshop.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/UIServices.h"
#include "ui/WidgetFactory.h"

#include "platform/win32/Windows.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t MSG_C_D_WAR_COPY_LEAVE = 0x290104;
constexpr uint32_t kCountdownMs = 30000;
constexpr int32_t kRewardSlots = 4;

uint32_t TickCount() {
    return GetTickCount();
}

void SetWindowText(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

// The damage meter is a module of the interface above this one: it is reached by its root's name.
void ShowFightInfo(bool shown) {
    UIModule* module = FindModuleByRoot("FightInfo");
    if (!module) return;
    if (shown)
        module->Show();
    else
        module->Hide();
}

} // namespace

UICopyResult gUICopyResult;
uint32_t (*UICopyResult::s_pfnClock)() = &TickCount;

// Needs both windows and does nothing if one is missing. Index 2, for example, lands at x = 75 +
// 152 = 227.
void UICopyResult::AddGainIcon(CEGUI::Window* window, int32_t index) {
    CEGUI::Window* gain = ui::FindWindow("CopyResult/Gain");
    if (!window || !gain) return;
    gain->addChild(window);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 75.0f + 76.0f * index), CEGUI::UDim(0, 12)));
    window->show();
}

void slotservices::AddCopyGainIcon(CEGUI::Window* window, int32_t index) {
    UICopyResult::AddGainIcon(window, index);
}

// Each limit belongs to the higher rating: 79 gives three stars, 80 gives four. Negative scores
// still give one star, and scores above 100 stay at five.
int32_t UICopyResult::StarsOf(int32_t score) {
    if (score < 40) return 1;
    if (score < 60) return 2;
    if (score < 80) return 3;
    if (score < 100) return 4;
    return 5;
}

// Minutes are not carried into hours: 125 gives "2:05" and 3725 gives "62:05". The format is
// picked by the seconds so that those below ten get their leading zero.
std::string UICopyResult::FormatMinSec(int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds % 60 < 10 ? "%d:0%d" : "%d:%d", int(seconds / 60), int(seconds % 60));
    return text;
}

// The pattern is used as a printf format and must hold exactly one %d, which receives 1 to 5. The
// dungeon timer uses this for its own stars too.
void UICopyResult::ShowStars(const char* pattern, int32_t count) {
    for (int32_t i = 1; i <= 5; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, int(i));
        if (CEGUI::Window* star = ui::FindWindow(name)) star->setVisible(i <= count);
    }
}

bool UICopyResult::OnCreate() {
    if (CEGUI::Window* button = ui::FindWindow("CopyResult/Btn"))
        ui::SubscribeEventIfAbsent(
            button, CEGUI::PushButton::EventClicked,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnCloseClicked(); }));
    return true;
}

void UICopyResult::HideRunPanels() {
    ShowFightInfo(false);
    gUICopyTimer.Hide();
}

void UICopyResult::OnCopyStart(float startTime) {
    // Kept for ShowPrize, which subtracts it from the game clock to get the time taken.
    m_fStartTime = startTime;
    m_bRunning = true;
    ShowFightInfo(true);
    gUICopyTimer.Show();
    // The rewards of the last run leave their slots; the item destroys each icon it made for them.
    for (int32_t j = 0; j < kRewardSlots; ++j)
        if (ItemSlot* slot = gItemSlotManager.GetSlot(FST_COPY_GAIN, j)) slot->ClearIcon();
}

void UICopyResult::OnCopyEnd() {
    m_bRunning = false;
    HideRunPanels();
}

// Also serves the timer's button. The run ends locally at once, without waiting for an answer to
// the message.
bool UICopyResult::OnCloseClicked() {
    if (pNet) pNet->SendMsg(MSG_C_D_WAR_COPY_LEAVE, 0, nullptr, 0);
    m_bRunning = false;
    HideRunPanels();
    return true;
}

void UICopyResult::ShowPrize(const CopyPrizeRecord& record) {
    m_prize = record;
    m_nStars = StarsOf(record.nScore);
    ShowStars("CopyResult/Star%d", m_nStars);
    const double taken = double(ui::GetServices().gameTime()) - double(m_fStartTime);
    // Converting a double outside the int32 range is undefined, so a time that is not finite, not
    // positive or too large is shown as 0:00.
    const int32_t seconds = std::isfinite(taken) && taken > 0 && taken < 2.0e9 ? int32_t(taken) : 0;
    SetWindowText("CopyResult/Txt3", FormatMinSec(seconds));
    SetWindowText("CopyResult/Txt4", std::to_string(record.nCount));
    SetWindowText("CopyResult/Txt5", std::to_string(record.nScore));
    Show();
    for (int32_t j = 0; j < kRewardSlots; ++j) {
        // The position in the record is also the slot index, so an entry that is skipped leaves a
        // gap instead of moving the later rewards forward.
        const int32_t id = record.wItems[j];
        if (!IsValidId(0, id)) continue;
        Item* item = ItemManager::FindItem(id, 4);
        ItemSlot* slot = gItemSlotManager.GetSlot(FST_COPY_GAIN, j);
        if (!item || !slot) continue;
        ItemIconBase* icon = CreateItemIcon(item, ItemIconStyle());
        if (!icon) continue;
        // Only an ItemIcon has a count text; other icon kinds go into the slot without one.
        if (auto* plain = dynamic_cast<ItemIcon*>(icon)) plain->SetCountText(1);
        slot->SetIcon(icon);
    }
    m_bRunning = false;
    HideRunPanels();
    // The 30 seconds are measured from here, the end of the method.
    m_nPrizeTick = s_pfnClock();
}

void UICopyResult::Update(float) {
    if (m_bRunning || !IsVisible()) return;
    // Signed 64-bit arithmetic lets the rest fall below zero once the time is over, where unsigned
    // would jump to a huge value. 12,500 ms after the prize 17,500 are left, which gives 0 minutes
    // and 17 seconds.
    const int64_t left = int64_t(m_nPrizeTick) + kCountdownMs - int64_t(s_pfnClock());
    // Under one full second the text is no longer rewritten and nothing else happens here: the
    // panel does not close itself.
    if (left / 1000 < 1) return;
    const std::string text = FormatText(GetErrorTextUtf8(3001117), {int(left / 60000), int((left / 1000) % 60)});
    SetWindowText("CopyResult/Timetxt", text);
}
