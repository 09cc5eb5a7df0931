/*
 * Marks the forms of the selected pet's type on the chart's labels and previews the form under the
 * mouse. OnCreate gives each label its handlers and an ID, OnShow works out type and form and
 * colours the labels, and the hover handler turns the ID back into a form to query and draw. A
 * label's state lives in its user data, and both mouse handlers ignore labels in state kNoForm.
 * OnHide puts all labels back to that state for the next pet.
 */
#include "panels/UIPetChart.h"

#include "panels/PetDb.h"
#include "panels/UIPet2.h"

#include "core/DcDatabase.h"
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "items/Item.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>

UIPetChart gUIPetChart;

namespace {

const char* const kBlack = "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000";
const char* const kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
const char* const kRed = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";

SDK::SnapArgument gChartSnap;

// Colour and state are written together, so what the player sees agrees with what StateOf tells
// the mouse handlers.
void SetLabel(CEGUI::Window* label, UIPetChart::LabelState state) {
    if (!label) return;
    label->setProperty("TextColours", state == UIPetChart::kOwnForm     ? kRed
                                      : state == UIPetChart::kOtherForm ? kWhite
                                                                        : kBlack);
    label->setUserData(reinterpret_cast<void*>(intptr_t(state)));
}

} // namespace

void UIPetChart::QueryPetVari(int32_t type, int32_t form, int32_t& formTotal, std::string& describe,
                              std::string& texture) {
    CDcDatabase& database = PetDb();
    if (!database.IsOpen()) return;
    CDcStatement statement;
    if (!database.Prepare("select FormTotal, Describe, change_texure from petvari where Type = ?1 and Form = ?2",
                          statement) ||
        !statement.BindInt(1, type) || !statement.BindInt(2, form) || !statement.Step())
        return;
    // The getters name no column, so these calls must keep the order of the select list.
    formTotal = statement.GetInt();
    describe = statement.GetText();
    texture = statement.GetText();
}

CEGUI::Window* UIPetChart::Label(int32_t n) {
    // The prefix has 12 characters and an int at most 11, so 24 bytes hold any n with the
    // terminator.
    char name[24];
    std::snprintf(name, sizeof name, "PetChart/Txt%d", int(n));
    return ui::FindWindow(name);
}

UIPetChart::LabelState UIPetChart::StateOf(const CEGUI::Window* label) {
    // A null label counts as kNoForm, which lets callers use this one test before touching the
    // label.
    return label ? LabelState(reinterpret_cast<intptr_t>(label->getUserData())) : kNoForm;
}

bool UIPetChart::OnCreate() {
    for (int32_t n = 1; n <= kLabels; ++n) {
        CEGUI::Window* label = Label(n);
        if (!label) continue;
        ui::SubscribeEventIfAbsent(label, CEGUI::Window::EventMouseMove,
                                   CEGUI::Event::Subscriber(&UIPetChart::OnFormHovered, this));
        ui::SubscribeEventIfAbsent(label, CEGUI::Window::EventMouseLeavesArea,
                                   CEGUI::Event::Subscriber(&UIPetChart::OnFormLeft, this));
        SetLabel(label, kNoForm);
        // Label 1 gets ID 100 and label 8 gets 107; OnFormHovered subtracts 100 to get the form,
        // counted from 0.
        label->setID(CEGUI::uint(99 + n));
    }
    return true;
}

void UIPetChart::OnShow() {
    const PetRecord* record = UIPet2::GetSelectedPetRecord();
    if (!record) return;
    // The base id holds both numbers: 28203 leaves 203, which is type 3 and form 2.
    const int32_t family = record->baseId - 28000;
    m_nPetType = family % 100;
    const int32_t form = family / 100;
    // Stays 0 when the query finds no row, and then no label is marked.
    int32_t forms = 0;
    std::string describe, texture;
    QueryPetVari(m_nPetType, form, forms, describe, texture);
    // With 3 forms and own form 2, labels 1 and 2 turn white, label 3 red, and 4 to 8 keep
    // kNoForm.
    for (int32_t i = 0; i < forms && i < kLabels; ++i)
        SetLabel(Label(i + 1), i == form ? kOwnForm : kOtherForm);
}

void UIPetChart::OnHide() {
    // OnShow writes only as many labels as the type has forms, so leftovers of a pet with more
    // forms have to be cleared here.
    for (int32_t n = 1; n <= kLabels; ++n)
        SetLabel(Label(n), kNoForm);
    if (CEGUI::Window* image = ui::FindWindow("PetChart/Image")) image->setProperty("Image", "");
}

bool UIPetChart::OnFormHovered(const CEGUI::EventArgs& args) {
    CEGUI::Window* label = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (StateOf(label) == kNoForm) return false;
    const CEGUI::Rectf inner = label->getInnerRectClipper();
    const CEGUI::Vector2f anchor(inner.left() + 40, inner.top());
    int32_t forms = 0;
    std::string describe, texture;
    // Without a row both strings stay empty; the form count is fetched only because the query
    // returns it.
    QueryPetVari(m_nPetType, int32_t(label->getID()) - 100, forms, describe, texture);
    if (const PetRecord* record = UIPet2::GetSelectedPetRecord())
        UIPet2::PreviewPet(record, gChartSnap, "PetChartImg", "set:PetChartImg image:PetChartImg", "PetChart/Image",
                           texture);
    if (SetTooltipText(ui::CodePageString(describe.c_str()))) ShowTooltipAt(ui::FindWindow("Root"), anchor, false);
    return true;
}

bool UIPetChart::OnFormLeft(const CEGUI::EventArgs& args) {
    CEGUI::Window* label = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (StateOf(label) == kNoForm) return false;
    // The engine is tested before the scene manager is used, as the interface can outlive or lack
    // it.
    if (!gChartSnap.textureName.empty() && SDK::IEngineInterface::Exists())
        SDK::ISceneManager::GetInstance()->ReleaseSnap(&gChartSnap);
    HideTooltips();
    return true;
}
