// The character window "DLG/ReW": the local player's turning model, equipment slots, values with their rates, and the
// distribution of free attribute points with a green preview of what they change. The window itself is a member
// system of CGameUIWnd (RefreshCharacterStats and the other members are defined in CharacterWnd.cpp).
#pragma once

#include <cstdint>

namespace SDK {
struct SnapArgument;
}
struct PlayerFightUnitData;

// Keeps the window, registers its equipment slots and binds its controls; false without the window.
bool InitCharacterUI();
void OpenCharacterWindow();
void CloseCharacterWindow();
// The per-frame steps of the window (only while it is visible).
void RepeatAttributePointButton(float frameTime);
void RotateCharacterModel(float frameTime);

void RefreshCharacterTitle();
// The server's hide-title flag (0 = hidden): the check box follows it, then the flag is stored.
void CharacterHideTitleCheckbox(int32_t flag);
void ShowSlaveryPrice(int32_t price);
// The edit copy from the fight record; false without one.
bool LoadAttributePointsForEdit();
void ShowAttributePointTexts();
void SetFreeAttributePointsText(int32_t n);
void ShowAttributeButtons();
// 0x220104 with the points raised in this edit, strength, constitution, intelligence, agility, spirit; false when
// none was raised.
bool SendAttributePoints();
void RenderRoleSnapshot(SDK::SnapArgument& args, const char* windowName, const char* textureName,
                        const char* imageText);

// Below 0 gives 0, 100 and above 100; then cut (not rounded) to two decimals.
float ClampRate(float x);
// The hit, critical and dodge rates (percent) and whole parts of the three values, with the monster parameters of
// the player's level. A parameter of 0 gives a rate of 0.
void ComputeStatRates(int32_t level, int32_t hit, int32_t critical, int32_t dodge, float& hitRate, float& critRate,
                      float& dodgeRate, int32_t& hitWhole, int32_t& critWhole, int32_t& dodgeWhole);

// The attribute point edit: the state the buttons drive (edit order strength, intelligence, agility, constitution,
// spirit).
struct AttributeEdit {
    enum Button : int32_t { NONE = 0, PLUS = 1, MINUS = 2, TURN_RIGHT = 3, TURN_LEFT = 4 };
    int32_t edited[5] = {};
    int32_t free = 0;
    int32_t selected = 0;
    int32_t button = NONE;
    bool held = false;
    float repeatTimer = 0.5f;
    int32_t frameCounter = 0;
};
AttributeEdit& GetAttributeEdit();
// Presses (down true) or lets go of one of the ten point buttons: plus (true) or minus for an edit index.
void PressAttributeButton(bool plus, int32_t index, bool down);
void AddEditedPoint();
void RemoveEditedPoint(int32_t dataFree, int32_t dataValue);

// The fight values the points would give: the values of the record are previewed in green, then restored.
void PreviewAttributePoints();
// One formula type's row of PointValue for a job ("CharPt.dc"); false without the row, the file or a usable
// divisor (the type is skipped then).
bool ReadPointValue(int32_t job, int32_t type);
// values[1..11] grow by what the edited attributes give over the current ones, type by type.
void ApplyPointFormulas(const int32_t current[10], const int32_t edited[10], double values[12], int32_t job);
// The formula of a type over an attribute set, with the row read last.
double ComputePointFormula(int32_t type, const int32_t attributes[10]);
int32_t GetPointAttributeIndex(int32_t type);
// Where the formulas are read (tests point it at their own file).
void SetPointValuePath(const char* path);
