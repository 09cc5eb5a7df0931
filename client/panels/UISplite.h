// The quantity dialog "QUA/": a number for splitting a bag stack, or for any panel that asks for a count through a
// callback; it also completes a split or a merge on the client when the server confirms it.
#pragma once

#include "ui/UIModule.h"

#include "core/GameDefs.h"

#include <cstdint>

class ItemIconBase;

class UISplite : public UIModule {
public:
    using CountCallback = void (*)(int32_t count, uint32_t context);

    UISplite() : UIModule("QUA/") {}

    bool OnCreate() override;
    void OnHide() override;
    // Shows the dialog with the number 1, modal.
    virtual bool ShowWithOne();
    // Shift-click on a stack: the dialog for the icon's slot.
    virtual void OpenForSlot(ItemIconBase* icon);

    // Mode 0: at most two digits, mode 1: at most seven; other modes change nothing.
    void SetValidation(int32_t mode);
    // A number without a stack: the callback gets it with its context when OK is clicked.
    void SetCountCallback(CountCallback callback, uint32_t context) {
        m_pfnCountCallback = callback;
        m_nCallbackContext = context;
    }
    // The drag-and-drop merge's request (slot numbers and count), kept until its reply.
    void SetMergeRequest(int32_t source, int32_t target, int32_t count);

    bool OnOkClicked();
    // 0x140003 and 0x14000d: the latest request of each kind completed on the client; nothing on failure.
    static void OnItemSplit(bool success);
    static void OnItemMerge(bool success);

private:
    struct Request {
        int32_t source = -1;
        int32_t target = -1;
        int32_t count = 0;
    };
    bool m_bHasSource = false;
    SlotPos m_SourcePos{};
    Request m_SplitRequest;
    Request m_MergeRequest;
    CountCallback m_pfnCountCallback = nullptr;
    uint32_t m_nCallbackContext = 0;
};

extern UISplite gUISplite;
