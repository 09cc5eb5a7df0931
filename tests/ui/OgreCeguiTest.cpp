/*
 * Tests the interface manager on live CEGUI objects: loading the schemes and layouts a config file
 * lists, cutting pictures into counted grid imagesets, and showing numbered dialogs that answer
 * through a callback. Manager and root sheet are shared by the whole run, so the fixtures work on
 * files in a temporary folder and put back the root and schemes a test replaced or added. Dialog
 * answers are copied into one global record, because the callback is a plain function and the
 * dialog may be gone when the test checks it.
 */
#include "GuiTest.h"

#include "ui/CeguiLayer.h"

#include "core/DebugLog.h"

#include <CEGUI/CEGUI.h>

#include <stdexcept>

using namespace uitest;

namespace {

// ---- interface files

// Every type the game's scheme maps can be created (a mapping without a look or renderer throws on creation).
TEST_F(GuiTest, EveryMappedTypeOfTheSchemeCreates) {
    auto& windows = CEGUI::WindowManager::getSingleton();
    auto& factories = CEGUI::WindowFactoryManager::getSingleton();
    int created = 0;
    for (auto it = factories.getFalagardMappingIterator(); !it.isAtEnd(); ++it) {
        const CEGUI::String type = it.getCurrentKey();
        // Skips mappings that do not belong to the game's scheme.
        if (type.find("GameUI2/") != 0) continue;
        // Stays null when creation throws, so the loop reports that type and goes on to the next.
        CEGUI::Window* window = nullptr;
        EXPECT_NO_THROW(window = windows.createWindow(type)) << type;
        if (window) windows.destroyWindow(window), ++created;
    }
    // Without this the test would pass with no scheme loaded, since the loop would then check
    // nothing.
    EXPECT_GT(created, 10);
    CEGUI::Window* drag = nullptr;
    ASSERT_NO_THROW(drag = windows.createWindow("GameUI2/DragContainer"));
    // Creation alone does not show that the type is mapped to the right class, so the class is
    // checked too.
    EXPECT_NE(dynamic_cast<CEGUI::DragContainer*>(drag), nullptr);
    windows.destroyWindow(drag);
}

class GuiFilesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_folder = MakeTempFolder();
        // Setting group directories belongs to the default provider, not to the general provider
        // interface, hence the cast.
        auto* provider =
            static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        provider->setResourceGroupDirectory("GUI", m_folder + "/");
        provider->setResourceGroupDirectory("GUISchemes", m_folder + "/");
        provider->setResourceGroupDirectory("GUILayouts", m_folder + "/");
        WriteText(m_folder + "/A.scheme", R"(<GUIScheme version="5" name="TestSchemeA"></GUIScheme>)");
        WriteText(m_folder + "/B.scheme", R"(<GUIScheme version="5" name="TestSchemeB"></GUIScheme>)");
        WriteText(m_folder + "/Sheet.layout",
                  R"(<GUILayout version="4"><Window type="DefaultWindow" name="TestSheet"/></GUILayout>)");
        WriteText(m_folder + "/Panel.layout",
                  R"(<GUILayout version="4"><Window type="DefaultWindow" name="TestPanel"/></GUILayout>)");
        // Kept before any load, because a successful LoadGUIFiles replaces the manager's root.
        m_root = gpGUI->GetRootWindow();
    }
    void TearDown() override {
        auto& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        // Only a sheet loaded by the test may be destroyed; when the load failed, the context
        // still holds the shared root that later tests need.
        if (context.getRootWindow() != m_root) {
            CEGUI::WindowManager::getSingleton().destroyWindow(context.getRootWindow());
            context.setRootWindow(m_root);
        }
        // The manager keeps its own root pointer beside the context's. Both must be back before
        // GuiTest::TearDown, which cleans up below the shared root.
        gpGUI->ResetRootForTest(m_root);
        // Schemes are registered by name for the whole run. One left behind would make a later
        // test's isDefined check true without a load.
        for (const char* scheme : {"TestSchemeA", "TestSchemeB"})
            if (CEGUI::SchemeManager::getSingleton().isDefined(scheme))
                CEGUI::SchemeManager::getSingleton().destroy(scheme);
        GuiTest::TearDown();
    }
    // Replaces the config of the previous call, so one test can go through several texts.
    void WriteConfig(const std::string& text) { WriteText(m_folder + "/GUILoadFile.cfg", text); }

    std::string m_folder;
    CEGUI::Window* m_root = nullptr;
};

