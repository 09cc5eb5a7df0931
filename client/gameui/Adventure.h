// The adventure notes window "Adventure": note categories as a two-level tree, the notes of the chosen category,
// earned titles that can be worn, and the worn titles over the players' heads. Texts come from Adventnote.dc; which
// notes the player has earned and which title is worn come from the server.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class UIAdvent : public UIModule {
public:
    UIAdvent();

    bool OnCreate() override;
    void OnReset() override;
    void OnShow() override { RebuildTypeList(); }

    // An earned note (the initial list, a new title).
    void QueueAdventNote(int32_t noteId) { m_vecOwned.push_back(noteId); }
    bool IsOwned(int32_t noteId) const;
    // The note's title as UTF-8 markup; out is left as it was when the note has no row.
    void GetAdventTitle(int32_t serId, CEGUI::String& out);
    // The worn title's text, "" when none.
    void GetMyAdventTitle(CEGUI::String& out);
    // The local player's head title from the worn title and the show flag.
    void RefreshMyAdventTitle();
    // Another player's (or the local player's) head title.
    void SetPlayerAdventTitle(int32_t playerId, int32_t serId, bool show);
    // The wear request was answered: the requested title is worn.
    void ApplyRequestedTitle();
    // The window on the first title category with both title buttons.
    void OpenTitles();

    void RebuildTypeList();
    void FillTitleList(int32_t category);
    // A category chosen in the tree: a header (negative id) opens or closes its type.
    void ChooseCategory(int32_t id);
    void ToggleType(int32_t typeId);
    bool WearSelectedTitle();
    void TakeOffTitle();

    int32_t m_nCurrentTitle = 0;
    int32_t m_nRequestedTitle = 0;
    int32_t m_nShowTitle = 1;
    int32_t m_nCurrentCategory = 0;

    struct SubType {
        int32_t number = 0;
        int32_t parent = 0;
        CEGUI::String name;
        int32_t Category() const { return number + parent * 10; }
    };
    struct Type {
        int32_t id = 0;
        CEGUI::String name;
        bool expanded = false;
        std::vector<SubType> children; // the sub-types shown under the header
    };
    const std::vector<Type>& Types() const { return m_vecTypes; }
    const std::list<SubType>& Pool() const { return m_lstPool; }
    const std::vector<int32_t>& Owned() const { return m_vecOwned; }

private:
    bool LoadTypes();
    void ShowTitleButtons(bool shown);

    std::vector<Type> m_vecTypes;
    std::list<SubType> m_lstPool;
    std::vector<int32_t> m_vecOwned;
};

extern UIAdvent gUIAdvent;

// The wear request: dwParam the title's note id, 0 to take it off.
inline constexpr uint32_t MSG_C_D_ADVENT_TITLE = 0x190003;
