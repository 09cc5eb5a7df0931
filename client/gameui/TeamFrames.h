// The team member frames beside the own head frame (head picture, name, HP and MP bars, level) and the member menus:
// the leader's "DZ/POPUP" and the player menu "MaI/POPUP".
#pragma once

#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <cstdint>

struct SquadMemberInfo;
struct SquadGamerInfo;

// Binds the frames' clicks once.
void InitTeamFrames();
// Frame n (1..3) shows the member, or hides for an empty record.
void FillTeamMemberFrame(int32_t frame, const SquadMemberInfo& member);
// The member's values in frame n: bars, their texts and the level.
void UpdateSquadMemberFrame(int32_t frame, const SquadGamerInfo& values);
// The head picture "M<n>.dds" or "W<n>.dds"; a picture the media lack leaves the previous one.
void SetSquadMemberHead(int32_t frame, const SquadMemberInfo& member);
// Hides the team menus that are shown.
void HideSquadPopups();
// The member menu of frame n at a screen position.
void OpenMemberPopup(int32_t frame, const CEGUI::Vector2f& position);
// The member menu for a player at a screen position: the leader's menu when the local player leads, else the player
// menu; its items enabled as asked.
void ShowTeamMemberPopup(int32_t playerId, const CEGUI::String& name, const CEGUI::Vector2f& position, bool enabled);
