// The screens before the world: login, server lines, role selection and role creation.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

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
// Delete: a dialog asks; OK deletes the selected role (only one inside the list) and selects the first slot.
bool OnDeleteRoleButton(const CEGUI::EventArgs& args);
void OnDeleteRoleAnswer(int32_t answer, CEGUI::Window* dialog, void* userData);

// The preview's turn while a turn button is held: 4 left, 3 right, 0 none (the preview model reads it).
constexpr int32_t kTurnLeft = 4;
constexpr int32_t kTurnRight = 3;
extern int32_t gRolePreviewTurn;
bool OnTurnLeftPressed(const CEGUI::EventArgs& args);
bool OnTurnRightPressed(const CEGUI::EventArgs& args);
bool OnTurnReleased(const CEGUI::EventArgs& args);

// Role creation. The pickers: face, hair, upper and lower garment.
inline constexpr const char* kFacePicker = "CR/GXHSZ/TX1";
inline constexpr const char* kHairPicker = "CR/GXHSZ/TX2";
inline constexpr const char* kUpperPicker = "CR/GXHSZ/TX3";
inline constexpr const char* kLowerPicker = "CR/GXHSZ/TX4";
void OnMaleButton();
void OnFemaleButton();
bool IsCreateRoleMale();
// Steps the current sex's choice of a picker (length 12 for face and hair, 5 for garments), wrapping round.
void NextCreateRoleChoice(const char* picker, int length);
void PrevCreateRoleChoice(const char* picker, int length);
// The current sex's 1-based choice of a picker and its value (face number or item id); 0 without the picker.
int CreateRoleChoice(const char* picker);
int32_t CreateRoleValue(const char* picker);
void RefreshCreateRoleLook(const char* facePicker);
void LoadRolePreview(const char* picker, int length);
void ApplyCreateRoleFace();
void OnCreateRoleBack();

// The create request's record (0x110006, 52 bytes).
struct CreateRoleRecord {
    char szName[16];
    int32_t nReserved;
    int32_t nSex; // 1 male, 0 female
    int32_t nModel;
    int32_t nFace;
    int32_t nHair;
    int32_t nUpper;
    int32_t nLower;
    int32_t nUpperMatch;
    int32_t nLowerMatch;
};
static_assert(sizeof(CreateRoleRecord) == 52);
// A name in the game code page cut to at most limit bytes, never inside a double-byte character.
std::string CutCodePageName(const std::string& name, size_t limit);
CreateRoleRecord BuildCreateRoleRecord(const std::string& codePageName);
// The create button: a name with a banned word (or none) gets tip 3000348 and is not sent.
void SendCreateRoleRequest();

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
