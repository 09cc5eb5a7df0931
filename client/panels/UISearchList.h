// The player search list "DLG/SearchList": the other players in view (the controller's player records) with name,
// level, job and state, and its row menu: trade, friend request, team invitation, whisper. Its selection is also the
// first choice of the trade, invitation and whisper buttons elsewhere.
#pragma once

#include "ui/ModuleBases.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

struct sql_load_char_list_t;

class UISearchList : public UIListModule {
public:
    static constexpr uint32_t kTradeRequest = 0x210001;
    static constexpr uint32_t kFriendRequest = 0x24000d;
    static constexpr uint32_t kTeamInvite = 0x200001;
    static constexpr int32_t kNameField = 17;

    UISearchList() : UIListModule("DLG/SearchList") {}

    bool OnCreate() override;
    // Every opening rebuilds the rows, so players who left meanwhile are gone.
    void OnBeforeShow() override;

    void FillColumns() override { AddColumns(); }
    void AddColumns();
    void HidePopup() override;
    void ShowPopup(const CEGUI::UVector2& position) override;
    CEGUI::MultiColumnList* GetList() override;

    void AddRow(const sql_load_char_list_t& record, uint32_t row);
    // The GBK name of the first player record of that id, or empty when there is none.
    static std::string FindPlayerName(int32_t playerId);
    // The name of a record: GBK within its 17-byte field.
    static std::string RecordName(const sql_load_char_list_t& record);
    // The selected row's player id (0 without a selection).
    int32_t GetSelectedId() const;
    // Sends the request for the selected player; nothing goes out without one (id 0).
    void SendAction(uint32_t request);

    bool OnTradeClicked(const CEGUI::EventArgs&);
    bool OnFriendClicked(const CEGUI::EventArgs&);
    bool OnTeamClicked(const CEGUI::EventArgs&);
    bool OnWhisperClicked(const CEGUI::EventArgs&);
};

extern UISearchList gUISearchList;

// The search list's selection as a fallback target of another button: the selected row's id and name (UTF-8) while
// the mouse is over the list; 0 otherwise.
int32_t SearchListSelection(CEGUI::String* name = nullptr);
