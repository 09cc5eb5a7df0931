// The soft keyboard "SK": the item lock's password typed with the mouse. Its 38 character keys are shuffled and the
// window moved at every showing, so that the clicked screen positions do not give the password away.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>
#include <random>
#include <vector>

class SoftKeyboard : public UIModule {
public:
    static constexpr int32_t kKeyCount = 38;
    static constexpr int32_t kMaxTyped = 32;
    static constexpr int32_t kWindowType = 37;

    SoftKeyboard();
    ~SoftKeyboard() override;

    bool OnCreate() override;
    void OnShow() override;

    // The typed text becomes a copy of the buffer up to its first zero byte (at most 32 characters).
    void Attach(const char* buffer);
    // Exchanges every key with one drawn at random; the letters keep their case.
    void Shuffle();
    // Every key's caption from the key characters; keys the layout lacks are created.
    void RefreshKeys();
    bool OnKeyClicked(const CEGUI::EventArgs& args);

    const char* GetKeys() const { return m_szKeys; }
    const char* GetTyped() const { return m_szTyped; }
    int32_t GetTypedLength() const { return m_nTyped; }
    uint8_t GetShift() const { return m_byShift; }

private:
    void ClearTyped();

    std::vector<int32_t> m_vecExclusions;
    char m_szKeys[kKeyCount] = {};
    bool m_bKeysFilled = false;
    // One byte beyond the 32 typed ones keeps the text terminated when it is full.
    char m_szTyped[kMaxTyped + 1] = {};
    int32_t m_nTyped = 0;
    uint8_t m_byShift = 0;
    // A generator of its own: the shared one is reseeded from the clock at every window clone.
    std::mt19937 m_Random;
};

extern SoftKeyboard gSoftKeyboard;
