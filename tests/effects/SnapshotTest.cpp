/*
 * Checks scene snapshots: an entity is cloned into a scene manager of its own and drawn into a
 * texture. TakeSnap fills the output fields of the SnapArgument, and for a live snapshot these
 * stay set until ReleaseSnap or a clearing of the scene resets them. A snapshot that is rendered
 * now and saved leaves a file and cleans up after itself. The clones sit in one list shared by all
 * snapshots, so the tests check that it is empty after a release and the fixture clears it at the
 * end. The last test covers the compositors of the main camera.
 */
#include "EffectsFixture.h"

#include "engine/Camera.h"
#include "engine/SceneSnapshot.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class LogCatcher : public Ogre::LogListener {
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override {
        messages.push_back(message);
    }
    std::vector<std::string> messages;
};

class SnapshotTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here;
        // otherwise the lines below would use a scene that was never made.
        if (IsSkipped()) return;
        MakeSquareMesh("snap_square.mesh");
        model = scene->CreateEntity("player.snap");
        ASSERT_NE(model->SetPart(0, "snap_square.mesh", true, false), nullptr);
    }
    void TearDown() override {
        // The clone list is static and outlives a test, so it is emptied while the scene still
        // exists. After a skipped setup there may be no scene.
        if (scene) SceneSnapshot::DestroyAllClones(scene);
        EffectsFixture::TearDown();
    }

    // A 64 x 64 picture taken from 4 units in front of the square, on the side it faces. The
    // background has alpha 0, so alpha alone tells drawn pixels from empty ones.
    SDK::SnapArgument Argument(const std::string& texture) {
        SDK::SnapArgument a;
        a.source = model;
        a.RenderParts = 1;
        a.textureName = texture;
        a.size = 64;
        a.height = 64;
        a.cameraPosition = Ogre::Vector3(0, 0, 4);
        a.lookAt = Ogre::Vector3(0, 0, 0);
        a.nearClip = 0.1f;
        a.background = Ogre::ColourValue(0, 0, 0, 0);
        return a;
    }

    SDK::IEntity* model = nullptr;
};

} // namespace

TEST_F(SnapshotTest, NothingToRenderIsLoggedAndMakesNothing) {
    LogCatcher catcher;
    Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&catcher);
    SDK::SnapArgument a = Argument("snap_nothing");
    a.RenderParts = 0;
    scene->TakeSnap(&a);
    // The log keeps a plain pointer to the listener, so it has to be removed before catcher goes
    // out of scope.
    Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&catcher);
    EXPECT_NE(std::find(catcher.messages.begin(), catcher.messages.end(),
                        "Nothing to Render: TakeSnap::SnapArgument::RenderParts is 0"),
              catcher.messages.end());
    EXPECT_EQ(a.sceneManager, nullptr);
    EXPECT_EQ(a.OutCE, nullptr);
    EXPECT_TRUE(SceneSnapshot::GetClones().empty());
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists("snap_nothing"));
}

TEST_F(SnapshotTest, RenderNowAndSaveLeavesADdsFileAndNothingElse) {
    // The file lands in the working folder, which parallel test processes may share, so the
    // process id goes into its name.
    const std::string name = "snap_saved_" + std::to_string(getpid());
    const std::string file = name + ".dds";
    std::filesystem::remove(file);
    SDK::SnapArgument a = Argument(name);
    a.renderNow = 1;
    a.save = 1;
    // Read before the call, because the name of the temporary scene manager is built from the
    // value the counter has at that point.
    const unsigned counter = SceneSnapshot::Counter();
    scene->TakeSnap(&a);

    ASSERT_TRUE(std::filesystem::exists(file));
    // A DDS header, then 64 x 64 pixels of four bytes.
    EXPECT_EQ(std::filesystem::file_size(file), 128u + 64u * 64u * 4u);
    EXPECT_EQ(a.sceneManager, nullptr);
    EXPECT_EQ(a.camera, nullptr);
    EXPECT_EQ(a.OutCE, nullptr);
    EXPECT_EQ(a.renderTexture, nullptr);
    EXPECT_TRUE(SceneSnapshot::GetClones().empty());
    char manager[16];
    // The name takes 4 characters, 8 hex digits and the terminator, 13 bytes of the 16. A counter
    // of 26 gives GSM_0000001A.
    std::snprintf(manager, sizeof manager, "GSM_%08X", counter);
    EXPECT_FALSE(testing_ogre::g_root->hasSceneManager(manager));

    // The square is drawn opaque in the middle, the background stays transparent.
    Ogre::Image image;
    std::ifstream in(file, std::ios::binary);
    // The false keeps Ogre from deleting the file stream, which lives on the stack here.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
    image.load(stream, "dds");
    ASSERT_EQ(image.getWidth(), 64u);
    // Pixel 32, 32 is the middle of the picture, where the camera looks at the square; 1, 1 lies
    // in the corner beside it.
    EXPECT_FLOAT_EQ(image.getColourAt(32, 32, 0).a, 1.0f);
    EXPECT_FLOAT_EQ(image.getColourAt(1, 1, 0).a, 0.0f);
    in.close();
    std::filesystem::remove(file);
}

