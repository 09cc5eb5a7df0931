// Receivers of server messages that live in the interface layers above the network core (chat, panels, the game
// interface, the controller, the scene control). The layer that owns a receiver sets its entry when it starts; the
// dispatcher calls an entry only when it is set, so a message whose receiver is not up is dropped after its log line
// and its unlock. The message handlers of the handler families are called directly, not through this table.
#pragma once

#include <cstdint>

struct DispatchTargets {
    // Controller and scene control. (The side chat mode itself is set through CGameControl::SetSideChatMode.)
    bool (*IsFullScreen)() = nullptr;
    void (*SetSceneSwitching)(bool switching) = nullptr;
    // Items: swap the icons of the two slots of the last move request back.
    void (*SwapPendingSlots)() = nullptr;

    // Chat and the game interface.
    void (*ChatAddLine)(int32_t kind, int32_t id, const char* name, const char* text, int32_t flags) = nullptr;
    void (*ChatSetChatTargetId)(int32_t id) = nullptr;
    void (*AddSystemInfoText)(const char* text, int32_t length) = nullptr;
    void (*OnChatMessage)(int32_t param, int32_t senderId, const char* text, int32_t length) = nullptr;
    bool (*OnSyncNameToId)(uint32_t msgId, int32_t param, const char* data, int32_t length) = nullptr;
    bool (*ShowItemInfoInChat)(uint32_t msgId, int32_t param, const char* data, int32_t length) = nullptr;
    void (*OnSquadTextNotice)(const char* data) = nullptr;
    void (*OnServerOpenWindow)(const char* data, int32_t length) = nullptr;
    void (*OnItemMacro)(int32_t param, int32_t value) = nullptr; // CGameUIWnd::OnItemMacro
    void (*OnConvenientShopOpen)(int32_t param) = nullptr;       // CGameUIWnd::OnConvenientShopOpen

    // Panels.
    void (*OnPlayerMoney)(int64_t money) = nullptr;       // UIBag::OnPlayerMoney
    void (*OnItemSplit)(bool success) = nullptr;          // UISplite::OnItemSplit
    void (*OnItemMerge)(bool success) = nullptr;          // UISplite::OnItemMerge
    void (*OnItemSecuritySetPw)(int32_t param) = nullptr; // UILock
    void (*OnItemSecurityUnlockTemporarily)(int32_t param) = nullptr;
    void (*OnItemSecurityResetPw)(int32_t param) = nullptr;
    void (*OnItemSecurityAuthority)(int32_t param, const char* data) = nullptr;
    void (*OnHuoDongData)(const char* data, int32_t length) = nullptr; // UIHuoDong::OnHuoDongData
    void (*RebuildActivityLists)() = nullptr;                          // OnBeforeShow of UIHuoDong and UIExitGame
    void (*OnStrengthMoveMoney)(int32_t param) = nullptr;              // UIEquipQHRH
    void (*OpenInputWnd)(int32_t param, const char* data, int32_t length) = nullptr; // UIInputWnd::Open

    // Panels fed from the own character's parameters (CLocalCharData::ApplyMyValues).
    void (*SetRepute)(int32_t index, int32_t value) = nullptr; // UIRepute::SetRepute
    void (*SetMailPointNum)(int32_t points) = nullptr;         // UIMail::SetMailPointNum
    void (*SetOfflineTime)(int32_t seconds) = nullptr;         // UIUnline
};

extern DispatchTargets gDispatchTargets;