TEST_F(GuiFilesTest, EverySiblingOfTheFirstEntryCounts) {
    // Only the first entry of a list needs the right element name, "scheme" or "layout". The
    // entries after it are loaded whatever they are called.
    WriteConfig(R"(<cfg>
        <schemes><scheme file="A.scheme"/><anything file="B.scheme"/></schemes>
        <layouts><layout file="Sheet.layout"/><panel file="Panel.layout"/></layouts></cfg>)");
    EXPECT_TRUE(gpGUI->LoadGUIFiles());
    EXPECT_TRUE(CEGUI::SchemeManager::getSingleton().isDefined("TestSchemeA"));
    EXPECT_TRUE(CEGUI::SchemeManager::getSingleton().isDefined("TestSchemeB"));
    ASSERT_NE(gpGUI->GetRootWindow(), nullptr);
    // The first layout becomes the root sheet, and each later one is attached below it.
    EXPECT_EQ(gpGUI->GetRootWindow()->getName(), CEGUI::String("TestSheet"));
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), gpGUI->GetRootWindow());
    ASSERT_NE(ui::FindWindow("TestPanel"), nullptr);
    EXPECT_EQ(ui::FindWindow("TestPanel")->getParent(), gpGUI->GetRootWindow());
}

TEST_F(GuiFilesTest, MissingListsGiveFalse) {
    struct Case {
        const char* config;
        bool schemeLoaded;
    };
    // In order: no scheme list, a first scheme entry with the wrong name, no layout list, a first
    // layout entry with the wrong name, and a first layout whose file is missing. Schemes are
    // loaded before the layouts are looked at, so in the last three cases the scheme stays defined
    // although the load returns false.
    const Case cases[] = {
        {"<cfg><layouts><layout file=\"Sheet.layout\"/></layouts></cfg>", false},
        {"<cfg><schemes><other file=\"A.scheme\"/></schemes></cfg>", false},
        {"<cfg><schemes><scheme file=\"A.scheme\"/></schemes></cfg>", true},
        {"<cfg><schemes><scheme file=\"A.scheme\"/></schemes><layouts><x file=\"Sheet.layout\"/></layouts></cfg>",
         true},
        {"<cfg><schemes><scheme file=\"A.scheme\"/></schemes><layouts><layout "
         "file=\"Missing.layout\"/></layouts></cfg>",
         true},
    };
    for (const auto& c : cases) {
        WriteConfig(c.config);
        EXPECT_FALSE(gpGUI->LoadGUIFiles()) << c.config;
        EXPECT_EQ(CEGUI::SchemeManager::getSingleton().isDefined("TestSchemeA"), c.schemeLoaded) << c.config;
        EXPECT_EQ(gpGUI->GetRootWindow(), m_root) << "the root stays as it was: " << c.config;
        // Left defined, the scheme would let the next case's check pass without anything being
        // loaded.
        if (CEGUI::SchemeManager::getSingleton().isDefined("TestSchemeA"))
            CEGUI::SchemeManager::getSingleton().destroy("TestSchemeA");
    }
}

TEST_F(GuiFilesTest, MissingOrBrokenLaterLayoutSkipsOnlyThatPanel) {
    // This file is wrong twice: it uses an unknown window type and lacks its closing tag.
    WriteText(m_folder + "/Broken.layout", "<GUILayout version=\"4\"><Window type=\"NoSuchType\" name=\"X\"/>");
    // Panel.layout comes last, so it is found only if loading goes on past the absent scheme, the
    // absent layout and the broken one. Only the first layout is indispensable.
    WriteConfig(R"(<cfg><schemes><scheme file="A.scheme"/><scheme file="Absent.scheme"/></schemes>
        <layouts><layout file="Sheet.layout"/><layout file="Gone.layout"/><layout file="Broken.layout"/>
        <layout file="Panel.layout"/></layouts></cfg>)");
    EXPECT_TRUE(gpGUI->LoadGUIFiles());
    EXPECT_NE(ui::FindWindow("TestPanel"), nullptr);
}

