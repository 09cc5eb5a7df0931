// The team member frames and the team leader's menu "DZ/POPUP" on a member. Least form: no frames are bound and no
// menu opens until the team frames are built.
#pragma once

#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstdint>

// Binds the four member frames once.
void InitTeamFrames();
// Hides the team leader's menus.
void HideSquadPopups();
// The member menu of the member index (1 or more) at a screen position.
void OpenMemberPopup(int32_t memberIndex, const CEGUI::Vector2f& position);
// The member menu for a player id and name at a screen position; ownFrame when opened from the own head frame.
void ShowTeamMemberPopup(int32_t playerId, const CEGUI::String& name, const CEGUI::Vector2f& position, bool ownFrame);
