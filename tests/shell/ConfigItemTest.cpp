// The settings items driven as the settings panel and the server drive them: level bounds, pending and applied
// values, the theme radio, the refusals that only the server's record sets, and the panel's store and defaults.
#include "InterfaceFixture.h"

#include "core/Settings.h"
#include "engine/SceneManager.h"
#include "handlers/MsgLogin.h"
#include "core/Utility.h"
#include "panels/UIConfig.h"
#include "panels/UILevelTip.h"
#include "shell/ConfigItems.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/widgets/Combobox.h>
#include <CEGUI/widgets/ToggleButton.h>

namespace {

// The interface is built once for the suite. The base SetUp clears only the error reporter and the
// recorded frames, so item values, ticks and stored rows carry over between cases that run in one
// process.
class Settings : public InterfaceFixture {
protected:
    static void SetUpTestSuite() {
        InterfaceFixture::SetUpTestSuite();
        CreateInterface();
    }
    // Finds an item by its exact key. An unknown key throws, which ends the case with a message
    // where a null reference would crash it. Several items have an empty key, so this lookup
    // cannot tell those apart.
    static ConfigItem& Item(const std::string& key) {
        for (ConfigItem* item : ConfigItem::Registry())
            if (item->GetKey() == key) return *item;
        throw std::runtime_error("no item " + key);
    }
    // The refusal items have no key: they are found by their check box.
    static ConfigCheckBox& Refusal(const char* window) {
        // The cast passes over items of other kinds. Building a std::string from the window name
        // compares the characters; two plain char pointers would compare addresses.
        for (ConfigItem* item : ConfigItem::Registry())
            if (auto* box = dynamic_cast<ConfigCheckBox*>(item); box && std::string(box->GetWindowName()) == window)
                return *box;
        throw std::runtime_error(std::string("no item ") + window);
    }
    // The result is null when the window is not a toggle button, and callers use it unchecked, so
    // the name must be that of a check box or radio button.
    static CEGUI::ToggleButton* Box(const char* name) { return dynamic_cast<CEGUI::ToggleButton*>(Window(name)); }
    // A tick as the player makes it: the box's state changes and its event reaches the item.
    static void Tick(const char* name, bool ticked) { Box(name)->setSelected(ticked); }
};

TEST_F(Settings, RegistryInConstructionOrder) {
    std::vector<std::string> names;
    for (ConfigItem* item : ConfigItem::Registry()) {
        auto* box = dynamic_cast<ConfigCheckBox*>(item);
        // An item with a key is listed by it. The refusals have none, so their check box's window
        // name stands in and keeps them distinguishable in the list.
        names.push_back(item->GetKey().empty() && box ? box->GetWindowName() : item->GetKey());
    }
    // The full list is compared, order included, so an item that is added, dropped or constructed
    // at another point shows up here.
    const std::vector<std::string> expected = {"Resolution",
                                               "Fullscreen",
                                               "Shadow",
                                               "Antialiasing",
                                               "BGM",
                                               "SoundEffect",
                                               "CFG/CHKBOX/Friend",
                                               "CFG/CHKBOX/Team",
                                               "CFG/CHKBOX/Trade",
                                               "EffectDetail",
                                               "LevelUpTip",
                                               "theme1",
                                               "theme2",
                                               "theme3"};
    EXPECT_EQ(names, expected);
}

TEST_F(Settings, LoadedFromTheDatabaseAndApplied) {
    // Loaded at the panel's creation: the shipped values are in force, the options and defaults known.
    EXPECT_EQ(Item("BGM").GetCurrent(), "3");
    // Current value and default are held apart even where they are equal, as here. The Default
    // button needs the second when the first has moved.
    EXPECT_EQ(Item("BGM").GetDefault(), "3");
    EXPECT_FALSE(Item("BGM").IsChanged());
    // The picture's name is built from the level, so level 3 shows Volume3.
    EXPECT_EQ(ui::GetProperty(Window("CFG/Image/Bgm"), "Image"), "MainUI3/Volume3");
    EXPECT_TRUE(Box("CFG/Theme1")->isSelected());
    EXPECT_FALSE(Box("CFG/CHKBOX/FULLSCREEN")->isSelected());
    // Resolution has an empty stored value: its first option stands in.
    EXPECT_EQ(Item("Resolution").GetCurrent(), "");
    // GetCurrent returns the stored text as it is, even when empty, while GetValue puts the
    // default in its place. Code that needs a usable resolution has to read GetValue.
    EXPECT_EQ(Item("Resolution").GetValue(), "1024 * 768");
    auto* resolutions = dynamic_cast<CEGUI::Combobox*>(Window("CFG/CBOX/RES"));
    ASSERT_NE(resolutions, nullptr);
    EXPECT_EQ(resolutions->getItemCount(), 4u);
    EXPECT_TRUE(SentWithId(0x130000).empty()) << "the refusals have no stored value to apply";
}

TEST_F(Settings, LevelBounds) {
    // A cast to a reference throws if the item is of another kind, so no null check is needed
    // afterwards.
    ConfigLevel& bgm = dynamic_cast<ConfigLevel&>(Item("BGM"));
    struct Case {
        const char* start;
        const char* button;
        int presses;
        int level;
        const char* pending;
    };
    // AB raises the level by one and JB lowers it, held within 0 to 5. Five presses of JB from 3
    // give 2, 1, 0 and then stay at 0; three presses of AB from 4 give 5 and stay there.
    const Case cases[] = {
        {"5", "CFG/BGM/AB", 1, 5, "5"},
        {"0", "CFG/BGM/JB", 1, 0, "0"},
        {"3", "CFG/BGM/AB", 1, 4, "4"},
        {"3", "CFG/BGM/JB", 5, 0, "0"},
        {"4", "CFG/BGM/AB", 3, 5, "5"},
        // Stored levels outside 0..5 come back within at the first step.
        {"9", "CFG/BGM/AB", 1, 5, "5"},
        {"-2", "CFG/BGM/JB", 1, 0, "0"},
    };
    for (const Case& c : cases) {
        // Refresh gives the item and its widget a starting level but leaves the current value
        // alone. That is why Revert after the loop returns to 3, although the last case began at
        // -2.
        bgm.Refresh(c.start);
        for (int i = 0; i < c.presses; ++i)
            Click(c.button);
        EXPECT_EQ(bgm.GetLevel(), c.level) << c.start << " " << c.button;
        EXPECT_EQ(bgm.GetPending(), c.pending) << c.start << " " << c.button;
        // Value, pending text and picture must move together: the player sees only the picture,
        // while Apply works from the pending text.
        EXPECT_EQ(ui::GetProperty(Window("CFG/Image/Bgm"), "Image"), "MainUI3/Volume" + std::to_string(c.level));
    }
    bgm.Revert();
    EXPECT_EQ(bgm.GetPending(), "3");
    EXPECT_EQ(bgm.GetLevel(), 3) << "the widget follows";
}

TEST_F(Settings, PendingAndApply) {
    ConfigItem& shadow = Item("Shadow");
    // IsChanged compares the pending value with the current one and is no record of having been
    // touched. The current value is "false" here, so "true" counts as a change and setting "false"
    // again takes it back.
    shadow.SetPending("true");
    EXPECT_TRUE(shadow.IsChanged());
    shadow.SetPending("");
    EXPECT_EQ(shadow.GetPending(), "true") << "an empty value does nothing";
    shadow.SetPending("false");
    EXPECT_FALSE(shadow.IsChanged()) << "back to the current value";

    // Apply without change neither applies nor sends: a refusal unchanged sends nothing, changed it sends once.
    ConfigItem& friends = Refusal("CFG/CHKBOX/Friend");
    friends.Apply(true);
    EXPECT_TRUE(SentWithId(0x130000).empty());
    Tick("CFG/CHKBOX/Friend", true);
    EXPECT_TRUE(friends.IsChanged());
    friends.Apply(true);
    // The first Apply made the pending value current, so this second one finds no difference and
    // sends no frame.
    friends.Apply(true);
    const std::vector<SentFrame> sent = SentWithId(0x130000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param, 0);
    // The payload is one byte. The length is given explicitly because, for the zero byte further
    // down, a string built from the literal alone would end at once and come out empty.
    EXPECT_EQ(sent[0].payload, std::string("\x01", 1));
    // Switching off is a change like switching on, so it sends a second frame that carries 0.
    Tick("CFG/CHKBOX/Friend", false);
    friends.Apply(true);
    ASSERT_EQ(SentWithId(0x130000).size(), 2u);
    EXPECT_EQ(SentWithId(0x130000)[1].payload, std::string("\x00", 1));
}

TEST_F(Settings, ResolutionFromItsListAndHiddenInFullScreen) {
    auto* box = dynamic_cast<CEGUI::Combobox*>(Window("CFG/CBOX/RES"));
    ASSERT_NE(box, nullptr);
    // Selecting the row in code does not tell the item that the player accepted it, so the list's
    // accepted event is fired by hand afterwards. Index 2 is the third option, "1280 * 960".
    box->setItemSelectState(size_t(2), true);
    CEGUI::WindowEventArgs args(box);
    box->fireEvent(CEGUI::Combobox::EventListSelectionAccepted, args, CEGUI::Combobox::EventNamespace);
    ConfigItem& resolution = Item("Resolution");
    EXPECT_EQ(resolution.GetPending(), "1280 * 960");
    resolution.Apply(true);
    EXPECT_EQ(resolution.GetValue(), "1280 * 960");
    // The window keeps its size until the next start, and the system list says so.
    auto* info = dynamic_cast<CEGUI::Listbox*>(Window("CHT/INFO"));
    ASSERT_NE(info, nullptr);
    // The row is fetched with count - 1, which would wrap round to a huge index on an empty list,
    // so the case stops here if there is no row.
    ASSERT_GT(info->getItemCount(), 0u);
    const std::string last = info->getListboxItemFromIndex(info->getItemCount() - 1)->getText().c_str();
    // Only a fragment is searched for, so the rest of the line may be worded freely. A failure
    // prints the whole line.
    EXPECT_NE(last.find("\xE4\xB8\x8B\xE6\xAC\xA1\xE5\x90\xAF\xE5\x8A\xA8"), std::string::npos) << last;

    ConfigItem& fullscreen = Item("Fullscreen");
    Tick("CFG/CHKBOX/FULLSCREEN", true);
    fullscreen.Apply(true);
    EXPECT_TRUE(pGameCtrl->IsFullScreen());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(Window("CFG/STXT/RES")->isVisible());
    // Going back to a window must undo everything that full screen did: the game control's state,
    // the list and its label.
    Tick("CFG/CHKBOX/FULLSCREEN", false);
    fullscreen.Apply(true);
    EXPECT_FALSE(pGameCtrl->IsFullScreen());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(Window("CFG/STXT/RES")->isVisible());
}

TEST_F(Settings, EffectDetail) {
    auto* scene = ::SceneManager::GetInstancePtr();
    ASSERT_NE(scene, nullptr) << "the panel's load applied the stored level";
    EXPECT_FLOAT_EQ(scene->GetParticleQuality(), 0.6f);
    ConfigItem& detail = Item("EffectDetail");
    // Quality is the level divided by 5, so 3 gives 0.6 and 5 gives 1. Level 0 is the exception:
    // it gives 0.1, not 0. Level 3 comes last and leaves the item as it started.
    const struct {
        const char* level;
        float quality;
    } cases[] = {{"0", 0.1f}, {"1", 0.2f}, {"5", 1.0f}, {"3", 0.6f}};
    for (const auto& c : cases) {
        detail.SetPending(c.level);
        detail.Apply(true);
        EXPECT_FLOAT_EQ(scene->GetParticleQuality(), c.quality) << c.level;
    }
}

TEST_F(Settings, ThemesTickLikeRadioButtons) {
    ASSERT_TRUE(Box("CFG/Theme1")->isSelected());
    // One tick changes more than one item: the other boxes are cleared and their pending values
    // become "false", so no two themes can be pending as "true" together.
    Tick("CFG/Theme2", true);
    EXPECT_FALSE(Box("CFG/Theme1")->isSelected());
    EXPECT_TRUE(Box("CFG/Theme2")->isSelected());
    EXPECT_FALSE(Box("CFG/Theme3")->isSelected());
    EXPECT_EQ(Item("theme1").GetPending(), "false");
    EXPECT_EQ(Item("theme2").GetPending(), "true");
    EXPECT_EQ(Item("theme3").GetPending(), "false");
    // All three are applied because the choice is spread over them: theme1 has to give up its
    // "true" just as theme2 has to take it.
    for (const char* key : {"theme1", "theme2", "theme3"})
        Item(key).Apply(true);
    // The theme in force is the number of the item that holds "true".
    EXPECT_EQ(GetUITheme(), 2);
    Tick("CFG/Theme3", true);
    EXPECT_FALSE(Box("CFG/Theme2")->isSelected());
    EXPECT_FALSE(Box("CFG/Theme1")->isSelected());
    // Theme 2 was applied and theme 3 only ticked, so the reverts must bring back 2. They too have
    // to cover all three items, since the tick on 3 had also changed theme2's pending value.
    for (const char* key : {"theme1", "theme2", "theme3"})
        Item(key).Revert();
    EXPECT_TRUE(Box("CFG/Theme2")->isSelected());
    EXPECT_FALSE(Box("CFG/Theme3")->isSelected());
}

TEST_F(Settings, RefusalBytesOfTheServerRecord) {
    struct Case {
        int byte;
        const char* box;
    };
    // Each refusal is read from its own byte of the record. The byte order is Trade, Friend, Team,
    // which is not the order of the items in the registry.
    const Case cases[] = {{152, "CFG/CHKBOX/Trade"}, {153, "CFG/CHKBOX/Friend"}, {154, "CFG/CHKBOX/Team"}};
    for (const Case& c : cases) {
        // A new record is used for each round so that a single byte is set. The inner loop then
        // shows that it switches its own box on and the other two off.
        ServerSettings record;
        // The value 7 still counts as on, so the byte is not compared with 1.
        record.byData[c.byte] = 7;
        ASSERT_TRUE(MsgLogin::OnInitSettings(0x130008, 0, reinterpret_cast<const char*>(&record), sizeof record));
        for (const Case& other : cases) {
            EXPECT_EQ(Box(other.box)->isSelected(), other.byte == c.byte) << c.byte << " " << other.box;
            // The record sets the current value along with the tick. If only the tick moved, the
            // item would count as changed, and the next Apply would send the server's own setting
            // back to it.
            EXPECT_EQ(Refusal(other.box).GetCurrent(), other.byte == c.byte ? "true" : "false") << c.byte;
            EXPECT_FALSE(Refusal(other.box).IsChanged());
        }
    }
    EXPECT_TRUE(s_client.sent.empty()) << "nothing goes back to the server";
    // A short record is dropped and changes nothing.
    ServerSettings record;
    // At 100 bytes the record ends before the refusal bytes at 152 to 154. Team was the last box
    // switched on in the loop, so its tick shows that nothing was taken from the short record.
    EXPECT_FALSE(MsgLogin::OnInitSettings(0x130008, 0, reinterpret_cast<const char*>(&record), 100));
    EXPECT_TRUE(Box("CFG/CHKBOX/Team")->isSelected());
}

TEST_F(Settings, PanelStoresAppliesAndAsksBeforeClosing) {
    ASSERT_TRUE(gUIConfig.Show());
    // Sound effects go from 3 to 4, which gives the panel something to lose when it is closed.
    Click("CFG/SE/AB");
    EXPECT_TRUE(Item("SoundEffect").IsChanged());
    // Closing with a change asks first; cancelling keeps the change, discarding reverts it.
    EXPECT_FALSE(gUIConfig.Hide());
    EXPECT_TRUE(Window("CFG/NS")->isVisible());
    // The question is modal, so the panel beneath it gets no clicks until one of its buttons is
    // pressed.
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getModalWindow(), Window("CFG/NS"));
    Click("CFG/NS/NO");
    EXPECT_FALSE(Window("CFG/NS")->isVisible());
    EXPECT_TRUE(gUIConfig.IsVisible());
    EXPECT_EQ(Item("SoundEffect").GetPending(), "4");
    // The change is still pending after the cancel, so the next attempt to close has to ask again.
    EXPECT_FALSE(gUIConfig.Hide());
    Click("CFG/NS/OK");
    EXPECT_FALSE(gUIConfig.IsVisible());
    // The modal state has to be released along with the panel; a hidden window that kept it would
    // hold back input to all others.
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getModalWindow(), nullptr);
    EXPECT_EQ(Item("SoundEffect").GetPending(), "3");
    // The stored row is read as well, which shows that a discarded change never reached the
    // database.
    EXPECT_EQ(ReadSetting("SoundEffect"), "3");

    // OK applies and stores; rows are only updated.
    ASSERT_TRUE(gUIConfig.Show());
    Click("CFG/SE/AB");
    Tick("CFG/CHKBOX/SHADOW", true);
    Click("CFG/BTN/OK");
    EXPECT_FALSE(gUIConfig.IsVisible());
    EXPECT_EQ(Item("SoundEffect").GetCurrent(), "4");
    EXPECT_EQ(ReadSetting("SoundEffect"), "4");
    EXPECT_EQ(ReadSetting("Shadow"), "true");
    // OK also writes items that the player did not touch. The resolution row was empty before and
    // now holds the default text.
    EXPECT_EQ(ReadSetting("Resolution"), "1024 * 768") << "an empty value is stored as its default";

    // Default then OK stores every default.
    ASSERT_TRUE(gUIConfig.Show());
    Click("CFG/BTN/Default");
    // The widgets show the defaults as soon as the button is pressed. The stored rows are checked
    // only after OK.
    EXPECT_EQ(dynamic_cast<ConfigLevel&>(Item("SoundEffect")).GetLevel(), 3);
    EXPECT_FALSE(Box("CFG/CHKBOX/SHADOW")->isSelected());
    Click("CFG/BTN/OK");
    EXPECT_EQ(ReadSetting("SoundEffect"), "3");
    EXPECT_EQ(ReadSetting("Shadow"), "false");
    EXPECT_EQ(ReadSetting("LevelUpTip"), "true");
}

