// The settings items: each setting the settings panel shows knows its key in table Setting, its widget, its current,
// pending and default values, and what to change in the running client when its value is applied. Every item is a
// global object; its constructor appends it to the registry, so the registry runs in the order of construction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

class ConfigItem {
public:
    explicit ConfigItem(const char* key);
    virtual ~ConfigItem();
    ConfigItem(const ConfigItem&) = delete;
    ConfigItem& operator=(const ConfigItem&) = delete;

    // Subscribes to the widget's events.
    virtual void Bind() {}
    // Shows a value in the widget.
    virtual void Refresh(const std::string& value) {}
    // Offers one option in the widget.
    virtual void AddOption(const std::string& option) {}
    // Changes the running client to the current value.
    virtual void ApplyToSystem() {}

    // The current value, or the default when there is none.
    const std::string& GetValue() const { return m_strValue.empty() ? m_strDefault : m_strValue; }
    // An empty value does nothing; changed tells whether it differs from the current value.
    void SetPending(const std::string& value);
    // Pending becomes current; the client is changed only with notify. Nothing when pending equals current.
    void Apply(bool notify);
    // Pending goes back to current, and the widget with it. Nothing when they are equal.
    void Revert();
    // "a|b|c": the first entry becomes the default, every entry is offered to the widget in order.
    void ParseOptions(const std::string& options);

    const std::string& GetKey() const { return m_strKey; }
    const std::string& GetCurrent() const { return m_strValue; }
    const std::string& GetPending() const { return m_strPending; }
    const std::string& GetDefault() const { return m_strDefault; }
    bool IsChanged() const { return m_bChanged != 0; }

    static const std::vector<ConfigItem*>& Registry();

protected:
    std::string m_strKey;
    std::string m_strValue;
    std::string m_strPending;
    std::string m_strDefault;
    uint8_t m_bChanged = 0;
};

// A value chosen from a combobox list (the resolution).
class ConfigCombobox : public ConfigItem {
public:
    ConfigCombobox(const char* key, const char* windowName, const char* labelName);
    void Bind() override;
    void Refresh(const std::string& value) override;
    void AddOption(const std::string& option) override;

protected:
    // The combobox; a missing one is a fatal report.
    CEGUI::Window* Combobox() const;
    bool OnSelectionAccepted(const CEGUI::EventArgs& args);

    const char* m_szWindow;
    const char* m_szLabel;
};

// "true" or "false" from a check box.
class ConfigCheckBox : public ConfigItem {
public:
    ConfigCheckBox(const char* key, const char* windowName);
    void Bind() override;
    void Refresh(const std::string& value) override;
    // After the box was ticked or unticked, with its new state.
    virtual void OnTick(bool ticked) {}

    const char* GetWindowName() const { return m_szWindow; }

protected:
    bool OnCheckStateChanged(const CEGUI::EventArgs& args);

    const char* m_szWindow;
};

// A level 0..5 with a raise and a lower button and a picture of the level.
class ConfigLevel : public ConfigItem {
public:
    ConfigLevel(const char* key, const char* raiseName, const char* lowerName, const char* imageName);
    void Bind() override;
    void Refresh(const std::string& value) override;

    int32_t GetLevel() const { return m_nLevel; }
    // The buttons: one step, kept within 0..5, then the picture and the pending value.
    bool OnRaise(const CEGUI::EventArgs& args);
    bool OnLower(const CEGUI::EventArgs& args);

protected:
    void ShowImage();

    int32_t m_nLevel = 0;
    const char* m_szRaise;
    const char* m_szLower;
    const char* m_szImage;
};

// True when the value's first four bytes are "true".
bool IsTrueValue(const std::string& value);
