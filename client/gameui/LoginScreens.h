// The screens before the world: login, server lines, role selection and role creation.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

namespace CEGUI {
class EventArgs;
}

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

// Login: the request from the two edit boxes (0x40002 when again, replacing a login active on the account).
bool OnLoginButton(const CEGUI::EventArgs& args);
void SendLoginRequest(bool again);
// Tab moves between the two boxes, Enter in the password box logs in; other keys go to the edit box.
bool OnLoginEditKey(const CEGUI::EventArgs& args);
void ClearPasswordEdit();

// Lines.
bool OnServerLineSelected(const CEGUI::EventArgs& args);
bool OnServerLineEnter(const CEGUI::EventArgs& args);
bool OnServerLineBack(const CEGUI::EventArgs& args);

// Role selection: slot n = 1..3.
void SelectRoleSlot(int slot);
bool OnEnterGameButton(const CEGUI::EventArgs& args);
bool OnRoleSelectBack(const CEGUI::EventArgs& args);

// The login request's payload: the credential block built from account and password, then the 8-byte hardware value.
// The password is copied only into a buffer marked secret for the crash trace and wiped before this returns.
// Empty when the block cannot be built (no connection, account too long).
constexpr int kLoginPayloadSize = 72;
struct LoginBlockSource {
    // Fills out (kLoginBlockSize bytes); 0 on success.
    virtual int MakeLoginBlock(const char* account, const char* password, char* out, int size) = 0;
    virtual ~LoginBlockSource() = default;
};
std::string BuildLoginPayload(LoginBlockSource& source, const CEGUI::String& account, const CEGUI::String& password,
                              uint64_t hardware);

// The text shown for a line: name (code page), a space, text 3003200, a space, the text of its load state.
std::string LineItemTextUtf8(const char* codePageName, int state);
