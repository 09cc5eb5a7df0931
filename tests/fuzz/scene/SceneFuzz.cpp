// A scene file ("%s.osm") from any bytes, parsed by TinyXML and loaded by the scene loader into a fresh Ogre scene
// per input. No window is needed: the root runs without a render system, with buffers kept in system memory, and
// the meshes that the seeds name are made in memory. A scene that names a missing mesh ends in the loader's fatal
// report (FatalReport), as it does in the game; any other exception escaping the loader is a fault.
#include "engine/SceneLoader.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "core/XmlText.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

Ogre::Root* g_root = nullptr;

void MakeMesh(const std::string& name) {
    Ogre::ManualObject manual(name + "/build");
    manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        manual.position(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
        manual.normal(0, 0, 1);
    }
    manual.triangle(0, 1, 2);
    manual.triangle(1, 3, 2);
    manual.end();
    manual.convertToMesh(name);
}

void StartOgre() {
    auto* logs = new Ogre::LogManager;
    logs->createLog("fuzz_scene.log", true, false, true); // no file, no debugger output
    g_root = new Ogre::Root("", "", "");
    new Ogre::DefaultHardwareBufferManager;
    Ogre::MaterialManager::getSingleton().initialise();
    for (const char* mesh : {"box.mesh", "crate1.mesh", "house.mesh"})
        MakeMesh(mesh);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_root) StartOgre();
    // As the resource manager reads a scene file; it hands on only documents that parsed whole.
    TiXmlDocument document;
    if (!ParseXmlText(document, reinterpret_cast<const char*>(data), size)) return 0;
    const bool visible = size % 2 == 0;

    Ogre::SceneManager* ogre = g_root->createSceneManager();
    auto* scene = new SceneManager(ogre, nullptr);
    pErrorReporter->ResetForTest();
    const int counted = engine::CountSceneDocumentEntities(document);
    bool loaded = false;
    try {
        loaded = engine::LoadSceneDocument(*scene, document, visible, "fuzz.osm");
    } catch (const FatalReport&) {
        // A missing mesh: reported, as the game reports it.
    } catch (const Ogre::Exception& e) {
        std::fprintf(stderr, "scene loader let an Ogre exception through: %s\n", e.getFullDescription().c_str());
        std::fflush(stderr);
        std::abort();
    }
    if (loaded && scene->GetSceneObjects().size() > size_t(counted)) __builtin_trap();
    scene->Update(0.5f); // runs the node animations the file made
    delete scene;
    ogre->destroyAllCameras();
    g_root->destroySceneManager(ogre);
    pErrorReporter->ResetForTest();
    return 0;
}