TEST_F(Settings, TabsFromTheServerBlock) {
    // In CEGUI, isVisible reads the window's own flag and ignores hidden parents, so this tells
    // which page is chosen, not whether the player can see it.
    auto pageShown = [](int index) { return Window(("CFG/Tab" + std::to_string(index)).c_str())->isVisible(); };
    auto tabCaptions = [] {
        std::vector<std::string> captions;
        for (const TabRecord& tab : gUIConfig.GetTabs())
            captions.push_back(tab.button->getText().c_str());
        return captions;
    };
    // The expected captions come from the game's own text table, so the case does not depend on
    // the language of the texts.
    const std::vector<std::string> captions = {GetErrorTextUtf8(3003100), GetErrorTextUtf8(3003101),
                                               GetErrorTextUtf8(3003102)};
    // Without this, a text that is missing from the table would match an equally empty caption and
    // the comparison would prove nothing.
    ASSERT_FALSE(captions[0].empty());
    ServerSettings record;
    const char* block = reinterpret_cast<const char*>(&record);

    // Before the server's block the panel opens on its first page, without a tab row.
    gUIConfig.Reset();
    ASSERT_TRUE(gUIConfig.GetTabs().empty());
    ASSERT_TRUE(gUIConfig.Show());
    EXPECT_TRUE(pageShown(0));
    EXPECT_FALSE(pageShown(1));
    EXPECT_FALSE(pageShown(2));
    ASSERT_TRUE(gUIConfig.Hide());

    // The block adds the three tabs once, however often it comes; a reset destroys them and the next block adds
    // them again.
    for (int round = 0; round < 2; ++round) {
        // The block is sent twice in each round: the first one builds the tabs and the second must
        // find them there and add none.
        for (int block_count = 0; block_count < 2; ++block_count) {
            ASSERT_TRUE(MsgLogin::OnInitSettings(0x130008, 0, block, sizeof record));
            EXPECT_EQ(tabCaptions(), captions) << round << " " << block_count;
        }
        ASSERT_TRUE(gUIConfig.Show());
        // Going from the last tab to the first makes the first step a real change of page, since
        // the panel opens on page 0, and leaves it on page 0 at the end.
        for (int index : {2, 1, 0}) {
            dynamic_cast<CEGUI::ToggleButton*>(gUIConfig.GetTabs()[index].button)->setSelected(true);
            for (int page = 0; page < 3; ++page)
                EXPECT_EQ(pageShown(page), page == index) << "tab " << index << " page " << page;
        }
        ASSERT_TRUE(gUIConfig.Hide());
        gUIConfig.Reset();
        EXPECT_TRUE(gUIConfig.GetTabs().empty());
        // The tab buttons are looked up by caption, so one that outlived the reset would still be
        // found under that name.
        for (const std::string& caption : captions)
            EXPECT_FALSE(ui::IsWindowPresent(ui::Utf8String(caption.c_str()))) << "the tab buttons are destroyed";
    }
}

