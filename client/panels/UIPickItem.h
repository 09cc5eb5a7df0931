// The loot windows of a team: eight roll windows (an item the player may take or leave, with a one-minute bar) and
// eight assignment windows (an item with the members it may be given to). They are built in code at start-up, each
// its own module, and a question takes the first hidden window of its kind.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

// A roll window "pickitem1_<n>": accept or decline, decline by itself after a minute.
class UIPickItem1 : public UIModule {
public:
    static constexpr uint32_t kAnswer = 0x2001e;
    static constexpr float kLimitSeconds = 60.0f;

    UIPickItem1(int32_t index, const std::string& root);

    bool OnCreate() override;
    void Update(float elapsed) override;

    // Hides the window and sends the answer: 1 take, 0 leave.
    void Answer(int32_t take);
    // The window name of a part ("pickitem1/OK" gives "pickitem1/OK_<n>").
    CEGUI::String Part(const char* base) const;

    int32_t m_nIndex = 0;
    int32_t m_nItemId = 0;
    int32_t m_nLootId = 0;
    float m_fElapsed = 0.0f;
    CEGUI::String m_strPicture;
};

// An assignment window "pickitem2_<n>": a click on a member gives him the item.
class UIPickItem2 : public UIModule {
public:
    static constexpr uint32_t kAnswer = 0x2001d;

    UIPickItem2(int32_t index, const std::string& root);

    bool OnCreate() override;

    // Hides the window and gives the item to the player.
    void Assign(int32_t playerId);
    CEGUI::String Part(const char* base) const;

    int32_t m_nIndex = 0;
    int32_t m_nItemId = 0;
    int32_t m_nLootId = 0;
    CEGUI::String m_strPicture;
};

class UIPickItem {
public:
    static constexpr int32_t kWindowsOfAKind = 8;

    // The windows' modules stay registered for the whole run, as the global modules do, and are not deleted: the
    // module registry may be gone before this object at exit.
    virtual ~UIPickItem() = default;

    // Builds the sixteen windows under the interface's sheet (the roll windows first, indexes 0 to 7, then the
    // assignment windows, 8 to 15) with their modules, before the module manager creates the modules. Run again on a
    // new interface, it builds the windows again for the same modules.
    void Init();
    UIPickItem1* CreateSingleWindow();
    UIPickItem2* CreateListWindow();

    // The first window of the kind whose root is hidden; null when all eight are busy.
    UIPickItem1* GetFreeSingleWindow();
    UIPickItem2* GetFreeListWindow();
    // Fill a window that was just shown: the item's picture and name, the question's ids; the assignment window
    // lists the players of the question that are in the scene, in the question's order.
    void ShowSingle(UIPickItem1* window, int32_t itemId, int32_t lootId);
    void ShowList(UIPickItem2* window, int32_t itemId, int32_t lootId, const int32_t* players, int32_t count);
    void HideAll();

    const std::vector<UIPickItem1*>& RollWindows() const { return m_vecRoll; }
    const std::vector<UIPickItem2*>& AssignWindows() const { return m_vecAssign; }

private:
    int32_t m_nCreated = 0;
    int32_t m_nNextIndex = 0;
    std::vector<UIPickItem1*> m_vecRoll;
    std::vector<UIPickItem2*> m_vecAssign;
};

extern UIPickItem gUIPickItem;