TEST_F(GuiFilesTest, MalformedOrMissingConfigThrowsItsReport) {
    // An unclosed element, an empty file and text that is not XML must all end in the same report.
    for (const char* config : {"<cfg><schemes><scheme file=\"A.scheme\"></schemes>", "", "not xml at all <"}) {
        WriteConfig(config);
        // EXPECT_THROW would check only the type; the message matters here as well.
        try {
            gpGUI->LoadGUIFiles();
            ADD_FAILURE() << "no exception for: " << config;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "GUILoadFile.cfg format error! exiting.");
        }
    }
    std::remove((m_folder + "/GUILoadFile.cfg").c_str());
    EXPECT_THROW(gpGUI->LoadGUIFiles(), std::runtime_error);
}

TEST_F(GuiFilesTest, SecondManagerIsRefused) {
    // When a constructor throws, new frees the memory itself, so nothing is left to delete.
    EXPECT_THROW(new COgreCegui(), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
    // The refused manager must neither replace nor clear the global pointer to the first one.
    ASSERT_NE(gpGUI, nullptr);
    EXPECT_EQ(gpGUI->GetRootWindow(), m_root);
}

// ---- grid imagesets

class ImagesetTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_folder = MakeTempFolder();
        auto* provider =
            static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        provider->setResourceGroupDirectory("General", m_folder + "/");
        // Cut into 4 columns and 2 rows, 64 by 32 gives cells of 16 by 16.
        WritePng(m_folder + "/grid.png", 64, 32);
        // The picture that stands in when a requested one cannot be found; its size differs from
        // the grid's so the tests can tell them apart.
        WritePng(m_folder + "/EmptyPic.png", 8, 8);
    }
    std::string m_folder;
};

TEST_F(ImagesetTest, GridCellsFromAPicture) {
    ui::Imageset* set = gpGUI->LoadImageset("grid.png", 4, 2);
    ASSERT_NE(set, nullptr);
    // The set is registered under the picture's name with ".FI" added.
    EXPECT_EQ(set->getName(), CEGUI::String("grid.png.FI"));
    EXPECT_EQ(set->getImageCount(), 8u);
    struct Case {
        const char* cell;
        float x, y;
    };
    // A cell is named row first, then column: "1.3" is row 1, column 3, so x is 3 * 16 = 48 and y
    // is 1 * 16 = 16.
    for (const Case& c : {Case{"0.0", 0, 0}, Case{"0.3", 48, 0}, Case{"1.0", 0, 16}, Case{"1.3", 48, 16}}) {
        const CEGUI::Rectf area = set->getImageArea(c.cell);
        EXPECT_EQ(area, CEGUI::Rectf(CEGUI::Vector2f(c.x, c.y), CEGUI::Sizef(16, 16))) << c.cell;
        ASSERT_NE(set->getImage(c.cell), nullptr) << c.cell;
        EXPECT_EQ(set->getImage(c.cell)->getRenderedSize(), CEGUI::Sizef(16, 16));
        EXPECT_EQ(set->getImage(c.cell)->getRenderedOffset(), CEGUI::Vector2f(0, 0));
    }
    // The arguments run column, then row, the reverse of the cell name: (3, 1) is cell "1.3".
    EXPECT_EQ(gpGUI->GetGridImage("grid.png", 3, 1), set->getImage("1.3"));
    EXPECT_EQ(gpGUI->GetGridImage("grid.png", 4, 1), nullptr) << "outside the grid";
    EXPECT_EQ(GetImagesetCell(set, 3, 1), set->getImage("1.3"));
    // Outside the grid this function throws, where GetGridImage returns null.
    EXPECT_THROW(GetImagesetCell(set, 4, 1), CEGUI::UnknownObjectException);

    CEGUI::String text;
    // The text is written into the first argument and also returned.
    EXPECT_EQ(gpGUI->MakeImageString(text, "grid.png", 3, 1), CEGUI::String("grid.png.FI/1.3"));
    // The text serves as an image property as it stands.
    CEGUI::Window* image = MakeWindow("GameUI2/StaticImage", "PIC/Grid");
    image->setProperty("Image", text);
    EXPECT_EQ(image->getProperty("Image"), text);
    // The window still refers to an image of the set, so it goes before the set is released.
    CEGUI::WindowManager::getSingleton().destroyWindow(image);
    EXPECT_TRUE(gpGUI->ReleaseImageset(set));
}

