/*
 * Fills the four rows of the damage meter, each a name text and a bar whose relative width is that
 * member's share of the monster's damage total. SetText does the work for one monster and looks
 * its windows up by name, so nothing is cached between calls; ClearBars empties the rows on
 * creation and on hiding.
 */
#include "gameui/UIFightInfo.h"

#include "gameui/Squad.h"
#include "panels/UICopyResult.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"

#include <CEGUI/CEGUI.h>

#include <string>

UIFightInfo gUIFightInfo;

namespace {

constexpr int32_t kBars = 4;

CEGUI::Window* Bar(const char* prefix, int32_t n) {
    return ui::FindWindow(prefix + std::to_string(n));
}

void SetBarWidth(int32_t n, float fraction) {
    if (CEGUI::Window* bar = Bar("ScoBarImage", n)) bar->setWidth(CEGUI::UDim(fraction, 0));
}

} // namespace

bool UIFightInfo::OnCreate() {
    ClearBars();
    return true;
}

void UIFightInfo::OnShow() {
    SetTitlebarHeight(m_pRoot, 20);
}

void UIFightInfo::ClearBars() {
    for (int32_t n = 1; n <= kBars; ++n) {
        SetBarWidth(n, 0);
        if (CEGUI::Window* text = Bar("ScoBarText", n)) SetTextIfChanged("", text);
    }
}

// Ignores a monster that is not the local player's present target, and does nothing while no
// dungeon runs or when the member count is 1.
void UIFightInfo::SetText(CBaseObject* monster) {
    auto* npc = dynamic_cast<CNpc*>(monster);
    if (!npc || !gUICopyResult.IsRunning() || MsgSquad::GetMemberCount() == 1 || !pObjectMgr) return;
    const std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    if (!me || me->GetAttackObject().lock().get() != monster) return;
    const int32_t total = npc->SumDamageFrom(2);
    if (total < 1) return;
    for (int32_t slot = 0; slot < kBars; ++slot) {
        const int32_t n = slot + 1;
        CEGUI::String name;
        MsgSquad::GetMemberName(slot, name);
        // A slot without a member record stands for the local player.
        const int32_t id = MsgSquad::GetMemberRecord(slot) ? MsgSquad::GetMemberId(slot) : MsgSquad::GetMyId();
        if (id == 0) continue;
        if (CEGUI::Window* text = Bar("ScoBarText", n)) SetTextIfChanged(name, text);
        if (name.empty()) {
            SetBarWidth(n, 0);
            return;
        }
        // A count of 30 in a total of 120 gives a width of 0.25.
        SetBarWidth(n, float(npc->GetFightCountOf(id)) / float(total));
    }
}
