#include "updater/ui/SkinButton.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

namespace {

using platform::mfc::Dialog;

class Probe : public Dialog {
public:
    Probe() : Dialog(200, 100) {}
    void OnCommand(int id) override { commands.push_back(id); }
    bool OnLButtonDown(int x, int y) override { return x >= 150; } // the right part stands for the page's entries
    std::vector<int> commands;
};

TEST(SkinButtonTest, HoverPressAndDisabledChooseTheirPictures) {
    platform::mfc::Picture normal, disabled, pressed, hover;
    Probe dialog;
    SkinButton button;
    dialog.AddButton(&button, 7);
    button.Move(10, 10, 40, 20);
    button.SetPictures(&normal, &disabled, &normal, &pressed, &hover);
    EXPECT_EQ(&normal, button.Choose(0));

    dialog.InjectMouse(Dialog::kMouseMove, 20, 15); // onto the button
    EXPECT_TRUE(button.MouseInside());
    EXPECT_EQ(&hover, button.Choose(0));
    dialog.InjectMouse(Dialog::kMouseMove, 80, 15); // off again, without a click
    EXPECT_FALSE(button.MouseInside());
    EXPECT_EQ(&normal, button.Choose(0));
    EXPECT_EQ(&pressed, button.Choose(platform::mfc::kButtonPressed));
    EXPECT_EQ(&disabled, button.Choose(platform::mfc::kButtonDisabled | platform::mfc::kButtonPressed));
    EXPECT_TRUE(dialog.commands.empty());
}

TEST(SkinButtonTest, ClickRunsTheCommandOnlyWhenReleasedOnTheButton) {
    Probe dialog;
    SkinButton button;
    dialog.AddButton(&button, 7);
    button.Move(10, 10, 40, 20);
    dialog.InjectMouse(Dialog::kMouseDown, 20, 15);
    dialog.InjectMouse(Dialog::kMouseUp, 20, 15);
    dialog.InjectMouse(Dialog::kMouseDown, 20, 15);
    dialog.InjectMouse(Dialog::kMouseMove, 90, 15);
    dialog.InjectMouse(Dialog::kMouseUp, 90, 15); // dragged off: no command
    button.Show(false);
    dialog.InjectMouse(Dialog::kMouseDown, 20, 15);
    dialog.InjectMouse(Dialog::kMouseUp, 20, 15); // hidden: no command
    EXPECT_EQ(std::vector<int>{7}, dialog.commands);
}

TEST(DialogTest, PressOnAnEmptyPartMovesTheWindowAndOnAnEntryDoesNot) {
    Probe dialog;
    SkinButton button;
    dialog.AddButton(&button, 7);
    button.Move(10, 10, 40, 20);
    dialog.InjectMouse(Dialog::kMouseDown, 100, 50); // empty part
    EXPECT_EQ(1, dialog.DragCount());
    dialog.InjectMouse(Dialog::kMouseDown, 160, 50); // an entry
    dialog.InjectMouse(Dialog::kMouseDown, 20, 15);  // a button
    EXPECT_EQ(1, dialog.DragCount());
}

TEST(WebViewTest, GoesOnlyToTheSitesItWasGiven) {
    platform::web::WebView view;
    view.SetAllowedAddresses({"http://news.example:8080/launch.html", "file:///opt/game/page.html"});
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://news.example:8080/launch.html", true},
        {"http://NEWS.example:8080/other/page.html?x=1", true},
        {"http://news.example/launch.html", false},       // another port
        {"https://news.example:8080/launch.html", false}, // another scheme
        {"http://news.example:8080@evil.example/", false},
        {"http://evil.example/launch.html", false},
        {"file:///opt/game/page.html", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"about:blank", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.allowed, view.IsAllowed(c.url)) << c.url;
    EXPECT_FALSE(view.Navigate("http://evil.example/"));
    EXPECT_EQ(1, view.Refused());
    EXPECT_EQ("http://a.example:80", platform::web::OriginOf("http://A.example/x"));
    EXPECT_EQ("", platform::web::OriginOf("no address"));
}

} // namespace
