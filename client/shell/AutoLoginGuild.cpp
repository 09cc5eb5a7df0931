// The test driver's guild, shop and title steps (SUNHOLLOW_AUTOLOGIN_GUILD=title): it accepts the guild invitation
// by clicking the dialog's OK button, logs the goods of an open NPC shop, buys the first article and sells the first
// bag item as the shop's drag and drop does, closes the shop, then wears the title through the adventure window's
// button. It logs the texts over the heads of the local player and the village's two players as they change.
#include "gameui/Adventure.h"
#include "shell/AutoLogin.h"
#include "shell/DriverSteps.h"
#include "gameui/NpcShop.h"
#include "handlers/MsgUnion.h"

#include "core/DebugLog.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <string>

namespace {

// Seconds g.wait has to reach before a step acts. Spotting the invitation, each shop step and
// asking for the title set g.wait back to 0, so each of these holds back what follows.
constexpr float kPause = 1.5f;
// Id 0 stands for the local player, which PlayerOf takes from GetMe; the other ids are looked up
// as objects.
constexpr int32_t kWatched[] = {0, 5001, 5002};

// Kept between frames in one static instance. The single wait timer is shared by the invitation,
// shop and title steps, so a step that resets it delays the other two as well.
struct GuildDriver {
    bool checked = false;
    int32_t title = 0;
    float wait = 0.0f;
    bool invitationSeen = false;
    bool accepted = false;
    // The next shop action: 0 lists the goods, 1 buys, 2 sells, 3 closes, and 4 means the shop is
    // finished for good.
    int shopStep = 0;
    bool titleAsked = false;
    bool titleWorn = false;
    float headWait = 0.0f;
    std::string heads;
};

// Null when there is no object manager, the object is not present or it is not a CPlayer. The raw
// pointer owns nothing, so callers use it within the frame and do not store it.
CPlayer* PlayerOf(int32_t id) {
    if (!pObjectMgr) return nullptr;
    if (id == 0) return dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get());
    const ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    return dynamic_cast<CPlayer*>(found.lock().get());
}

// A hidden or absent part reads as empty text, so hiding a title shows up in the log as a change
// to ''.
std::string PartText(const CPlayer& player, int32_t part) {
    CEGUI::Window* window = player.GetPartWindowHandle(part);
    return window && window->isVisible() ? window->getText().c_str() : "";
}

void LogHeads(GuildDriver& g) {
    std::string heads;
    for (int32_t id : kWatched) {
        const CPlayer* player = PlayerOf(id);
        if (!player) continue;
        // The player's own id is printed, so the local player appears under its real id and not as
        // 0.
        heads += "autologin: head of " + std::to_string(player->GetID()) + " title '" + PartText(*player, 0) +
                 "' guild '" + PartText(*player, 2) + "'\n";
    }
    // The whole report is compared with the last one printed, so a change on one head logs the
    // lines of all the players found.
    if (heads == g.heads) return;
    g.heads = heads;
    DebugPrint("%s", heads.c_str());
}

// True claims the frame and keeps the shop and title steps from running; false lets them go on.
bool InvitationStep(GuildDriver& g) {
    if (g.accepted || MsgUnion::GetPendingInviter() == 0 || !gpGUI || gpGUI->GetDialogs().empty()) return false;
    CEGUI::Window* dialog = gpGUI->GetDialogs().back();
    if (!dialog->isEffectiveVisible()) return false;
    // The first sight of the dialog restarts the timer, so it stays on screen for a full pause
    // before OK is clicked.
    if (!g.invitationSeen) {
        g.invitationSeen = true;
        g.wait = 0.0f;
        DebugPrint("autologin: guild invitation from %d shown\n", int(MsgUnion::GetPendingInviter()));
        return true;
    }
    if (g.wait < kPause) return true;
    // A click that finds no shown button leaves accepted false with the timer still past the
    // pause, so the next frame tries again.
    g.accepted = DriverClickWindow((dialog->getName() + "/QD").c_str());
    return true;
}

