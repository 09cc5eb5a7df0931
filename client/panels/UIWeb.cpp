/*
 * Opens web pages from buttons listed in a database. OnCreate reads the button names and
 * subscribes one shared handler; a click looks its row up again by window name, fills the address
 * and picks a destination. For a page inside the game, OpenLinkOf stores the address and size and
 * then calls Show, which leads to OnShow opening the popup with m_strLink. While the panel is
 * visible, Update moves the popup along with it, and OnHide closes it.
 */
#include "panels/UIWeb.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "items/Workshop.h"
#include "panels/PanelServices.h"
#include "panels/WebPopup.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <cstdio>

UIWeb gUIWeb;

namespace {

// ReadRow takes the columns in exactly this order, so a change here needs the same change there.
// OpenLinkOf appends its where clause to this text.
const char* const kSelect = "select id, title, link, width, height, ui_btn_name, isInsideGame from weblink";
const char* const kActivityButton = "SM/ActiviryBtn";
const char* const kActivityWindow = "HD/Wnd";
const char* const kAccountEdit = "EDT/Login/DL/ZH";

// Open from the panel's creation until the program ends.
CDcDatabase& WebLinkDb() {
    static CDcDatabase database;
    return database;
}

struct LinkRow {
    std::string title;
    std::string link;
    int32_t width = 0;
    int32_t height = 0;
    std::string button;
    int32_t inside = 0;
};

void ReadRow(CDcStatement& statement, LinkRow& row) {
    // The id is read only to move on to the title column.
    statement.GetInt();
    row.title = statement.GetText();
    row.link = statement.GetText();
    row.width = statement.GetInt();
    row.height = statement.GetInt();
    row.button = statement.GetText();
    row.inside = statement.GetInt();
}

// The account is whatever the login edit box holds at the moment of the click; a missing box or a
// failed conversion gives an empty string.
std::string AccountCodePage() {
    CEGUI::Window* edit = ui::FindWindow(kAccountEdit);
    if (!edit) return "";
    const CEGUI::String text = edit->getText();
    int produced = 0;
    const char* converted = Utf8ToCodePage(text.c_str(), -1, &produced);
    return converted ? std::string(converted) : std::string();
}

} // namespace

std::string UIWeb::PercentEncode(const std::string& bytes) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: as a signed char, a GBK byte such as 0xC4 would be negative and c
    // >> 4 would index outside kHex. Here it becomes "%C4".
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// For "a={1}&s={2}", account "x y" and value 7, the result is "a=x%20y&s=7". A link without
// placeholders comes back unchanged.
std::string UIWeb::Substitute(const std::string& link, const std::string& accountCodePage, int32_t value) {
    std::string out = link;
    const size_t first = out.find("{1}");
    if (first != std::string::npos) out.replace(first, 3, PercentEncode(accountCodePage));
    const std::string number = std::to_string(value);
    // Searched after the account is in: an encoded account holds no braces.
    for (size_t at = out.find("{2}"); at != std::string::npos; at = out.find("{2}", at + number.size()))
        out.replace(at, 3, number);
    return out;
}

bool UIWeb::IsWebAddress(const std::string& link) {
    return boost::algorithm::istarts_with(link, "http://") || boost::algorithm::istarts_with(link, "https://");
}

bool UIWeb::OnCreate() {
    m_pRoot->setAlwaysOnTop(true);
    m_pRoot->setDragDropTarget(false);
    m_pPopup = &gWebPopup;
    CDcDatabase& database = WebLinkDb();
    // A database that fails to open or to prepare costs only the link buttons; the panel itself is
    // still created.
    if (!database.IsOpen() && !database.Open("./media/weblink.dc", DC_OPEN_READONLY, true)) {
        DebugPrint2("UIWeb: weblink.dc does not open; no link buttons\n");
        return true;
    }
    CDcStatement statement;
    if (!database.Prepare(kSelect, statement)) {
        DebugPrint2("UIWeb: %s\n", database.ErrorMessage());
        return true;
    }
    while (statement.Step()) {
        LinkRow row;
        ReadRow(statement, row);
        // Only the button name matters here. Rows naming a window that does not exist are passed
        // over, and the rest of the row is read again on each click.
        if (CEGUI::Window* button = ui::FindWindow(ui::Utf8String(row.button.c_str())))
            ui::SubscribeEventIfAbsent(button, CEGUI::PushButton::EventClicked,
                                       CEGUI::Event::Subscriber(&UIWeb::OnLinkButtonClicked, this));
    }
    return true;
}

