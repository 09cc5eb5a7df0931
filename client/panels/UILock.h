// The item lock panel "UI/LOCK": the state of the item protection password, a temporary unlock with the password
// typed on the soft keyboard, and the choice of protected actions.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <string>
#include <vector>

class UILock : public UIModule {
public:
    static constexpr uint32_t kUnlockMsg = 0x140402;
    static constexpr uint32_t kAuthorityMsg = 0x140404;
    static constexpr int32_t kWindowType = 36;
    static constexpr int32_t kPasswordSize = 32;
    static constexpr int32_t kProtectionCount = 6;

    struct LockText {
        int32_t key = 0;
        std::string text[3]; // always shown, added when the condition is false, added when it is true (UTF-8)
    };

    UILock();
    ~UILock() override;

    bool OnCreate() override;
    void OnHide() override;
    void OnShow() override;

    void ShowOverview();
    // Text 1 of the row, then text 3 when the condition holds or text 2 when not (each only when not empty).
    void ShowLockText(int32_t key, bool condition, const char* window);
    static void ShowTip(int32_t textId);
    // The soft keyboard's typed text into the active password box; 32 characters or more are not mirrored.
    void SetFieldText(int32_t length, const char* characters);
    // Wipes every password buffer, empties the password box and the keyboard's text, hides the keyboard.
    void ClearPasswordInput();

    bool OnPageClicked(const CEGUI::EventArgs& args);
    bool OnBackClicked(const CEGUI::EventArgs& args);
    bool OnPasswordBoxClicked(const CEGUI::EventArgs& args);
    bool OnUnlockOkClicked(const CEGUI::EventArgs& args);
    bool OnProtectOkClicked(const CEGUI::EventArgs& args);

    // The server's replies; they run outside the dispatcher's guard and throw nothing.
    static void OnItemSecuritySetPw(int32_t success) noexcept;
    static void OnItemSecurityUnlockTemporarily(int32_t success) noexcept;
    static void OnItemSecurityResetPw(int32_t success) noexcept;
    static void OnItemSecurityAuthority(int32_t success, const char* data, int32_t length) noexcept;

    const std::vector<LockText>& GetLockTexts() const { return m_vecLockTexts; }
    const char* GetPasswordBuffer(int32_t index) const { return m_szPassword[index]; }

private:
    void ShowPage(const char* page);
    void CopyBoxText(CEGUI::Window* box, char* buffer) const;
    char* BufferOfBox(const CEGUI::Window* box);

    std::vector<int32_t> m_vecExclusions;
    CEGUI::Window* m_pActiveBox = nullptr;
    // 32 password bytes and a terminator each.
    char m_szPassword[3][kPasswordSize + 1] = {};
    std::vector<LockText> m_vecLockTexts;
};

extern UILock gUILock;
