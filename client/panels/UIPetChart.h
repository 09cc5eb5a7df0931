// The pet chart "PetChart": the forms of the selected pet's type, its own form marked, any other form previewed with
// its description while the mouse rests on its label. Its form query serves the pet previews too.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <string>

namespace CEGUI {
class EventArgs;
}

class UIPetChart : public UIModule {
public:
    // The label states, kept as each label's user data.
    enum LabelState : intptr_t { kNoForm = 1, kOtherForm = 2, kOwnForm = 3 };
    static constexpr int32_t kLabels = 8;

    UIPetChart() : UIModule("PetChart") {}
    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    bool OnFormHovered(const CEGUI::EventArgs& args);
    bool OnFormLeft(const CEGUI::EventArgs& args);

    // The form row of the pet database: the number of forms of the type, the form's description and its texture.
    // Reads only a database some pet panel already opened; without a row the outputs keep what they held.
    static void QueryPetVari(int32_t type, int32_t form, int32_t& formTotal, std::string& describe,
                             std::string& texture);
    // The label of form n - 1 ("PetChart/Txt<n>", n = 1 to 8) and its state.
    static CEGUI::Window* Label(int32_t n);
    static LabelState StateOf(const CEGUI::Window* label);

    int32_t GetPetType() const { return m_nPetType; }

private:
    int32_t m_nPetType = 0;
};

extern UIPetChart gUIPetChart;
