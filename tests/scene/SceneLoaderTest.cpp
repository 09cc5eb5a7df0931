// Scene files: counting, placement, shadow and light flags, node animations, hidden loads and broken files.
#include "SceneFixture.h"

#include <fstream>

namespace {

// Writes small scene files to a temporary folder, loads them through SceneManager and checks the
// resulting entities, lights and animations. A test first calls Write, which makes Ogre's resource
// group see the file, then counts or loads it by its bare name. Valid entities use box.mesh, a
// single triangle that SetUp makes again for each test. The listener turns its callbacks into one
// string, so their order and numbers are compared in one step. The folder and the resource group
// outlast a test, but the scene does not.
class RecordingListener : public SDK::SceneLoadListener {
public:
    void SetTotal(int entities) override { log += "total " + std::to_string(entities) + ";"; }
    void BeginEntity(int index, const std::string& mesh) override { log += "begin " + std::to_string(index) + ";"; }
    void EndEntity(int done, const std::string& mesh) override { log += "end " + std::to_string(done) + ";"; }
    void Finish() override { log += "finish;"; }
    std::string log;
};

class SceneLoaderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The skip in the base SetUp does not end this function. Without a display the Ogre
        // managers used below may not exist.
        if (!ogre) return;
        folder = std::filesystem::temp_directory_path() / "sh_scene_loader_test";
        std::filesystem::create_directories(folder);
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        // The root lives as long as the program, so from the second test on the group is already
        // there and its location must not be added again.
        if (!groups.resourceGroupExists("SceneLoaderTest")) {
            groups.addResourceLocation(folder.string(), "FileSystem", "SceneLoaderTest");
            groups.initialiseResourceGroup("SceneLoaderTest");
        }
        MakeMesh("box.mesh", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    }
    // Each test writes its own file names; the group rescans so that new files are found.
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the group looks at the folder.
        std::ofstream(folder / name) << text;
        Ogre::ResourceGroupManager::getSingleton().clearResourceGroup("SceneLoaderTest");
        // Ogre lists a folder's files when the location is added. Without removing and adding it
        // again, a file written later would not be found by name.
        Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(folder.string(), "SceneLoaderTest");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder.string(), "FileSystem",
                                                                       "SceneLoaderTest");
    }
    std::filesystem::path folder;
};

// The root element is left open here, so each text that starts with this header has to close
// scene_main_node itself.
const char* const kHeader =
    R"(<scene_main_node><bkgcolor r="0.1" g="0.2" b="0.3"/><lightColor r="0.4" g="0.5" b="0.6"/>)";

// The arguments go into the XML unescaped, so a test can pass any spelling of the flags and whole
// child elements.
std::string EntityXml(const std::string& name, const std::string& cast = "yes", const std::string& receive = "yes",
                      const std::string& children = "") {
    return "<entity name=\"" + name + "\" filename=\"box.mesh\" CastShadows=\"" + cast + "\" ReceiveShadows=\"" +
           receive + "\">" + children + "</entity>";
}

} // namespace

TEST_F(SceneLoaderTest, CountsEntitiesWithoutCreatingThem) {
    // kHeader is a plain pointer, and two pointers cannot be added, so one side has to be a
    // std::string.
    std::string text = kHeader + std::string("<entities>");
    for (int i = 0; i < 5; ++i)
        text += EntityXml("e" + std::to_string(i));
    Write("count.osm", text + "</entities></scene_main_node>");
    // Neither element is closed, so this is not well-formed XML. Counting gives 0, the same as for
    // a file that does not exist, and only LoadScene tells failure apart from an empty scene by
    // returning false.
    Write("garbage.osm", "<scene_main_node><entities>");
    EXPECT_EQ(scene->CountSceneEntities("count.osm"), 5);
    EXPECT_EQ(scene->GetEntity("e0"), nullptr);
    EXPECT_EQ(scene->CountSceneEntities("garbage.osm"), 0);
    EXPECT_EQ(scene->CountSceneEntities("missing.osm"), 0);
    EXPECT_FALSE(scene->LoadScene("garbage.osm", true));
    EXPECT_FALSE(scene->LoadScene("missing.osm", true));
}

