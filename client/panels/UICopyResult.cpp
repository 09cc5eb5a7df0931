#include "panels/UICopyResult.h"

#include "items/SlotServices.h"

#include "core/DebugLog.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <string>

UICopyResult gUICopyResult;

void UICopyResult::AddGainIcon(CEGUI::Window* window, int32_t index) {
    CEGUI::Window* gain = ui::FindWindow("CopyResult/Gain");
    if (!window || !gain) return;
    gain->addChild(window);
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 75.0f + 76.0f * index), CEGUI::UDim(0, 12)));
}

void slotservices::AddCopyGainIcon(CEGUI::Window* window, int32_t index) {
    UICopyResult::AddGainIcon(window, index);
}

int32_t UICopyResult::StarsOf(int32_t score) {
    if (score < 40) return 1;
    if (score < 60) return 2;
    if (score < 80) return 3;
    if (score < 100) return 4;
    return 5;
}

void UICopyResult::ShowPrize(const CopyPrizeRecord& record) {
    m_prize = record;
    m_nStars = StarsOf(record.nScore);
    m_bRunning = false;
    if (CEGUI::Window* text = ui::FindWindow("CopyResult/Txt4")) text->setText(std::to_string(record.nCount));
    if (CEGUI::Window* text = ui::FindWindow("CopyResult/Txt5")) text->setText(std::to_string(record.nScore));
    DebugPrint("dungeon prize: count %d, score %d, %d stars, items %d %d %d %d\n", int(record.nCount),
               int(record.nScore), int(m_nStars), int(record.wItems[0]), int(record.wItems[1]), int(record.wItems[2]),
               int(record.wItems[3]));
    Show();
}

void UICopyResult::OnCopyStart(int32_t value) {
    m_nStart = value;
    m_bRunning = true;
    DebugPrint("dungeon started at %d\n", int(value));
}

void UICopyResult::OnCopyEnd() {
    m_bRunning = false;
    DebugPrint("dungeon time is up\n");
}
