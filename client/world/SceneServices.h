// What the scene control asks of the interface systems, the panels and the map event areas above it. The layer that
// owns a service sets its entry when it starts; an entry not set is skipped.
#pragma once

#include "core/Hook.h"

#include <cstdint>
#include <string>

class CBaseObject;
class CPlayer;
namespace CEGUI {
class String;
class Window;
} // namespace CEGUI

struct SceneServices {
    // The small and the big map.
    Hook<void(int32_t mapId, float width, float height)> SetupMapsForScene{"SceneServices.SetupMapsForScene"};
    Hook<void()> ClearMapMarkers{"SceneServices.ClearMapMarkers"};
    Hook<void()> HideAllSquadMarkers{"SceneServices.HideAllSquadMarkers"};
    Hook<void(int32_t npcId, int32_t flag)> AddNpcMapMarker{"SceneServices.AddNpcMapMarker"};
    // The local player moved: the minimap scrolls after him, the big map moves his icon.
    Hook<void(CBaseObject* player)> UpdateMiniMapPosition{"SceneServices.UpdateMiniMapPosition"};
    // Items on the map, event areas, the chat's transfer map.
    Hook<void()> ClearAllMapItem{"SceneServices.ClearAllMapItem"};
    Hook<void()> ClearEventAreas{"SceneServices.ClearEventAreas"};
    // The local player's step checks the event areas of the map.
    Hook<void(int32_t mapIndex)> CheckEventAreas{"SceneServices.CheckEventAreas"};
    Hook<void()> ClearTransferChatMap{"SceneServices.ClearTransferChatMap"};
    // The local player's update hands a whisper target picked in the side chat window to the chat box.
    Hook<void()> TakeChatTarget{"SceneServices.TakeChatTarget"};
    // A running war or dungeon takes the local player's death: no death dialog then.
    Hook<bool()> DeathTakenElsewhere{"SceneServices.DeathTakenElsewhere"};
    // The target frame.
    Hook<void(CBaseObject* object)> ShowSelectedObjectIcon{"SceneServices.ShowSelectedObjectIcon"};
    Hook<void()> HideSelectedObjectIcon{"SceneServices.HideSelectedObjectIcon"};
    // Interactive NPCs.
    Hook<void(CBaseObject* npc)> ConfigINPC{"SceneServices.ConfigINPC"};
    // The model of the mount a transformed rider sits on, from the pet panel's data; -1 when none is known.
    Hook<int32_t(const CBaseObject* rider)> GetRiddenMountModel{"SceneServices.GetRiddenMountModel"};
    // NPCs and monsters: the quest state on the maps, talking to an NPC by its quest mark, closing the talk when the
    // player walks away, the target frame's bars, the fight-information panel of a monster.
    Hook<void(int32_t npcId, int32_t state)> UpdateNpcMapMarkers{"SceneServices.UpdateNpcMapMarkers"};
    Hook<bool(CBaseObject* npc)> RequestNpcMacro{"SceneServices.RequestNpcMacro"};
    // A right click on another player: the target menu at that screen point. A click on the targeted monster: the
    // weapon skill's attack (as the A key).
    Hook<void(float x, float y)> ShowTargetPopupMenu{"SceneServices.ShowTargetPopupMenu"};
    Hook<void()> AttackWithWeaponSkill{"SceneServices.AttackWithWeaponSkill"};
    // The name of the local player's shown pet item (game code page); false without one. The adventure title over
    // a player entering the area.
    Hook<bool(std::string& name)> ShownPetName{"SceneServices.ShownPetName"};
    // The take-back request of the shown pet; false when none went out.
    Hook<bool()> SendPetTakeBack{"SceneServices.SendPetTakeBack"};
    Hook<void(int32_t playerId, int32_t title, bool shown)> SetPlayerAdventTitle{"SceneServices.SetPlayerAdventTitle"};
    Hook<void(int32_t npcId)> CloseNpcTalk{"SceneServices.CloseNpcTalk"};
    Hook<void(const char* bar, const char* text, int32_t current, int32_t maximum)> SetHeadBar{
        "SceneServices.SetHeadBar"};
    Hook<void(CBaseObject* monster)> RefreshFightInfo{"SceneServices.RefreshFightInfo"};
    // The pick-up key: the nearest item lying on the map.
    Hook<void()> PickNearestMapItem{"SceneServices.PickNearestMapItem"};
    // The player's fight: the refusal notice, the head-frame bars (windows by name; "%d/%d"), the object of the
    // target frame (id 0 none) and the team's slots (0 the local player, 1..3 members, -1 anyone else).
    Hook<void(const CEGUI::String& text, const char* colour)> ShowNoticeText{"SceneServices.ShowNoticeText"};
    // A line of the client's own in the chat box (display flags, chat type): the movement key's refusals.
    Hook<void(const std::string& text, int flags, int type)> AddChatMessage{"SceneServices.AddChatMessage"};
    Hook<void(int32_t& id, int32_t& kind)> GetSelectedObject{"SceneServices.GetSelectedObject"};
    Hook<int32_t(int32_t playerId)> FindTeamMemberIndex{"SceneServices.FindTeamMemberIndex"};
    Hook<int32_t(int32_t slot)> GetTeamMemberId{"SceneServices.GetTeamMemberId"};
    // The rank value of a member of the local player's guild (0 leader, 1 officer), -1 for anyone else.
    Hook<int32_t(int32_t playerId)> GuildRankOf{"SceneServices.GuildRankOf"};
    // The guild's buildings: their levels (4 bits each, building i in bits 4i..4i+3), the building under upgrade
    // and the upgrade's time left; and a building's look at a level put on its NPC (finished: its mesh, else the
    // transformed mesh with its particle), false when the level has no look.
    Hook<void(int32_t& levels, int32_t& upgrading, int32_t& timeLeft)> GetGuildBuildings{
        "SceneServices.GetGuildBuildings"};
    Hook<bool(int32_t building, int32_t level, bool finished)> ApplyGuildBuildingLook{
        "SceneServices.ApplyGuildBuildingLook"};
    // The local player's MP changed: the skill-bar slots whose skills it no longer pays for are disabled, the others
    // enabled. The experience bar shows the own experience of its next level.
    Hook<void(int32_t mp)> RefreshSkillBarUsable{"SceneServices.RefreshSkillBarUsable"};
    Hook<void(int32_t current, int32_t maximum)> UpdateExpBar{"SceneServices.UpdateExpBar"};
    // A player's frame step: a team member's frame shows its values and both maps its place.
    Hook<void(CPlayer* player)> UpdateTeamMemberFrame{"SceneServices.UpdateTeamMemberFrame"};
    // Another player turned invisible: a running battle takes its side marker and fight target away.
    Hook<void(int32_t playerId)> WarPlayerHidden{"SceneServices.WarPlayerHidden"};
};

extern SceneServices gSceneServices;
