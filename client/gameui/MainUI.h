// The main HUD of the world: the own head frame with the PK mode list, the target's head frame, the pet frame's
// slider and options, the player menu and the sliding system bar; with them it builds the chat box.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>

// Builds the HUD once: hides what starts hidden, builds the chat box, binds the frames, bars and buttons.
void InitMainUI();
// The PK mode buttons show mode 1..3 as the current one and the two others in ascending order.
void SetPKModeButtons(int32_t mode);
int32_t GetPKModeButtons();
// Clears the target frame; while the frame is disarmed by a HUD click, the first request only arms it again.
void HideSelectedObjectIcon();
void SetTargetFrameVisible(bool visible);
// The player the team and the player menus were opened for.
void SetPopupTarget(int32_t id, const CEGUI::String& name);
void GetPopupTargetAndName(int32_t& id, CEGUI::String& name);
// The own head frame's level text from the local player; true.
bool UpdateMyLevelText();
// The pet HP threshold for automatic feeding, 0..1.
float GetPetHpSliderPos();
// Enables the window only for a leader or an official of the local player's guild.
void EnableIfGuildOfficer(const char* windowName);
// The picture property of an element value: effect types below 20 ("XB"), elements from 20 on ("YS").
CEGUI::String ElementPicture(int32_t value);
