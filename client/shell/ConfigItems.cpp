// The settings items in registry order, with what each changes in the running client, and the interface themes.
#include "gameui/Marquee.h"
#include "gameui/ServerTip.h"
#include "shell/ConfigItems.h"

#include "core/DebugLog.h"
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "net/NetMgr.h"
#include "panels/UILevelTip.h"
#include "quests/QuestBrief.h"
#include "shell/GameControl.h"
#include "shell/MainWnd.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "world/SceneControl.h"

#include <CEGUI/Window.h>

#include <cstdio>
#include <cstdlib>

namespace {

// "1024 * 768": the width, a separator word and the height; a number that does not parse is 0.
void ReadSize(const std::string& value, int& width, int& height) {
    // Zeroed first because sscanf leaves a number it cannot read untouched. The three parts must
    // be parted by spaces: "1024 * 768" gives 1024 and 768, while in "1024*768" the separator
    // takes "*768" and the height stays 0. The %15s limit leaves room for the terminator in the 16
    // bytes.
    width = height = 0;
    char separator[16] = {};
    std::sscanf(value.c_str(), "%d %15s %d", &width, separator, &height);
}

// Brings a stored level into 0 to 5, so that callers can multiply it without a range check: "7"
// becomes 5, "-2" becomes 0, and text that is not a number also reads as 0.
int32_t LevelOf(const std::string& value) {
    const int32_t level = std::atoi(value.c_str());
    return level < 0 ? 0 : (level > 5 ? 5 : level);
}

// Moves the window without resizing it: the outer size is read back and passed on unchanged, and
// MainWindowPlace picks the position for it. Does nothing before the window exists.
void CentreMainWindow() {
    RECT area{};
    if (!g_hMainWnd || !GetWindowRect(g_hMainWnd, &area)) return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    const POINT place = MainWindowPlace(width, height);
    MoveWindow(g_hMainWnd, place.x, place.y, width, height, TRUE);
}

constexpr int32_t kResolutionAtNextStart = 3000352;

// Hides or shows the resolution box together with its label. ConfigFullscreen calls it, since full
// screen takes the size of the screen and not the chosen one.
void ShowResolutionBox(bool show) {
    for (const char* name : {"CFG/CBOX/RES", "CFG/STXT/RES"})
        if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(show);
}

// A refusal goes to the server as one byte: 1 refuses, 0 accepts.
void SendRefusal(uint32_t msgId, const std::string& value) {
    const uint8_t refuse = IsTrueValue(value) ? 1 : 0;
    if (pNet) pNet->SendMsg(msgId, 0, &refuse, 1);
}

class ConfigResolution : public ConfigCombobox {
public:
    ConfigResolution() : ConfigCombobox("Resolution", "CFG/CBOX/RES", "CFG/STXT/RES") {}
    void ApplyToSystem() override {
        int width = 0, height = 0;
        ReadSize(m_strValue, width, height);
        DebugPrint("CFG :: System Resolution Change To: %d * %d\n", width, height);
        // Without a scene, a main window and a camera there is nothing to resize; the tip and the
        // tracking panel below still follow the change.
        if (pSceneCtrl && g_hMainWnd && pSceneCtrl->GetCamera()) {
            pSceneCtrl->ResizeCamera(width, height);
            CentreMainWindow();
            gMarquee.Clear();
            // The side chat window follows the height once it is drawn beside the game window.
        }
        // The window keeps its size until the next start reads the stored value: the player is told so.
        ShowServerTip(kResolutionAtNextStart, nullptr, 0);
        // The tracking panel is placed for the new size and shown when its option is ticked.
        UIQuestBrief::ShowIfEnabled();
    }
};

class ConfigFullscreen : public ConfigCheckBox {
public:
    ConfigFullscreen() : ConfigCheckBox("Fullscreen", "CFG/CHKBOX/FULLSCREEN") {}
    // Defined below the items, because leaving full screen reads the size from gConfigResolution.
    void ApplyToSystem() override;
};

class ConfigShadow : public ConfigCheckBox {
public:
    ConfigShadow() : ConfigCheckBox("Shadow", "CFG/CHKBOX/SHADOW") {}
    void ApplyToSystem() override {
        DebugPrint("CFG :: System Shadow Change To: %s\n", m_strValue.c_str());
        // While no engine exists the change is only logged.
        if (SDK::IEngineInterface::Exists())
            SDK::IEngineInterface::GetInstance()->EnableShadows(IsTrueValue(m_strValue));
    }
};

// Takes effect at the next start: the render window is created with it.
class ConfigAntialiasing : public ConfigCheckBox {
public:
    ConfigAntialiasing() : ConfigCheckBox("Antialiasing", "CFG/CHKBOX/ANTIALIASING") {}
    void ApplyToSystem() override { DebugPrint("CFG :: System Antialiasing Change To: %s\n", m_strValue.c_str()); }
};

class ConfigLevelUpTip : public ConfigCheckBox {
public:
    ConfigLevelUpTip() : ConfigCheckBox("LevelUpTip", "CFG/CHKBOX/LevelUp") {}
    void ApplyToSystem() override {
        DebugPrint("CFG :: System LevelUpTip Change To: %s\n", m_strValue.c_str());
        // Compares with the exact text "true", not through IsTrueValue; another spelling turns the
        // tip off.
        UILevelTip::byShowAtOnce = m_strValue == "true" ? 1 : 0;
    }
};

// Channel 0 plays the music.
class ConfigBGM : public ConfigLevel {
public:
    ConfigBGM() : ConfigLevel("BGM", "CFG/BGM/AB", "CFG/BGM/JB", "CFG/Image/Bgm") {}
    // 51 is a fifth of 255, so levels 0 to 5 spread evenly over volumes 0 to 255: level 3 gives
    // 153.
    void ApplyToSystem() override { SDK::ISoundManager::GetInstance()->SetVolume(0, LevelOf(m_strValue) * 51); }
};

// Every channel but the music's.
class ConfigSoundEffect : public ConfigLevel {
public:
    ConfigSoundEffect() : ConfigLevel("SoundEffect", "CFG/SE/AB", "CFG/SE/JB", "CFG/Image/Se") {}
    void ApplyToSystem() override {
        SDK::ISoundManager* sound = SDK::ISoundManager::GetInstance();
        const int volume = LevelOf(m_strValue) * 51;
        for (int channel = 1; channel < sound->GetChannelCount(); ++channel)
            sound->SetVolume(channel, volume);
    }
};

class ConfigEffectDetail : public ConfigLevel {
public:
    ConfigEffectDetail() : ConfigLevel("EffectDetail", "CFG/EFF/AB", "CFG/EFF/JB", "CFG/Image/EFF") {}
    void ApplyToSystem() override {
        const int32_t level = std::atoi(m_strValue.c_str());
        // Levels 1 to 5 give a quality of 0.2 to 1.0. Level 0 gives 0.1 and not 0, which is why
        // the unclamped number is tested first; the clamp then makes a stored "9" count as 5.
        SDK::ISceneManager::GetInstance()->SetParticleQuality(level <= 0 ? 0.1f : LevelOf(m_strValue) * 0.2f);
    }
};

// The refusals have no row in Setting: the server keeps them.
class ConfigRefuse : public ConfigCheckBox {
public:
    ConfigRefuse(const char* windowName, const char* logName, uint32_t msgId)
        : ConfigCheckBox("", windowName), m_szLogName(logName), m_dwMsgId(msgId) {}
    void ApplyToSystem() override {
        DebugPrint("CFG :: System %s Change To: %s\n", m_szLogName, m_strValue.c_str());
        SendRefusal(m_dwMsgId, m_strValue);
    }

private:
    // Only the pointer is kept, so the text must live as long as the item; the items below pass
    // string literals.
    const char* m_szLogName;
    uint32_t m_dwMsgId;
};

// The three themes tick like radio buttons.
class ConfigTheme : public ConfigCheckBox {
public:
    ConfigTheme(const char* key, const char* windowName, int32_t theme)
        : ConfigCheckBox(key, windowName), m_nTheme(theme) {}
    // Defined below the three theme items, since it goes through all of them.
    void OnTick(bool ticked) override;
    void ApplyToSystem() override {
        // An unticked theme does nothing here, so applying all three in turn leaves the ticked one
        // in place whatever its position.
        if (IsTrueValue(m_strValue)) ApplyUITheme(m_nTheme);
    }

private:
    int32_t m_nTheme;
};

// In registry order: the panel loads, applies and stores them in this order.
ConfigResolution gConfigResolution;
// Objects in one source file are constructed in the order of their definitions, so moving one of
// these lines changes the registry order.
ConfigFullscreen gConfigFullscreen;
ConfigShadow gConfigShadow;
ConfigAntialiasing gConfigAntialiasing;
ConfigBGM gConfigBGM;
ConfigSoundEffect gConfigSoundEffect;
ConfigRefuse gConfigRefuseFriend("CFG/CHKBOX/Friend", "Friend", 0x130000);
ConfigRefuse gConfigRefuseTeam("CFG/CHKBOX/Team", "Team", 0x130003);
ConfigRefuse gConfigRefuseTrade("CFG/CHKBOX/Trade", "Trade", 0x130002);
ConfigEffectDetail gConfigEffectDetail;
ConfigLevelUpTip gConfigLevelUpTip;
ConfigTheme gConfigTheme1("theme1", "CFG/Theme1", 1);
ConfigTheme gConfigTheme2("theme2", "CFG/Theme2", 2);
ConfigTheme gConfigTheme3("theme3", "CFG/Theme3", 3);

// Ticked, the game takes the size of the whole screen. Unticked, it returns to the size held by
// the resolution item and is centred again; when that size does not parse, width or height is 0
// and the SetFullScreen call is left out.
void ConfigFullscreen::ApplyToSystem() {
    DebugPrint("CFG :: System Fullscreen Change To: %s\n", m_strValue.c_str());
    if (IsTrueValue(m_strValue)) {
        ShowResolutionBox(false);
        if (pGameCtrl) pGameCtrl->SetFullScreen(true, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    } else {
        ShowResolutionBox(true);
        int width = 0, height = 0;
        ReadSize(gConfigResolution.GetValue(), width, height);
        if (pGameCtrl && width > 0 && height > 0) pGameCtrl->SetFullScreen(false, width, height);
        CentreMainWindow();
    }
    gMarquee.Clear();
    UIQuestBrief::ShowIfEnabled();
}

// A tick clears the pending value and the box of the other two themes; an untick leaves them
// alone. Nothing is drawn here: the textures change only when the item is applied.
void ConfigTheme::OnTick(bool ticked) {
    if (!ticked) return;
    for (ConfigTheme* other : {&gConfigTheme1, &gConfigTheme2, &gConfigTheme3}) {
        if (other == this) continue;
        other->SetPending("false");
        other->Refresh("false");
    }
}

// The theme last applied, 0 until there is one. ApplyUITheme tells the first theme from later ones
// by that 0.
int32_t gnUITheme = 0;

} // namespace

// Carries the server's stored refusals into the three check boxes; does nothing until those
// settings exist. It reads them through the global pGameCtrl and not through this object.
void CGameControl::ApplyServerRefuseSettings() {
    if (!pGameCtrl || !pGameCtrl->m_pServerSettings) return;
    const ServerSettings& settings = *pGameCtrl->m_pServerSettings;
    const struct {
        // A reference, so that the loop changes the registered items themselves and not copies.
        ConfigItem& item;
        bool refuse;
    } refusals[] = {{gConfigRefuseTrade, settings.RefuseTrade()},
                    {gConfigRefuseFriend, settings.RefuseFriend()},
                    {gConfigRefuseTeam, settings.RefuseTeam()}};
    for (const auto& refusal : refusals) {
        // The pending value is set first, because Refresh is given what GetPending returns.
        refusal.item.SetPending(refusal.refuse ? "true" : "false");
        refusal.item.Refresh(refusal.item.GetPending());
        refusal.item.Apply(false);
    }
}

void ApplyUITheme(int32_t theme) {
    if (theme == 0) return;
    // Read before gnUITheme is overwritten, or the first theme would look like a later one. At the
    // start ApplyUITheme(2) only records 2; a second call with 2 finds it recorded and draws
    // "GameUI2_2.png" into "GameUI2.png", and the main interface picture likewise.
    const bool drawn = gnUITheme != 0;
    gnUITheme = theme;
    if (!drawn) return;
    ui::DrawPictureIntoTexture("GameUI2_" + std::to_string(theme) + ".png", "GameUI2.png");
    ui::DrawPictureIntoTexture("MainUI2_" + std::to_string(theme) + ".png", "MainUI2.png");
}

// Passes the recorded theme in again, which now counts as a later call and draws. With none
// recorded it passes 0 and nothing happens.
void ReapplyUITheme() {
    ApplyUITheme(gnUITheme);
}

// Returns 0 as long as no theme has been applied, also when the theme is recorded but not yet
// drawn it returns its number.
int32_t GetUITheme() {
    return gnUITheme;
}