TEST_F(SceneLoaderTest, LoadsEntitiesLightsAndAnimations) {
    // y = w = 0.7071068 is the sine and cosine of 45 degrees, half the angle, so this quaternion
    // turns by 90 degrees about the y axis.
    const std::string place = R"(<position x="1" y="2" z="3"/><rotation x="0" y="0.7071068" z="0" w="0.7071068"/>)"
                              R"(<scale x="2" y="2" z="2"/>)";
    const std::string still = R"(<animations><animation length="0"><keyframe time="0"/></animation></animations>)";
    // The keys use both element names, keyframe and key, and both count. The last one has no time,
    // so two of the three are left in the track.
    const std::string moving = R"(<animations><animation length="2"><keyframe time="0"><position x="0" y="0" z="0"/>)"
                               R"(</keyframe><key time="2"><position x="4" y="0" z="0"/></key>)"
                               R"(<key><position x="9" y="9" z="9"/></key></animation></animations>)";
    const std::string text =
        kHeader + std::string("<entities>") + EntityXml("a", "yes", "yes", place) + EntityXml("b", "Yes", "no", still) +
        EntityXml("c", "no", "no", moving) + "</entities><lights>" +
        R"(<light name="sun" type="Directional" on="TRUE" CastShadows="NO"><color r="1" g="0.5" b="0.25"/></light>)" +
        R"(<light name="lamp" type="spot" hotspot="20" falloff="40"><attenuation range="10" constant="1" linear="0" quadratic="0"/>)" +
        R"(<position x="0" y="5" z="0"/><target name="lamp_target"><position x="0" y="0" z="0"/></target></light>)" +
        "</lights></scene_main_node>";
    Write("full.osm", text);
    RecordingListener listener;
    scene->SetLoadListener(&listener);
    ASSERT_TRUE(scene->LoadScene("full.osm", true));
    // BeginEntity gets an index from zero and EndEntity the number finished, so begin 0 is
    // followed by end 1, and the last end equals the total.
    EXPECT_EQ(listener.log, "total 3;begin 0;end 1;begin 1;end 2;begin 2;end 3;finish;");

    float r = 0, g = 0, b = 0;
    scene->GetBackgroundColour(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.2f);
    scene->GetAmbientLight(r, g, b);
    // The ambient light comes from the header's lightColor, whose b is 0.6, not from bkgcolor.
    EXPECT_FLOAT_EQ(b, 0.6f);

    ASSERT_EQ(scene->GetSceneObjects().size(), 3u);
    EXPECT_EQ(scene->GetSceneObjects().front()->GetName(), "a");
    SDK::IEntity* a = scene->GetEntity("a");
    EXPECT_EQ(a->GetSceneNode()->getParent()->getName(), "scene_main_node");
    EXPECT_EQ(a->GetSceneNode()->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_NEAR(a->GetSceneNode()->getOrientation().getYaw().valueDegrees(), 90, 1e-3);
    EXPECT_EQ(a->GetSceneNode()->getScale(), Ogre::Vector3(2, 2, 2));
    EXPECT_EQ(a->GetQueryFlags(), 32u);
    EXPECT_TRUE(a->GetPart(0)->GetOgreEntity()->getCastShadows());
    // Ogre keeps the receive flag on the material, not on the entity, so it is read through the
    // sub-entity.
    EXPECT_TRUE(a->GetPart(0)->GetOgreEntity()->getSubEntity(0)->getMaterial()->getReceiveShadows());
    SDK::IEntity* bEntity = scene->GetEntity("b");
    EXPECT_FALSE(bEntity->GetPart(0)->GetOgreEntity()->getCastShadows()) << "\"Yes\" is not \"yes\"";
    // b fails both flags for different reasons: its cast value has the wrong case, while its
    // receive value really is no.
    EXPECT_FALSE(bEntity->GetPart(0)->GetOgreEntity()->getSubEntity(0)->getMaterial()->getReceiveShadows());

    // Only c's animation is made (b's has length 0); keyframes without "time" are skipped.
    ASSERT_EQ(scene->GetAnimationStates().size(), 1u);
    EXPECT_EQ(scene->GetAnimationStates().front()->getAnimationName(), "c");
    EXPECT_TRUE(scene->GetAnimationStates().front()->getEnabled());
    EXPECT_EQ(ogre->getAnimation("c")->getNodeTrack(0)->getNumKeyFrames(), 2u);
    // One second is half of the animation's 2 s, so the position is read before it could wrap or
    // stop.
    scene->Update(1.0f);
    EXPECT_FLOAT_EQ(scene->GetAnimationStates().front()->getTimePosition(), 1.0f);

    Ogre::Light* sun = ogre->getLight("sun");
    EXPECT_EQ(sun->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_TRUE(sun->getVisible());
    EXPECT_FALSE(sun->getCastShadows()) << "a light's \"NO\" ignores case";
    EXPECT_FLOAT_EQ(sun->getDiffuseColour().g, 0.5f);
    Ogre::Light* lamp = ogre->getLight("lamp");
    EXPECT_EQ(lamp->getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_FALSE(lamp->getVisible()) << "no \"on\": switched off";
    EXPECT_TRUE(lamp->getCastShadows());
    // The outer cone angle comes from falloff, 40 degrees, not from hotspot.
    EXPECT_NEAR(lamp->getSpotlightOuterAngle().valueDegrees(), 40, 1e-3);
    EXPECT_FLOAT_EQ(lamp->getAttenuationRange(), 10);
    EXPECT_EQ(lamp->getParentSceneNode()->getName(), "lamp");
    // The target element becomes a node of its own, and the lamp's node tracks it. The spot
    // therefore turns to its target without a rotation in the file.
    EXPECT_EQ(lamp->getParentSceneNode()->getAutoTrackTarget(), ogre->getSceneNode("lamp_target"));

    scene->ClearAnimations();
    EXPECT_TRUE(scene->GetAnimationStates().empty());
}

TEST_F(SceneLoaderTest, HiddenLoadAndShowingAll) {
    Write("hidden.osm",
          kHeader + std::string("<entities>") + EntityXml("h1") + EntityXml("h2") + "</entities></scene_main_node>");
    ASSERT_TRUE(scene->LoadScene("hidden.osm", false));
    // A hidden load still creates and lists the entities. Only their visibility differs, so a
    // scene can be loaded ahead and shown later in one call.
    for (SDK::IEntity* e : scene->GetSceneObjects())
        EXPECT_FALSE(e->IsVisible()) << e->GetName();
    scene->SetSceneObjectsVisible(true);
    for (SDK::IEntity* e : scene->GetSceneObjects())
        EXPECT_TRUE(e->IsVisible()) << e->GetName();
}

TEST_F(SceneLoaderTest, BrokenElementsAreReportedAndSkipped) {
    const std::string text =
        std::string("<scene_main_node><bkgcolor r=\"0.1\" g=\"0.2\"/><bkimage material=\"no_such_material\"/>") +
        "<entities>" + R"(<entity filename="box.mesh" CastShadows="yes" ReceiveShadows="yes"/>)" +
        R"(<entity name="" filename="box.mesh" CastShadows="yes" ReceiveShadows="yes"/>)" +
        R"(<entity name="nomesh" CastShadows="yes" ReceiveShadows="yes"/>)" +
        R"(<entity name="noflags" filename="box.mesh"/>)" + EntityXml("good", "yes", "yes", R"(<position x="1"/>)") +
        EntityXml("badanim", "no", "no", "<animations/>") + "</entities><lights>" +
        R"(<light type="omni"/><light name="l1" type="omni" on="true"><attenuation range="1"/></light>)" +
        R"(<light name="l2" type="spot" on="true"><target/></light>)" + R"(<light name="" type="omni"/>)" +
        R"(<light name="l3" type="spot" parent=""><target name=""/></light>)" + "</lights></scene_main_node>";
    Write("broken.osm", text);
    EXPECT_TRUE(scene->LoadScene("broken.osm", true));
    // Of six entity elements two are kept. Those with no name, an empty name, no filename or no
    // shadow flags are dropped, while the incomplete position of good and the empty animations of
    // badanim cost only that detail.
    ASSERT_EQ(scene->GetSceneObjects().size(), 2u);
    EXPECT_EQ(scene->GetSceneObjects().front()->GetName(), "good");
    EXPECT_EQ(scene->GetEntity("good")->GetSceneNode()->getPosition(), Ogre::Vector3::ZERO)
        << "an incomplete position is not applied";
    EXPECT_EQ(scene->GetEntity("nomesh"), nullptr);
    // l1 has an attenuation with only a range and l2 a target without a name. The faulty child is
    // passed over and the light is still made.
    EXPECT_TRUE(ogre->hasLight("l1"));
    EXPECT_TRUE(ogre->hasLight("l2"));
    EXPECT_FALSE(pErrorReporter->IsFatal()) << "broken parts are warnings";

    Write("noentities.osm", "<scene_main_node/>");
    EXPECT_TRUE(scene->LoadScene("noentities.osm", true));
    // The earlier load left two objects. The empty list shows that a new load first drops the
    // previous scene's objects, even when the file has no entities element.
    EXPECT_TRUE(scene->GetSceneObjects().empty());
}

TEST_F(SceneLoaderTest, MissingMeshIsFatal) {
    Write("nomesh.osm", kHeader + std::string("<entities><entity name=\"x\" filename=\"absent.mesh\" "
                                              "CastShadows=\"no\" ReceiveShadows=\"no\"/></entities>"
                                              "</scene_main_node>"));
    // The element itself is complete, and only its mesh cannot be found. Unlike an incomplete
    // element, which is skipped, this ends the load with an exception. TearDown resets the
    // reporter, so the fatal state does not reach the next test.
    EXPECT_THROW(scene->LoadScene("nomesh.osm", true), FatalReport);
}
