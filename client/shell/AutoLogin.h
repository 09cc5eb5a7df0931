// A test-only driver of the login road: with SUNHOLLOW_NONINTERACTIVE set and SUNHOLLOW_AUTOLOGIN=account:password it
// types the account, Tab, the password and Enter into the login screen, then presses the line screen's enter button
// and the role screen's enter-game button, each as interface input (characters and mouse clicks), so the screens'
// own bindings do the work. With SUNHOLLOW_AUTOLOGIN_SHOT=file it saves the engine's picture of the entered scene
// there, three seconds after each entry. SUNHOLLOW_AUTOLOGIN_LINE=n enters line n; SUNHOLLOW_AUTOLOGIN_ROLE=name
// dresses and creates a role of that name on the creation screen; SUNHOLLOW_AUTOLOGIN_RENAME=name answers the
// server's question for a new name; SUNHOLLOW_AUTOLOGIN_SHOTS=folder keeps a picture of each screen there;
// SUNHOLLOW_AUTOLOGIN_PET=n calls pet n (pet.dc) out beside the entered player and logs where both stand;
// SUNHOLLOW_AUTOLOGIN_CALLPET=id asks the server to call the listed pet of that id out, as the pet panel does;
// SUNHOLLOW_AUTOLOGIN_GUILD=title accepts a guild invitation, buys and sells at an open NPC shop and wears that title
// (gameui/AutoLoginGuild.cpp); SUNHOLLOW_AUTOLOGIN_HOOKS=1 lists the hook table entries that nobody has set, once the
// entered scene's picture is due.
#pragma once

#include <string>

// Once per frame with the raw frame time in seconds.
void RunAutoLogin(float seconds);

// "account:password" into its two parts; false when there is no colon or the account is empty.
bool ParseAutoLogin(const char* text, std::string& account, std::string& password);

// The driver's input for the test drivers of other screens: a left click in the middle of a shown window (false when
// it is not shown), and characters typed into the interface.
bool DriverClickWindow(const char* name);
void DriverTypeText(const std::string& text);
// The engine's picture into the SUNHOLLOW_AUTOLOGIN_SHOTS folder under that file name (nothing without the folder).
void DriverSaveShot(const char* name);
// The guild, shop and title steps in the world; nothing unless SUNHOLLOW_AUTOLOGIN_GUILD names a title.
void RunGuildDriver(float seconds);
// The battlefield, dungeon, world map and timer steps (shell/AutoLoginWar.cpp); nothing unless
// SUNHOLLOW_AUTOLOGIN_WAR is 1.
void RunWarDriver(float seconds);
// The mail and guild panels' steps in the world; nothing unless SUNHOLLOW_AUTOLOGIN_MAILGUILD is 1
// (shell/AutoLoginMailGuild.cpp).
void RunMailGuildDriver(float seconds);
// The pet panel's steps in the world (shell/AutoLoginPet.cpp); nothing unless SUNHOLLOW_AUTOLOGIN_PETPANEL is 1.
void RunPetDriver(float seconds);