TEST_F(ImagesetTest, CellNamesAreHexadecimal) {
    // Here the row comes first. Both parts are lower-case hexadecimal, so row 10 becomes "a" and
    // column 31 becomes "1f".
    EXPECT_EQ(ui::GridCellName(10, 2), CEGUI::String("a.2"));
    EXPECT_EQ(ui::GridCellName(0, 31), CEGUI::String("0.1f"));
}

TEST_F(ImagesetTest, ReferenceCounts) {
    ui::Imageset* first = gpGUI->LoadImageset("grid.png", 4, 2);
    // Loading the same picture again returns the existing set and raises its count.
    ui::Imageset* second = gpGUI->LoadImageset("grid.png", 4, 2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gpGUI->GetImagesetRefCount(first), 2);
    EXPECT_TRUE(gpGUI->ReleaseImageset(first));
    EXPECT_TRUE(ui::ImagesetManager::IsDefined("grid.png.FI"));
    EXPECT_EQ(gpGUI->GetImagesetRefCount(first), 1);
    // Releasing through one of its images counts the same.
    EXPECT_TRUE(gpGUI->ReleaseImageOfImageset(first->getImage("0.0")));
    // That was the last reference, so the set goes together with its images and its texture.
    EXPECT_FALSE(ui::ImagesetManager::IsDefined("grid.png.FI"));
    EXPECT_FALSE(CEGUI::ImageManager::getSingleton().isDefined("grid.png.FI/0.0"));
    EXPECT_FALSE(CEGUI::System::getSingleton().getRenderer()->isTextureDefined("grid.png.FI"));

    // Unloading goes by picture name and reports false when there is no such set.
    EXPECT_FALSE(gpGUI->UnloadImageset("grid.png")) << "no longer loaded";
    EXPECT_FALSE(gpGUI->ReleaseImageOfImageset(nullptr));
}

TEST_F(ImagesetTest, MissingPictureShowsTheEmptyPicture) {
    ui::Imageset* set = gpGUI->LoadImageset("absent.png", 4, 2);
    ASSERT_NE(set, nullptr);
    // The set is made from the 8 by 8 replacement picture.
    EXPECT_EQ(set->getTexture()->getOriginalDataSize(), CEGUI::Sizef(8, 8));
    // The requested grid is still applied: 8 / 4 = 2 wide and 8 / 2 = 4 high, which puts "1.3" at
    // x 3 * 2 = 6 and y 4.
    EXPECT_EQ(set->getImageArea("1.3"), CEGUI::Rectf(CEGUI::Vector2f(6, 4), CEGUI::Sizef(2, 4)));
    EXPECT_FALSE(pErrorReporter->IsFatal());
    // The set keeps the name that was asked for, so it is unloaded by that name.
    EXPECT_TRUE(gpGUI->UnloadImageset("absent.png"));
}

TEST_F(ImagesetTest, CellOfAnUnloadedPictureIsFatal) {
    // A cell outside a loaded grid gives null, but asking for a picture that was never loaded is
    // treated as a fatal error.
    EXPECT_THROW(gpGUI->GetGridImage("never.png", 0, 0), FatalReport);
    EXPECT_TRUE(pErrorReporter->IsFatal());
}

TEST_F(ImagesetTest, FileImagesetsAreFoundByName) {
    ui::Imageset* set = ui::ImagesetManager::Get("MainUI2");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isImageDefined("SlotFrame"));
    // The way back from an image to the set that holds it.
    EXPECT_EQ(ui::ImagesetManager::OfImage(set->getImage("Slot")), set);
    EXPECT_EQ(gpGUI->GetImagesetRefCount(set), -1) << "made by the scheme, not counted";
}

