// The screens before the world: login, server lines, role selection and role creation.
#pragma once

// Each Show/Hide answers false when its screen ("Login", "ST", "SR", "CR") does not exist.
bool ShowLoginScreen();
bool HideLoginScreen();
bool ShowServerLines();
bool HideServerLineScreen();
bool ShowRoleSlots();
bool HideRoleSelectScreen();
void ShowCreateRoleScreen();
bool HideRoleCreateScreen();

// The login screen's quit button: the next tick closes the window.
void OnQuitGameButton();
