// The game interface object: the one owner of the interface systems (login road, HUD, chat, panels' head frames), the
// target it shows, the per-frame work, and the subscribe-once helpers every system binds its handlers with.
#pragma once

#include <cstdint>
#include <vector>

#include <CEGUI/Event.h>
#include <CEGUI/String.h>
#include <CEGUI/SubscriberSlot.h>
#include <CEGUI/Vector.h>

namespace CEGUI {
class Window;
class EventArgs;
} // namespace CEGUI

struct RoleRecord;
class CBaseObject;
class CPlayer;

class CGameUIWnd {
public:
    CGameUIWnd();
    ~CGameUIWnd();

    // Once per frame with the engine's raw frame time in seconds.
    void UpdateFrame(float rawSeconds);

    // The system menu "SYSTEM/TOP" (gameui/SystemMenuWnd.cpp): its buttons bound, hidden; false without the window.
    bool InitSystemMenu();
    // Hides the menu when asked or when it is shown, else shows it centred, on top and on the open-window stack.
    bool ToggleSystemMenu(bool hide);

    // The main HUD of the world (gameui/MainUI.cpp); entering a scene shows it, leaving hides it.
    void ShowMainHud();
    void HideMainHud();
    // The target head frame filled from the object the player selected; the same object again changes nothing.
    void ShowSelectedObjectIcon(CBaseObject* object);
    // A head frame bar: its width the share value/maximum of its track (clamped to 0..1; a maximum of 0 is a full
    // bar), its text "value/maximum". Either window may be null.
    static void SetHeadBar(CEGUI::Window* bar, CEGUI::Window* text, int32_t value, int32_t maximum);
    // The local player's name in the own head frame.
    static void SetSelectedObjectName(const CEGUI::String& name);
    // The id the team or the player menu was opened for (the team menu first); 0 when neither was.
    static void GetPopupMenuTarget(int32_t& id);
    // The player menu at a screen position for the selected player; a team member gets the member menu.
    void ShowTargetPopupMenu(const CEGUI::Vector2f& position);
    static void HideTargetPopup();
    // The pet head frame (gameui/PetHeadFrame.cpp): shown with the head picture "<kind>.dds" of the pet kind; a reset
    // releases that picture and hides the frame. Its menu opens at a screen position and stays put while open.
    void RefreshPetFrame(int32_t kind);
    void ResetPetFrame();
    void ShowPetPopup(const CEGUI::Vector2f& position);
    void HidePetPopup();

    // The trade window (gameui/TradeWnd.cpp): 0 shows a hidden one on top of the open-window stack; anything else,
    // or a shown window, hides it. False before the window was found.
    bool ShowTradeWindow(int32_t flag);

    // The role screens' preview: the male (sex != 0) or female model of the selection scene shows the role in its
    // class with the given motion. False while the preview models do not exist.
    bool ShowRolePreviewModel(const RoleRecord& role, int32_t motion);
    // Shows the male (key "preview.2") or female ("preview.1") preview model as the local player and hides the other;
    // null while the selection scene has not made them.
    static CPlayer* ShowPreviewPlayer(bool male);

    // Binds the click of a push button once (nothing for a null window).
    static void SubscribeButtonClicked(CEGUI::Window* window, const CEGUI::Event::Subscriber& subscriber);
    // Binds a mouse button going down on the named window once.
    static void SubscribeMouseButtonDown(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber);

    // A typed chat line from an input window (the chat input, the friend chat, the loudspeaker; gameui/SystemChat.cpp):
    // false when it was a command or no channel applies.
    bool SubmitChatText(CEGUI::Window* input, const CEGUI::String& text);

    // A state of the game interface's pop-up menus; closing the system menu or the pop-ups clears it.
    bool m_bMenuOpen = false;

