// The skill-forget dialog "DLG/PetFS": the summoned pet's skills (the fixed ones left out) and the one to forget.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIPetFS : public UIModule {
public:
    static constexpr uint32_t kForgetMsg = 0x160044;

    UIPetFS() : UIModule("DLG/PetFS") {}
    bool OnCreate() override;
    void OnShow() override;
    void OnHide() override;

    // Lists the skills of pet row r (ids 71000..71028 are never forgotten) and shows the dialog.
    void OnOpenForget(int32_t row);
    // Sends the chosen skill's position among the pet's four; false when nothing was sent.
    bool OnOkClicked();

    // The kind-10 slot index of the skill being forgotten, read by the forget reply.
    int32_t m_nForgetSlot = 0;
    // The pet the dialog was opened for (the summoned pet at its showing), 0 while hidden.
    int32_t m_nShownPetId = 0;
};

extern UIPetFS gUIPetFS;
