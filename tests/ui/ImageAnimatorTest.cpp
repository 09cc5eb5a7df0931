// The animated image's steps over its grid, and the levels of the interface's engine-log logger.
#include "GuiTest.h"

#include "ui/CEGUIOgreLogger.h"
#include "ui/CeguiLayer.h"
#include "ui/ImageAnimator.h"

#include <OGRE/OgreLog.h>

namespace {

class ImageAnimator : public uitest::GuiTest {};

} // namespace

TEST_F(ImageAnimator, FourFramesAtTenUpdatesASecond) {
    auto& renderer = *CEGUI::System::getSingleton().getRenderer();
    CEGUI::Texture& texture = renderer.createTexture("animator_test.FI", CEGUI::Sizef(96, 24));
    ui::Imageset* set = ui::ImagesetManager::Create("animator_test.FI", texture);
    ui::DefineGridCells(*set, 4, 1);
    AnimatedImage image("AnimatedImage/test", *set, 4, 1, nullptr);
    EXPECT_EQ(image.Area().left(), 0.0f);

    // A frame changes once 1/12 s has gathered; the update that finds it adds nothing, so at 10 updates a second
    // every second update steps.
    std::vector<int> columns;
    for (int i = 0; i < 10; ++i) {
        image.Update(0.1f);
        columns.push_back(image.Column());
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
    EXPECT_EQ(image.Area().left(), 24.0f);
    EXPECT_EQ(image.Row(), 0);

    // One cell never changes.
    AnimatedImage still("AnimatedImage/still", *set, 1, 1, nullptr);
    for (int i = 0; i < 5; ++i)
        still.Update(0.2f);
    EXPECT_EQ(still.Column(), 0);
    ui::ImagesetManager::Destroy(set);
}

TEST(GuiLogger, LevelsPrefixesAndEngineLevels) {
    struct Case {
        CEGUI::LoggingLevel level;
        const char* prefix;
        int engine;
    };
    const Case cases[] = {
        {CEGUI::Errors, "(GUI::Error)\t", Ogre::LML_CRITICAL}, {CEGUI::Warnings, "(GUI::Warn)\t", Ogre::LML_NORMAL},
        {CEGUI::Standard, "(GUI::Std) \t", Ogre::LML_NORMAL},  {CEGUI::Informative, "(GUI::Info) \t", Ogre::LML_NORMAL},
        {CEGUI::Insane, "(GUI::Insane)\t", Ogre::LML_TRIVIAL},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CEGUIOgreLogger::Prefix(c.level), c.prefix);
        EXPECT_EQ(CEGUIOgreLogger::OgreLevel(c.level), c.engine);
    }
}
