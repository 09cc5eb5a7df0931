/*
 * Keeps a bounded history of chat lines for each channel bit and shows one channel's lines in a
 * list box. AddLine stores a line and, if the panel is open on that channel, also appends it to
 * the list; choosing a channel or opening the panel rebuilds the list from the history. The button
 * table ties a button window to its channel bit and text colour, and the same bit serves as the
 * button's window ID.
 */
#include "panels/UIQueryChat.h"

#include "panels/PanelServices.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <ctime>

UIQueryChat gUIQueryChat;

namespace {

struct ChannelButton {
    const char* window;
    int32_t bit;
    uint32_t colour;
};

// In the order the buttons are subscribed.
const ChannelButton kButtons[] = {
    {"QueryChat/SystemBtn", 32, 0xFFFF9018}, {"QueryChat/PersonBtn", 4, 0xFFFF69FF},
    {"QueryChat/CurentBtn", 1, 0xFFFFFFFF},  {"QueryChat/SquadBtn", 16, 0xFF00DEFF},
    {"QueryChat/UnionBtn", 8, 0xFF37FA3E},   {"QueryChat/WorldBtn", 2, 0xFFFFF7C9},
    {"QueryChat/InfoBtn", 512, 0xFFFFFFFF},  {"QueryChat/LabaBtn", 256, 0xFFFFEA00},
};

const char* const kButtonRoot = "QueryChat/BtnRoot";
const char* const kList = "QueryChat/List";

const ChannelButton* ButtonOf(int32_t channel) {
    for (const ChannelButton& button : kButtons)
        if (button.bit == channel) return &button;
    return nullptr;
}

// A channel without a button in the table, such as 64, gets a null colour. No row is added when
// the service returns no item.
void AddRow(CEGUI::Listbox* list, int32_t channel, const CEGUI::String& line) {
    const ChannelButton* button = ButtonOf(channel);
    const CEGUI::ColourRect colour(CEGUI::Colour(button ? button->colour : 0xFFFFFFFF));
    if (CEGUI::ListboxItem* item =
            gPanelServices.NewChatListItem(line, unsigned(list->getItemCount()), button ? &colour : nullptr))
        list->addItem(item);
}

} // namespace

CEGUI::String UIQueryChat::TimeStamp(int hour, int minute, int second) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%d:%d:%d]", hour, minute, second);
    return stamp;
}

bool UIQueryChat::OnCreate() {
    for (const ChannelButton& button : kButtons) {
        CEGUI::Window* window = ui::FindWindow(button.window);
        if (!window) continue;
        const int32_t bit = button.bit;
        ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this, bit](const CEGUI::EventArgs&) {
                                       SelectChannel(bit);
                                       return true;
                                   }));
        window->setID(CEGUI::uint(bit));
    }
    // Creates empty histories for the ten bits from 1 to 512, including 64 and 128, which have no
    // button.
    for (int32_t bit = 1; bit <= 512; bit <<= 1)
        m_mapLines[bit];
    return true;
}

void UIQueryChat::OnReset() {
    for (auto& [bit, lines] : m_mapLines)
        lines.clear();
    for (const ChannelButton& button : kButtons)
        if (CEGUI::Window* window = GetChannelButton(button.bit)) window->setEnabled(true);
    m_nCurrentChannel = 0;
    if (auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(kList))) list->resetList();
}

CEGUI::Window* UIQueryChat::GetChannelButton(int32_t channel) const {
    CEGUI::Window* root = ui::FindWindow(kButtonRoot);
    // CEGUI's getChild throws for an ID that is not there, so isChild has to be asked first.
    return root && root->isChild(CEGUI::uint(channel)) ? root->getChild(CEGUI::uint(channel)) : nullptr;
}

void UIQueryChat::Refresh() {
    for (const ChannelButton& button : kButtons)
        if (CEGUI::Window* window = GetChannelButton(button.bit)) window->setEnabled(button.bit != m_nCurrentChannel);
    Redraw();
}

void UIQueryChat::Redraw() {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(kList));
    if (!list) return;
    list->resetList();
    // A lookup with find creates no entry. Channel 0, the state after a reset, normally has no
    // history, so the list just stays empty.
    auto found = m_mapLines.find(m_nCurrentChannel);
    if (found == m_mapLines.end()) return;
    for (const CEGUI::String& line : found->second)
        AddRow(list, m_nCurrentChannel, line);
}

void UIQueryChat::AddLine(int32_t channel, const CEGUI::String& line) {
    auto& lines = m_mapLines[channel];
    if (lines.size() >= kMaxLines) lines.pop_front();
    CEGUI::String stored = line;
    // The time is put into the stored line, so a later redraw shows when the line arrived and not
    // when it was drawn.
    if (channel == 32) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        stored = TimeStamp(local.tm_hour, local.tm_min, local.tm_sec) + line;
    }
    lines.push_back(stored);
    // A line for a hidden panel or another channel is only stored; OnShow or SelectChannel redraws
    // from the history.
    if (!IsVisible() || channel != m_nCurrentChannel) return;
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(kList));
    if (!list) return;
    // Counted before the new row is added: a list that already had 101 rows loses its top one,
    // just as the history dropped its oldest line.
    const size_t before = list->getItemCount();
    AddRow(list, channel, stored);
    if (before >= kMaxLines) list->removeItem(list->getListboxItemFromIndex(0));
}
