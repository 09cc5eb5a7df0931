// The auto-play robot panel "Robot": its settings (thresholds, timed actions, loot pick-up, log-off rules, nine
// action slots) kept per server and character in the player's own folder, and the start and stop the server grants.
#pragma once

#include "ui/UIModule.h"

#include <OgreVector.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The settings block as it is saved (144 bytes, little-endian).
struct RobotSettings {
    // chk1, chk2, chk3, chk4, chk5, chk8, chk6, chk10, chk7, chk9, chk11, chk12.
    uint8_t checks[12] = {};
    float hp1 = 0, hp2 = 0, mp1 = 0, mp2 = 0, ap = 0, apLogoff = 0;
    float interval6 = 0;
    int32_t startParam = 0;
    float delay7 = 0, delay8 = 0, delay9 = 0;
    uint32_t stamps[4] = {}; // actions 6, 7, 8, 9
    int32_t actionIds[9] = {};
    int32_t actionKinds[9] = {};
};
static_assert(sizeof(RobotSettings) == 144 && offsetof(RobotSettings, hp1) == 12 &&
              offsetof(RobotSettings, startParam) == 40 && offsetof(RobotSettings, stamps) == 56 &&
              offsetof(RobotSettings, actionIds) == 72 && offsetof(RobotSettings, actionKinds) == 108);

// Indexes of the check bytes.
enum RobotCheck : int32_t {
    kChkHp1 = 0,
    kChkHp2,
    kChkMp1,
    kChkMp2,
    kChkAp,
    kChkApLogoff,
    kChkAction6,
    kChkLoot,
    kChkStartParam,
    kChkPlayerHit,
    kChkTimed,
    kChkOwnDelays
};

class UIRobot : public UIModule {
public:
    static constexpr uint32_t kStartMsg = 0x130009;
    static constexpr uint32_t kStopMsg = 0x13000a;
    static constexpr size_t kVersionSize = 32;
    static constexpr size_t kFileSize = kVersionSize + sizeof(RobotSettings);

    UIRobot() : UIModule("Robot") {}

    bool OnCreate() override;
    void OnReset() override { ResetSettings(); }
    void OnShow() override;
    // While running, the robot's step.
    void Update(float elapsed) override;

    bool OnAssistantClicked();
    bool OnStartClicked();
    void OnStartConfirm(int32_t button);
    bool OnEndClicked();
    // The start request with the collected settings (the robot key, the dialog's OK).
    void SendStart();
    // The server granted the start: save, cover the settings, run.
    void Start();
    void Stop();
    // Another player's hit: the log-off rule.
    void CheckAutoLogoff();
    void AutoLogoff();

    // "<user folder>/userdata/<server><player>.cfg", both as signed decimal numbers.
    static std::string SettingsFilePath();
    // False when there is no file of this version to read: the widgets keep what they show.
    bool LoadSettingsFile();
    void SaveSettingsFile();
    void CollectSettings();
    void ApplySettingsToUI();
    void ResetSettings();

    bool IsRunning() const { return m_bRunning != 0; }
    bool IsSettingsPending() const { return m_bSettingsPending != 0; }
    RobotSettings& Settings() { return m_settings; }
    bool Check(RobotCheck check) const { return m_settings.checks[check] == 1; }

    Ogre::Vector3 m_lastDeadedEnemyPos = Ogre::Vector3::ZERO;

private:
    RobotSettings m_settings;
    uint8_t m_bRunning = 0;
    uint8_t m_bSettingsPending = 0;
};

extern UIRobot gUIRobot;

// Reads a settings file's bytes over the block: the version "1.0" first, then at most the block's 144 bytes, field by
// field; anything but a finite, non-negative number or a check byte and kind of 0 or 1 reads as off. False when the
// version differs (the block is left as it was).
bool ReadRobotSettings(const std::string& bytes, RobotSettings& settings);
