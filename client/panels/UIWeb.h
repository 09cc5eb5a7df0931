// The web panel "UIWeb": buttons named in weblink.dc open their page outside the game or in a popup browser laid
// over this frame, with the login account and the server's number filled into the address.
#pragma once

#include "ui/UIModule.h"

#include <CEGUI/String.h>

#include <cstdint>
#include <string>

namespace CEGUI {
class EventArgs;
} // namespace CEGUI

class WebPopup;
struct RECT;

class UIWeb : public UIModule {
public:
    static constexpr int32_t kEmptyLinkTip = 3000344;

    UIWeb() : UIModule("UIWeb") {}

    bool OnCreate() override;
    // Closes the popup; the panel is no longer modal.
    void OnHide() override;
    // Centred and modal, with the popup over the inner area (10 px below its top).
    void OnShow() override;
    // Keeps the popup over the panel while it shows and the game window is not minimised.
    void Update(float elapsed) override;

    bool OnLinkButtonClicked(const CEGUI::EventArgs& args);
    // The row of that button: opened outside, in the panel, or (the activity button) the activity calendar.
    void OpenLinkOf(const CEGUI::String& buttonName);
    void SetSize(int32_t height, int32_t width);
    // A link that opens outside the game: handed to the controller's worker thread (task 3).
    void OpenOutside(const std::string& link);

    const std::string& Link() const { return m_strLink; }
    bool PopupRect(RECT& rect) const;

    // The link with its first "{1}" replaced by the account (GBK bytes, percent-encoded) and every "{2}" by value.
    static std::string Substitute(const std::string& link, const std::string& accountCodePage, int32_t value);
    // Every byte but letters, digits and "-_.~" as %XX.
    static std::string PercentEncode(const std::string& bytes);
    // Only web pages are opened: "http://" or "https://" in front, letter case ignored.
    static bool IsWebAddress(const std::string& link);

private:
    WebPopup* m_pPopup = nullptr;
    std::string m_strLink;
};

extern UIWeb gUIWeb;
