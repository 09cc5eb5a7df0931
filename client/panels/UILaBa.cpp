/*
 * Runs a modal input line whose text goes to the chat under a channel of its own. Showing it takes
 * the focus and blocks the other windows until it is hidden; OnSend marks the box with the channel
 * and passes the text to the chat's submit.
 */
#include "panels/UILaBa.h"

#include "panels/PanelServices.h"
#include "panels/UIBag.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstdint>

UILaBa gUILaBa;

namespace {

constexpr int32_t kWindowType = 30;
const char* const kEdit = "LaBaWnd/Editbox";

} // namespace

bool UILaBa::OnCreate() {
    m_nItemSlot = -1;
    if (CEGUI::Window* send = ui::FindWindow("LaBaWnd/SendBtn"))
        ui::SubscribeEventIfAbsent(send, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSend(); }));
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    if (CEGUI::Window* picture = ui::FindWindow("LaBaWnd/LaBaImg"))
        ui::SetProperty(picture, "Image", "set:BaoJiLianJi image:laba");
    // The Enter key finds the line by this id.
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) edit->setID(kEditId);
    return true;
}

void UILaBa::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    if (CEGUI::Window* edit = ui::FindWindow(kEdit)) edit->activate();
    m_pRoot->setModalState(true);
}

void UILaBa::OnHide() {
    // Must undo the modal state set in OnShow, or the other windows would get no more input.
    m_pRoot->setModalState(false);
}

bool UILaBa::OnSend() {
    CEGUI::Window* edit = ui::FindWindow(kEdit);
    if (!edit) return false;
    const CEGUI::String text = edit->getText();
    if (text.empty()) return false;
    // The chat's submit reads the channel from the box unless the line names its own.
    edit->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(kChannel)));
    return gPanelServices.SubmitChatText(edit, text);
}

// The remembered slot is preferred while it still holds a usable item; otherwise, as with the
// initial -1, the bag is searched.
int32_t UILaBa::CheckLaBaItem() const {
    if (UIBag::UsableItemAtSlot(m_nItemSlot, 218, 317)) return m_nItemSlot;
    return UIBag::FindLaBaItemSlot();
}
