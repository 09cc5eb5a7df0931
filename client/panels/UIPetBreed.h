// The breeding dialog "PetBreed": opened by a breeding item, it sends the breeding, counts down the server's time
// (also in the small "BreedTimer") and tells the outcome on the notice board with texts of the petbreed table.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <string>

namespace SDK {
struct SnapArgument;
}

class UIPetBreed : public UIModule {
public:
    static constexpr uint32_t kFosterMsg = 0x14001f;

    UIPetBreed();
    bool OnCreate() override;
    void OnReset() override;
    void OnShow() override;
    void Update(float elapsed) override;

    // The breeding item's slot number; a different item while breeding closes the dialog (text 3000561).
    void SetBreedItem(int32_t slot);
    // The start button: breeding begins; the request goes only with a breeding item.
    bool OnOkClicked();
    // A positive reply: the countdown of that many seconds, a start text (rows 1..7) and the talking keeper.
    void StartBreedTimer(int32_t seconds);
    // The reply 0 (success, rows 8 or 9) or -10 (failure, row 10): the dialog closes.
    void OnFosterResult(bool success);
    void Preview(SDK::SnapArgument& argument, const char* animation);
    void PlayAnimation(const char* name);
    // The Describe text (GBK) of a petbreed row; false when the row or the database is missing.
    static bool QueryDescribe(int32_t rowId, std::string& text);
    static void ShowDescribe(int32_t rowId);

    int32_t m_nModel = 10;
    int32_t m_nTimerLength = 0;
    uint32_t m_dwTimerStart = 0;
    int32_t m_nBreedItem = 0;
    bool m_bBreeding = false;
    // Set when a countdown starts, cleared once its end was told; a reset keeps it.
    static bool s_bCountdownPending;

private:
    SDK::SnapArgument* m_pSnap = nullptr;
    bool m_bPreviewed = false;
};

extern UIPetBreed gUIPetBreed;