bool ShopStep(GuildDriver& g) {
    CEGUI::Window* shop = ui::FindWindow("DEL/WND");
    // Once begun, the shop sequence keeps the title step waiting, even during a pause or while the
    // shop is hidden: shopStep 0 returns false here, 1 to 3 return true, 4 returns false.
    if (g.shopStep > 3 || !shop || !shop->isVisible() || g.wait < kPause) return g.shopStep > 0 && g.shopStep <= 3;
    g.wait = 0.0f;
    // The window's user data carries the shop id itself, stored as a pointer-sized integer, and
    // must not be dereferenced.
    const int32_t shopId = int32_t(reinterpret_cast<intptr_t>(shop->getUserData()));
    const auto& entries = GetNpcShopGoodsEntries();
    // The counter moves on before the case runs, so a step that finds nothing to buy or sell is
    // not repeated.
    switch (g.shopStep++) {
    case 0:
        for (const auto& [key, entry] : entries) {
            if (!entry.item || !entry.slot) continue;
            const CEGUI::Rectf area = entry.slot->GetWindow()->getUnclippedOuterRect().get();
            DebugPrint("autologin: shop %d goods %d price %d at %.0f %.0f\n", int(shopId), int(entry.item->GetId()),
                       int(GetNpcShopGoodsPrice(entry.item->GetId())), double(area.left()), double(area.top()));
        }
        break;
    case 1:
        if (!entries.empty() && entries.begin()->second.item) {
            BuyFromNpcShop(entries.begin()->second.item, 1);
            DebugPrint("autologin: bought %d\n", int(entries.begin()->second.item->GetId()));
        }
        break;
    case 2:
        for (int32_t index = 0; index < ItemSlotManager::KindSize(FST_BAG); ++index) {
            ItemSlot* slot = gItemSlotManager.GetSlot(FST_BAG, index);
            if (!slot || !slot->GetItem()) continue;
            SellToNpcShop(slot);
            DebugPrint("autologin: sold bag slot %d item %d\n", int(index), int(slot->GetItem()->GetId()));
            // Leaving at the first filled slot limits the sale to one bag item.
            return true;
        }
        DebugPrint("autologin: no bag item to sell\n");
        break;
    default:
        DriverClickWindow("DEL/WND/Close");
        DebugPrint("autologin: shop closed\n");
        break;
    }
    return true;
}

void TitleStep(GuildDriver& g) {
    if (g.titleWorn || gUIAdvent.Owned().empty() || g.wait < kPause) return;
    // Checked before titleAsked, because this is also how an earlier request is seen to have
    // worked. A title that is already worn ends the step without a click.
    if (gUIAdvent.m_nCurrentTitle == g.title) {
        g.titleWorn = true;
        gUIAdvent.Hide();
        DebugPrint("autologin: title %d worn\n", int(g.title));
        return;
    }
    if (g.titleAsked) return;
    g.wait = 0.0f;
    gUIAdvent.OpenTitles();
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("Adventure/TitleList"));
    for (size_t i = 0; list && i < list->getItemCount(); ++i) {
        // Rows carry the title id as their item id. Without a matching row titleAsked stays false,
        // and the list is opened and searched again after another pause.
        if (int32_t(list->getListboxItemFromIndex(i)->getID()) != g.title) continue;
        list->clearAllSelections();
        list->setItemSelectState(i, true);
        g.titleAsked = DriverClickWindow("Adventure/TitleBtn");
        DebugPrint("autologin: wearing title %d\n", int(g.title));
    }
}

} // namespace

void RunGuildDriver(float seconds) {
    static GuildDriver g;
    if (!g.checked) {
        g.checked = true;
        const char* title = DriverSetting("SUNHOLLOW_AUTOLOGIN_GUILD");
        // Text that is not a number gives 0, which turns the driver off just like a missing
        // setting.
        g.title = title ? std::atoi(title) : 0;
    }
    if (g.title <= 0) return;
    g.wait += seconds;
    // Runs apart from g.wait, so the heads are logged during pauses too; it starts at 0 and fires
    // on the first frame.
    if ((g.headWait -= seconds) <= 0.0f) {
        g.headWait = 0.5f;
        LogHeads(g);
    }
    // The order sets the priority: an invitation goes before the shop, and the title waits until
    // neither claims the frame.
    if (InvitationStep(g) || ShopStep(g)) return;
    if (g.accepted) TitleStep(g);
}