// ---- common dialog

struct DialogCall {
    int count = 0;
    // Differs from the answers 0, 1 and 2, so a callback that never ran is noticed.
    int result = -1;
    // May point to a destroyed window by the time a test reads it; compare the address only.
    CEGUI::Window* dialog = nullptr;
    void* data = nullptr;
    CEGUI::String typed;
};
DialogCall gCall;

// Matches the dialog callback's signature, and counts calls so that a double answer shows up.
void RecordDialog(int32_t result, CEGUI::Window* dialog, void* data) {
    ++gCall.count;
    gCall.result = result;
    gCall.dialog = dialog;
    gCall.data = data;
    // The text has to be copied here, while the dialog still exists; after the button is handled
    // its edit box is gone.
    if (CEGUI::Window* edit = ui::FindWindow(dialog->getName() + "/edt")) gCall.typed = edit->getText();
}

class DialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The record is global, so the previous test's answer is wiped first.
        gCall = DialogCall{};
    }
    // Builds a window name from the dialog's number: Name(3, "/QX") is "DLG/Dlg3/QX".
    static CEGUI::String Name(int32_t number, const char* child = "") {
        return "DLG/Dlg" + CEGUI::PropertyHelper<int>::toString(number) + child;
    }
    // Fires the button's click event directly, so neither cursor position nor the modal state
    // plays a part.
    static void Click(const CEGUI::String& button) {
        FireEvent(ui::FindWindow(button), CEGUI::PushButton::EventClicked, CEGUI::PushButton::EventNamespace);
    }
};

TEST_F(DialogTest, OkOnlyDialogConfirmsOnce) {
    int data = 7;
    // The next dialog takes the counter's present value, which then goes up by one. The counter
    // runs on from test to test, so names are built from it and not from fixed numbers.
    const int32_t n = gpGUI->GetDialogCounter();
    // After the callback come the flags for a cancel button and for modal, the callback's data,
    // and the flag for an input box. The cast makes CEGUI read the bytes as UTF-8.
    CEGUI::Window* dialog = gpGUI->ShowCommonDialog(reinterpret_cast<const CEGUI::utf8*>("你好"), "Title",
                                                    &RecordDialog, false, true, &data, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), Name(n));
    EXPECT_EQ(dialog->getParent(), Root());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->getModalState());
    EXPECT_TRUE(dialog->isAlwaysOnTop());
    EXPECT_EQ(ui::FindWindow(Name(n, "/Text"))->getText(), CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("你好")));
    EXPECT_FALSE(ui::FindWindow(Name(n, "/QX"))->isVisible());
    EXPECT_EQ(ui::FindWindow(Name(n, "/QD"))->getXPosition(), CEGUI::UDim(0, 151));
    // The text is 115 high without an input box and 86 with one.
    EXPECT_EQ(ui::FindWindow(Name(n, "/Text"))->getHeight(), CEGUI::UDim(0, 115));
    EXPECT_FALSE(ui::FindWindow(Name(n, "/edt"))->isVisible());
    EXPECT_EQ(gpGUI->GetDialogCounter(), n + 1);

    Click(Name(n, "/QD"));
    EXPECT_EQ(gCall.count, 1);
    // The OK button answers 0; cancel and closing the frame answer 1.
    EXPECT_EQ(gCall.result, 0);
    EXPECT_EQ(gCall.dialog, dialog);
    EXPECT_EQ(gCall.data, &data);
    EXPECT_TRUE(gpGUI->GetDialogs().empty()) << "a hidden dialog goes at the next button";
    EXPECT_FALSE(ui::IsWindowPresent(Name(n)));
}

TEST_F(DialogTest, ClosingTheFrameCancelsOnce) {
    const int32_t n = gpGUI->GetDialogCounter();
    CEGUI::Window* dialog = gpGUI->ShowCommonDialog("text", "title", &RecordDialog, true, false, nullptr, false);
    EXPECT_TRUE(ui::FindWindow(Name(n, "/QX"))->isVisible());
    EXPECT_FALSE(dialog->getModalState());
    FireEvent(dialog, CEGUI::FrameWindow::EventCloseClicked, CEGUI::FrameWindow::EventNamespace);
    // Closing also hides the dialog, and hiding can answer too, so the count shows that the
    // callback ran only once.
    EXPECT_EQ(gCall.count, 1);
    EXPECT_EQ(gCall.result, 1);
    EXPECT_TRUE(gpGUI->GetDialogs().empty());
}

