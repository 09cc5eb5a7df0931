#include "panels/UIPetName.h"

#include "panels/UIPet2.h"

#include "core/Utility.h"
#include "items/Item.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <string>

UIPetName gUIPetName;

namespace {
constexpr size_t kMostBytes = 17; // 16 GBK bytes and the terminator
constexpr int32_t kTipBanned = 3000348;
constexpr int32_t kTipLength = 3000924;
} // namespace

bool UIPetName::OnCreate() {
    if (CEGUI::Window* ok = ui::FindWindow("PetName/Btn"))
        ui::SubscribeEventIfAbsent(ok, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    return true;
}

bool UIPetName::OnOkClicked() {
    const PetRecord* record = UIPet2::GetSelectedPetRecord();
    CEGUI::Window* box = ui::FindWindow("PetName/Text");
    if (!record || !box) return false;
    // The banned words are kept in the game code page, and so is the name on the wire. The word check holds for an
    // empty text, so the empty name is told as a length fault first.
    const std::string name = ui::ToCodePage(box->getText());
    if (name.empty()) {
        slotservices::ShowTip(kTipLength);
        return false;
    }
    if (pUtl && pUtl->ContainsBannedWord(name)) {
        slotservices::ShowTip(kTipBanned);
        return false;
    }
    const size_t length = name.size() + 1;
    if (length > kMostBytes) {
        slotservices::ShowTip(kTipLength);
        return false;
    }
    if (pNet) pNet->SendMsg(kRenameMsg, record->instanceId, name.c_str(), int32_t(length));
    box->setText("");
    Hide();
    return true;
}