    // The windows the key map toggles and the NPC talk it drives; each does nothing until its window exists.
    // The friend window (gameui/FriendList.cpp): hidden when forceHide is set or it is shown, else shown on top and
    // stacked, asking the server for the friends' maps. False when the window does not exist.
    bool ToggleFriendWindow(int32_t forceHide);
    // The character window (gameui/CharacterWnd.cpp): closed when forced or shown, else opened; false without it.
    bool ToggleCharacterWindow(bool force);
    // The quest log's and the NPC dialog's set-up (gameui/NpcShop.cpp): their windows bound and hidden; an item
    // dropped on the NPC dialog or on the shop's sale place "DEL/LIST/E" is sold to the open shop.
    void InitTaskUI();
    // The quest log (quests/QuestLog.cpp): hidden when forced or shown, else shown with the held quests.
    bool ToggleQuestLog(int32_t forceHide);
    void ShowTakenOrAvailable(int32_t k);
    void RefreshQuestViews();
    int32_t GetShownQuest() const;
    void EnableQuestButtons(bool disabled, int32_t taskId);
    // The big map (gameui/BigMap.cpp): a non-zero mode, or a shown map, hides it and takes it off the window stack;
    // otherwise it shows on top and goes on the stack. The map key opens the link map page or closes every page
    // (gameui/WorldMaps.cpp).
    void ToggleBigMap(int32_t mode);
    void ToggleWorldMap();
    // The NPC dialog "QUEST/DLG" (gameui/NpcTalk.cpp): opened by the server's NPC quest list with the NPC's
    // greeting, quests and service rows; a quest row shows the quest with its accept or hand-in buttons.
    bool IsNpcDialogOpen() const;
    bool OpenNpcTalk(int32_t npcId, const std::vector<int32_t>& ids);
    // Closes the talk of that NPC (0: of any NPC) and tells the server; another NPC's id changes nothing.
    bool CloseNpcTalk(int32_t npcId);
    // Talks to the NPC nearest to the player (the local player when none is given); false when none is near.
    bool TalkToNearestNpc(CPlayer* player = nullptr);
    // Enter in the quest dialog: the chosen NPC option; true when one was confirmed.
    bool ConfirmNpcOption();
    bool FillNpcTalkList(int32_t npcId, const std::vector<int32_t>& ids);
    void ShowNpcGossip(int32_t npcId, int32_t page);
    void ShowNpcQuest(int32_t taskId);
    void ResetQuestButtons();
    void SetQuestButtons(int32_t taskId);
    bool OnNpcListSelection();
    bool OnNpcOptionChosen(CEGUI::Window* clicked);
    // An item's quest offer opens the dialog in its quest view.
    void OnItemMacro(int32_t itemId, int32_t taskId);
    // The NPC function window "DEL/WND" beside the bag, with an NPC's shop or the convenient shop.
    void OnConvenientShopOpen(int32_t shopId);
    void OpenNpcShopFromTalk(int32_t npcId);
    void ShowNpcFunctionWindow();
    void CloseNpcShop();
    // While the dialog shows an item's quest offer, OK sends the item's choice.
    bool m_bItemMode = false;
    bool m_bDialogHasAnswers = false;
    // The character window's values (green where they differ from the last plain refresh when highlighting), the
    // whole window, and its model picture (rendered again while shown).
    void RefreshCharacterStats(bool highlight);
    void RefreshCharacterWindow();
    void RefreshCharacterModel();
    bool RenderCharacterModelIfVisible();
    bool IsCharacterWindowVisible() const;
    // The convenient shops: the NPC quest dialog closes and the NPC function window opens with 8-byte goods
    // entries {item id, price} for a pseudo shop id.
    bool HideNpcQuestDialog();
    void OpenNpcFunctionList(const char* entries, int32_t count, int32_t shopId);
    // The target head frame: while armed, a hide request really hides it; a click that must keep the target disarms
    // it, so that the deselect the same click causes in the scene is swallowed once.
    uint8_t m_bDeselectArmed = 1;
    int32_t m_nSelectedId = 0;
    CEGUI::String m_strSelectedName;
    int32_t m_nSelectedKind = -1;
};

extern CGameUIWnd* gpGameUIWnd;

// Closes every right-click pop-up menu; true.
bool HideAllPopupMenus();

// The rest of the subscribe-once family: each binds its event of the window only when nobody has bound it yet, so a
// screen's show operation may run again and again.
void SubscribeMouseButtonUp(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber);
void SubscribeCharacterKey(const CEGUI::String& name, const CEGUI::Event::Subscriber& subscriber);
// The chat file's click binding by window name.
void ChatSubscribeClicked(const CEGUI::String& name, bool (*handler)(const CEGUI::EventArgs&));