TEST_F(DialogTest, CancelButtonAndOtherButtons) {
    const int32_t n = gpGUI->GetDialogCounter();
    gpGUI->ShowCommonDialog("text", "title", &RecordDialog, true, false, nullptr, false);
    Click(Name(n, "/QX"));
    EXPECT_EQ(gCall.count, 1);
    EXPECT_EQ(gCall.result, 1);

    // Any other code answers 2, and hiding the dialog then must not answer again.
    CEGUI::Window* dialog = gpGUI->ShowCommonDialog("text", "title", &RecordDialog, true, false, nullptr, false);
    gpGUI->OnDialogButton(dialog, "Z");
    EXPECT_EQ(gCall.count, 2);
    EXPECT_EQ(gCall.result, 2);
    EXPECT_TRUE(gpGUI->GetDialogs().empty());
}

TEST_F(DialogTest, TwoDialogsNumberedApart) {
    const int32_t n = gpGUI->GetDialogCounter();
    CEGUI::Window* first = gpGUI->ShowCommonDialog("one", "t", &RecordDialog, true, false, nullptr, false);
    CEGUI::Window* second = gpGUI->ShowCommonDialog("two", "t", &RecordDialog, true, false, nullptr, false);
    EXPECT_EQ(first->getName(), Name(n));
    EXPECT_EQ(second->getName(), Name(n + 1));
    // Answers the newer dialog while the older is open; the older one must stay visible and
    // listed.
    Click(Name(n + 1, "/QD"));
    EXPECT_EQ(gCall.dialog, second);
    EXPECT_TRUE(first->isVisible());
    ASSERT_EQ(gpGUI->GetDialogs().size(), 1u);
    EXPECT_EQ(gpGUI->GetDialogs().front(), first);
}

TEST_F(DialogTest, InputDialogLetsTheCallbackReadTheText) {
    const int32_t n = gpGUI->GetDialogCounter();
    gpGUI->ShowCommonDialog("name?", "t", &RecordDialog, true, false, nullptr, true);
    CEGUI::Window* edit = ui::FindWindow(Name(n, "/edt"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->getID(), 10u);
    EXPECT_EQ(ui::FindWindow(Name(n, "/Text"))->getHeight(), CEGUI::UDim(0, 86));
    edit->setText("typed");
    // The callback reads the edit box during this click, so the text must be set before it.
    Click(Name(n, "/QD"));
    EXPECT_EQ(gCall.typed, CEGUI::String("typed"));
}

TEST_F(DialogTest, CloseDialogsHidesTheFirstVisible) {
    const int32_t n = gpGUI->GetDialogCounter();
    gpGUI->ShowCommonDialog("one", "t", &RecordDialog, true, false, nullptr, false);
    // Has no callback, so the record can only come from the first dialog.
    CEGUI::Window* second = gpGUI->ShowCommonDialog("two", "t", nullptr, true, false, nullptr, false);
    // Only the first visible dialog is hidden; it answers 1, like a cancel, and is removed.
    gpGUI->CloseDialogs(true);
    EXPECT_EQ(gCall.count, 1);
    EXPECT_EQ(gCall.result, 1);
    EXPECT_FALSE(ui::IsWindowPresent(Name(n)));
    ASSERT_EQ(gpGUI->GetDialogs().size(), 1u);
    EXPECT_TRUE(second->isVisible());

    // Hidden by other means, a dialog stays listed until the next sweep.
    second->removeAllEvents();
    // With its event subscriptions removed, hiding reaches no handler, so nothing takes the dialog
    // off the list.
    second->hide();
    EXPECT_EQ(gpGUI->GetDialogs().size(), 1u);
    // The sweep removes dialogs that are already hidden.
    gpGUI->CloseDialogs(false);
    EXPECT_TRUE(gpGUI->GetDialogs().empty());
}

} // namespace