bool UIWeb::OnLinkButtonClicked(const CEGUI::EventArgs& args) {
    const auto& windowArgs = static_cast<const CEGUI::WindowEventArgs&>(args);
    if (windowArgs.window) OpenLinkOf(windowArgs.window->getName());
    return true;
}

void UIWeb::OpenLinkOf(const CEGUI::String& buttonName) {
    CDcStatement statement;
    if (!WebLinkDb().Prepare((std::string(kSelect) + " where ui_btn_name=?1").c_str(), statement)) return;
    // The name is bound as a parameter, so quotes in it cannot change the query.
    statement.BindText(1, buttonName.c_str());
    if (!statement.Step()) return;
    LinkRow row;
    ReadRow(statement, row);
    if (row.link.empty()) {
        gPanelServices.ShowServerTip(kEmptyLinkTip);
        return;
    }
    const std::string link = Substitute(row.link, AccountCodePage(), gPanelServices.GetServerValue());
    // Tested before the address check, so this button's link need not be a web address, though an
    // empty one has already ended in the tip. Without a calendar panel nothing opens.
    if (row.inside && row.button == kActivityButton) {
        // The activity button opens the calendar instead of its page.
        if (UIModule* calendar = FindModuleByRoot(kActivityWindow)) calendar->Show();
        return;
    }
    if (!IsWebAddress(link)) {
        DebugPrint2("UIWeb: %s names no web page; nothing opened\n", row.button.c_str());
        return;
    }
    if (!row.inside) {
        OpenOutside(link);
        return;
    }
    // The link and the size must be set before Show: OnShow centres the panel by its size, derives
    // the popup's rectangle from it and opens m_strLink.
    m_strLink = link;
    if (auto* frame = dynamic_cast<CEGUI::FrameWindow*>(m_pRoot)) {
        const CEGUI::String title = ui::Utf8String(row.title.c_str());
        if (frame->getText() != title) frame->setText(title);
    }
    SetSize(row.height, row.width);
    Show();
}

// Height comes first in the parameters, while CEGUI's USize takes width first.
void UIWeb::SetSize(int32_t height, int32_t width) {
    if (!m_pRoot) return;
    m_pRoot->setSize(CEGUI::USize(CEGUI::UDim(0, float(width)), CEGUI::UDim(0, float(height))));
}

// Works in whole pixels, cutting off fractions: an inner area starting at 40.6 gives a top of 50.
// Returns false, leaving rect untouched, when the root is not a frame window.
bool UIWeb::PopupRect(RECT& rect) const {
    auto* frame = dynamic_cast<CEGUI::FrameWindow*>(m_pRoot);
    if (!frame) return false;
    const CEGUI::Rectf inner = frame->getUnclippedInnerRect().get();
    rect.left = LONG(inner.left());
    rect.top = LONG(inner.top() + 10.0f);
    rect.right = LONG(inner.right());
    rect.bottom = LONG(inner.bottom());
    return true;
}

void UIWeb::OnShow() {
    CenterWindow(m_pRoot);
    m_pRoot->setModalState(true);
    RECT rect{};
    if (!m_pPopup || !PopupRect(rect)) return;
    HWND window = pGameCtrl ? pGameCtrl->GetWindow() : nullptr;
    m_pPopup->Open(window, rect, m_strLink);
    m_pPopup->Place(window, pGameCtrl && pGameCtrl->IsFullScreen());
}

void UIWeb::Update(float) {
    if (!m_pPopup || !IsVisible()) return;
    HWND window = pGameCtrl ? pGameCtrl->GetWindow() : nullptr;
    // A minimised window has no useful screen position, so the popup stays where it was until the
    // window is restored.
    if (window && IsIconic(window)) return;
    RECT rect{};
    if (!PopupRect(rect)) return;
    // Place works from the rectangle the popup has stored, so the new one has to be handed over
    // first.
    m_pPopup->SetRect(rect);
    m_pPopup->Place(window, pGameCtrl && pGameCtrl->IsFullScreen());
}

void UIWeb::OnHide() {
    if (m_pPopup) m_pPopup->Close();
    if (m_pRoot) m_pRoot->setModalState(false);
}

void UIWeb::OpenOutside(const std::string& link) {
    // Checks the address again because this method is public and can be called without going
    // through OpenLinkOf.
    if (pGameCtrl && IsWebAddress(link)) pGameCtrl->RequestOpenLink(link);
}
