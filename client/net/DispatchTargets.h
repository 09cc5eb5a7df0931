// Receivers of server messages that live in the interface layers above the network core (chat, panels, the game
// interface, the controller, the scene control). The layer that owns a receiver sets its entry when it starts; the
// dispatcher calls an entry only when it is set, so a message whose receiver is not up is dropped after its log line
// and its unlock. The message handlers of the handler families are called directly, not through this table.
#pragma once

#include "core/Hook.h"

#include <cstdint>

struct DispatchTargets {
    // Controller and scene control. (The side chat mode itself is set through CGameControl::SetSideChatMode.)
    Hook<bool()> IsFullScreen{"DispatchTargets.IsFullScreen"};
    Hook<void(bool switching)> SetSceneSwitching{"DispatchTargets.SetSceneSwitching"};
    // Items: swap the icons of the two slots of the last move request back.
    Hook<void()> SwapPendingSlots{"DispatchTargets.SwapPendingSlots"};

    // Chat and the game interface.
    Hook<void(int32_t kind, int32_t id, const char* name, const char* text, int32_t flags)> ChatAddLine{
        "DispatchTargets.ChatAddLine"};
    Hook<void(int32_t id)> ChatSetChatTargetId{"DispatchTargets.ChatSetChatTargetId"};
    Hook<void(const char* text, int32_t length)> AddSystemInfoText{"DispatchTargets.AddSystemInfoText"};
    Hook<void(int32_t param, int32_t senderId, const char* text, int32_t length)> OnChatMessage{
        "DispatchTargets.OnChatMessage"};
    Hook<bool(uint32_t msgId, int32_t param, const char* data, int32_t length)> OnSyncNameToId{
        "DispatchTargets.OnSyncNameToId"};
    Hook<bool(uint32_t msgId, int32_t param, const char* data, int32_t length)> ShowItemInfoInChat{
        "DispatchTargets.ShowItemInfoInChat"};
    Hook<void(const char* data)> OnSquadTextNotice{"DispatchTargets.OnSquadTextNotice"};
    Hook<void(const char* data, int32_t length)> OnServerOpenWindow{"DispatchTargets.OnServerOpenWindow"};
    Hook<void(int32_t param, int32_t value)> OnItemMacro{"DispatchTargets.OnItemMacro"}; // CGameUIWnd::OnItemMacro
    Hook<void(int32_t param)> OnConvenientShopOpen{
        "DispatchTargets.OnConvenientShopOpen"}; // CGameUIWnd::OnConvenientShopOpen

    // Panels.
    Hook<void(int64_t money)> OnPlayerMoney{"DispatchTargets.OnPlayerMoney"};             // UIBag::OnPlayerMoney
    Hook<void(bool success)> OnItemSplit{"DispatchTargets.OnItemSplit"};                  // UISplite::OnItemSplit
    Hook<void(bool success)> OnItemMerge{"DispatchTargets.OnItemMerge"};                  // UISplite::OnItemMerge
    Hook<void(int32_t param)> OnItemSecuritySetPw{"DispatchTargets.OnItemSecuritySetPw"}; // UILock
    Hook<void(int32_t param)> OnItemSecurityUnlockTemporarily{"DispatchTargets.OnItemSecurityUnlockTemporarily"};
    Hook<void(int32_t param)> OnItemSecurityResetPw{"DispatchTargets.OnItemSecurityResetPw"};
    Hook<void(int32_t param, const char* data, int32_t length)> OnItemSecurityAuthority{
        "DispatchTargets.OnItemSecurityAuthority"};
    Hook<void(const char* data, int32_t length)> OnHuoDongData{
        "DispatchTargets.OnHuoDongData"}; // UIHuoDong::OnHuoDongData
    Hook<void()> RebuildActivityLists{
        "DispatchTargets.RebuildActivityLists"}; // OnBeforeShow of UIHuoDong and UIExitGame
    Hook<void(int32_t param)> OnStrengthMoveMoney{"DispatchTargets.OnStrengthMoveMoney"}; // UIEquipQHRH
    Hook<void(int32_t param, const char* data, int32_t length)> OpenInputWnd{
        "DispatchTargets.OpenInputWnd"}; // UIInputWnd::Open

    // Panels fed from the own character's parameters (CLocalCharData::ApplyMyValues).
    Hook<void(int32_t index, int32_t value)> SetRepute{"DispatchTargets.SetRepute"}; // UIRepute::SetRepute
    Hook<void(int32_t points)> SetMailPointNum{"DispatchTargets.SetMailPointNum"};   // UIMail::SetMailPointNum
    Hook<void(int32_t seconds)> SetOfflineTime{"DispatchTargets.SetOfflineTime"};    // UIUnline
};

extern DispatchTargets gDispatchTargets;