TEST_F(Settings, ReturnToLoginDropsPendingChanges) {
    ASSERT_TRUE(gUIConfig.Show());
    // The value is read here and not written as a constant, because an earlier case in the same
    // process may have left another level.
    const std::string before = Item("SoundEffect").GetPending();
    Click("CFG/SE/AB");
    ASSERT_TRUE(Item("SoundEffect").IsChanged());
    // This path has to close the panel even with a change pending, where Hide would refuse and
    // ask. The change is reverted without the player being consulted.
    CloseAllGameUI();
    EXPECT_FALSE(gUIConfig.IsVisible());
    EXPECT_FALSE(Window("CFG/NS")->isVisible()) << "no question over the login screen";
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getModalWindow(), nullptr);
    EXPECT_FALSE(Item("SoundEffect").IsChanged());
    EXPECT_EQ(Item("SoundEffect").GetPending(), before);
}

TEST_F(Settings, LevelUpTipSwitchReachesTheTipPanel) {
    ConfigItem& tip = Item("LevelUpTip");
    // The stored default is "true", so "false" comes first to make a real change, and "true" then
    // puts the switch back. The panel keeps it as 1 or 0, not as text.
    for (const char* value : {"false", "true"}) {
        tip.SetPending(value);
        tip.Apply(true);
        EXPECT_EQ(UILevelTip::byShowAtOnce, std::string(value) == "true" ? 1 : 0) << value;
    }
    tip.Revert();
}

} // namespace