TEST_F(SnapshotTest, LiveSnapshotsOfOneNameShareOneTexture) {
    SDK::SnapArgument first = Argument("snap_live");
    scene->TakeSnap(&first);
    ASSERT_NE(first.sceneManager, nullptr);
    ASSERT_NE(first.camera, nullptr);
    EXPECT_EQ(first.camera->getName(), SceneSnapshot::kCameraName);
    ASSERT_NE(first.renderTexture, nullptr);
    ASSERT_NE(first.OutCE, nullptr);
    EXPECT_EQ(first.renderTexture->getNumViewports(), 1u);
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(
        "snap_live", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    ASSERT_TRUE(texture);
    testing_ogre::g_root->renderOneFrame(); // live: drawn with the engine's frames
    scene->ReleaseSnap(&first);
    EXPECT_EQ(first.sceneManager, nullptr);
    EXPECT_EQ(first.OutCE, nullptr);
    // The release takes the viewport off but keeps the texture, which the next snapshot of the
    // same name then uses again. A viewport left behind would still point at a camera of the
    // released scene.
    EXPECT_EQ(texture->getBuffer()->getRenderTarget()->getNumViewports(), 0u);

    SDK::SnapArgument second = Argument("snap_live");
    scene->TakeSnap(&second);
    EXPECT_EQ(Ogre::TextureManager::getSingleton()
                  .getByName("snap_live", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME)
                  .get(),
              texture.get());
    EXPECT_EQ(second.renderTexture, texture->getBuffer()->getRenderTarget());
    scene->ReleaseSnap(&second);
    EXPECT_TRUE(SceneSnapshot::GetClones().empty());
}

// A scene change clears the clones while a panel still holds its live snapshot; the later release must not free
// the clone record again (run under AddressSanitizer this was a use after free).
TEST_F(SnapshotTest, ClearingTheSceneDetachesLiveSnapshots) {
    // ClearAnimations has to go first: the second round still needs the model, and ClearScene
    // destroys it.
    for (bool animations : {true, false}) {
        SDK::SnapArgument live = Argument("snap_cleared");
        scene->TakeSnap(&live);
        ASSERT_NE(live.OutCE, nullptr);
        if (animations) {
            scene->ClearAnimations();
        } else {
            scene->ClearScene();
            // The entity is gone with the scene, so the fixture must not keep a pointer to it.
            model = nullptr;
        }
        // The clearing resets this field through the address given to TakeSnap, so a SnapArgument
        // must stay alive and in place as long as its snapshot is live.
        EXPECT_EQ(live.OutCE, nullptr) << (animations ? "ClearAnimations" : "ClearScene");
        EXPECT_TRUE(SceneSnapshot::GetClones().empty());
        scene->ReleaseSnap(&live);
        EXPECT_EQ(live.sceneManager, nullptr);
    }
}

TEST_F(SnapshotTest, ClonesAreNamedByCounterAndStartTheirDefaultAnimation) {
    SDK::IEntity* pet = scene->CreateEntity("pet.cat");
    pet->SetPart(0, "snap_square.mesh", true, false);
    struct Case {
        SDK::IEntity* source;
        uint8_t keep;
        const char* animation;
    };
    // The two kept sources expect different default animations, 10011 for the player and stand for
    // the pet. With keep at 0 the clone starts none, and its record does not point back to the
    // source.
    for (const Case& c : {Case{model, 1, "10011"}, Case{pet, 1, "stand"}, Case{model, 0, ""}}) {
        SDK::SnapArgument a = Argument("");
        a.source = c.source;
        a.keepSource = c.keep;
        SDK::CloneRecord* record = SceneSnapshot::CloneEntity(scene, &a);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Body->GetAnimationName(), c.animation) << c.source->GetName();
        EXPECT_EQ(record->source, c.keep ? c.source : nullptr);
        EXPECT_EQ(scene->GetEntity(record->Body->GetName()), nullptr); // not registered
        ASSERT_NE(record->Body->GetPart(0), nullptr);
    }
    std::vector<std::string> names;
    // Two of the three clones come from the model. The one made with keep at 0 has no source in
    // its record, so it is found by the start of its name.
    for (SDK::CloneRecord* record : SceneSnapshot::GetClones())
        if (record->source == model || record->Body->GetName().rfind("player.snap", 0) == 0)
            names.push_back(record->Body->GetName());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    for (const std::string& n : names)
        EXPECT_EQ(n.rfind("player.snap.CLONE", 0), 0u) << n;

    SDK::SnapArgument none = Argument("");
    none.source = nullptr;
    EXPECT_EQ(SceneSnapshot::CloneEntity(scene, &none), nullptr);
}

// Their pass materials come from resource scripts this tree does not ship: the compositors are defined, and a
// compositor whose materials are missing is left out rather than breaking the viewport.
TEST_F(EffectsFixture, CompositorsAreDefinedAndNoneIsSwitchedOn) {
    SDK::ICamera* camera = scene->CreateCamera("main_camera", 0.1f, 1000.0f);
    ASSERT_NE(camera, nullptr);
    scene->SetupCompositors(camera);
    // A null camera must be ignored.
    scene->SetupCompositors(nullptr);
    auto& compositors = Ogre::CompositorManager::getSingleton();
    for (const char* name : {"Motion Blur", "Heat Vision"}) {
        Ogre::CompositorPtr compositor =
            compositors.getByName(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        ASSERT_TRUE(compositor) << name;
        EXPECT_EQ(compositor->getNumTechniques(), 1u) << name;
    }
    Ogre::Viewport* viewport = camera->GetOgreCamera()->getViewport();
    // If no compositor could be added to the viewport there may be no chain at all, and asking for
    // one would create it.
    if (compositors.hasCompositorChain(viewport)) {
        Ogre::CompositorChain* chain = compositors.getCompositorChain(viewport);
        for (size_t i = 0; i < chain->getNumCompositors(); ++i)
            EXPECT_FALSE(chain->getCompositor(i)->getEnabled()) << i;
        compositors.removeCompositorChain(viewport);
    }
    // One frame is drawn after the chain is removed, to show that the viewport still renders.
    testing_ogre::g_root->renderOneFrame();
}
