// The option rules of the engine start: render system choice, anti-aliasing level, FSAA parameter, video mode.
#include "engine/EngineInterface.h"

#include <gtest/gtest.h>

using namespace SDK::engine_options;

TEST(EngineOptions, RenderSystemIsTheFirstKnownName) {
    struct Case {
        std::vector<std::string> names;
        int index;
        bool direct3D;
    };
    const Case cases[] = {
        {{"OpenGL Rendering Subsystem", "Direct3D9 Rendering Subsystem"}, 0, false},
        {{"Direct3D9 Rendering Subsystem", "OpenGL Rendering Subsystem"}, 0, true},
        {{"OpenGL 3+ Rendering Subsystem", "OpenGL ES 2.x Rendering Subsystem", "OpenGL Rendering Subsystem"},
         2,
         false},
        {{"OpenGL 3+ Rendering Subsystem"}, -1, false},
        {{"opengl rendering subsystem"}, -1, false},
        {{}, -1, false},
    };
    for (const Case& c : cases) {
        bool direct3D = !c.direct3D;
        EXPECT_EQ(SelectRenderSystem(c.names, &direct3D), c.index) << testing::PrintToString(c.names);
        EXPECT_EQ(direct3D, c.direct3D) << testing::PrintToString(c.names);
    }
}

TEST(EngineOptions, AntialiasingLevelAndFsaaParameter) {
    struct Case {
        std::vector<std::string> values;
        bool antialiasing;
        int level;
        const char* fsaa;
    };
    const Case cases[] = {
        {{"None", "Level 2", "Level 4", "NonMaskable 1"}, true, 4, "2"},
        {{"None", "Level 2", "Level 4", "NonMaskable 1"}, false, 4, ""},
        {{"Level 6", "Level 2"}, true, 2, ""}, // the last level in the list decides; FSAA 0 is no parameter
        {{"Level 2", "Level 6"}, true, 6, "4"},
        {{"0", "2", "4"}, true, 4, "2"}, // our GL system lists plain sample counts
        {{"0"}, true, 0, ""},
        {{}, true, 0, ""},
    };
    for (const Case& c : cases) {
        const int level = AntialiasLevel(c.values);
        EXPECT_EQ(level, c.level) << testing::PrintToString(c.values);
        EXPECT_EQ(FsaaParameter(level, c.antialiasing), c.fsaa) << testing::PrintToString(c.values);
    }
    EXPECT_EQ(FsaaParameter(11, true), ""); // FSAA 9 is past the range
    EXPECT_EQ(FsaaParameter(10, true), "8");
}

TEST(EngineOptions, VideoModeText) {
    EXPECT_EQ(VideoModeText(1024, 768), "1024 x 768 @ 32-bit colour");
    EXPECT_EQ(VideoModeText(-1, 0), "-1 x 0 @ 32-bit colour");
}

TEST(EngineInterface, CallsBeforeInitDoNothing) {
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine, SDK::IEngineInterface::GetInstance());
    engine->RenderOneFrame();
    engine->SaveScreenshot("never.png");
    engine->EnableShadows(true);
    engine->WriteConsole("not shown\n"); // no console yet
    EXPECT_EQ(engine->GetLastFPS(), 0.0f);
    EXPECT_EQ(engine->GetTriangleCount(), 0u);
    EXPECT_EQ(engine->GetRoot(), nullptr);
    EXPECT_EQ(engine->GetRenderWindow(), nullptr);
    EXPECT_EQ(engine->GetSceneManager(), nullptr);

    bool hookRan = false;
    engine->AddShutdownHook([&] { hookRan = true; });
    SDK::IEngineInterface::Destroy(); // never initialised: Ogre is not touched, the hooks do not run
    EXPECT_FALSE(SDK::IEngineInterface::Exists());
    EXPECT_FALSE(hookRan);
    SDK::IEngineInterface::Destroy();                         // twice is harmless
    EXPECT_NE(SDK::IEngineInterface::GetInstance(), nullptr); // a new one on the next use
    SDK::IEngineInterface::Destroy();
}
