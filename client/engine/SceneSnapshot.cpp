/*
 * Photographs an entity into a named texture by rendering a copy of it in a small Ogre scene of
 * its own. TakeSnap creates that scene, has the body cloned with its present textures, places a
 * camera so that the whole model fits, and points the texture's viewport at it. The picture is
 * then either drawn once and the scene torn down, or left live until ReleaseSnap. Clones sit in
 * one shared list, where they are animated and finally destroyed, and a shared counter keeps names
 * unique. The compositor setup at the end is independent of all this and prepares post effects for
 * a camera's viewport.
 */
#include "engine/SceneSnapshot.h"

#include "engine/Camera.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "engine/UnclippedTarget.h"
#include "core/DebugLog.h"

#include <Ogre.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>

namespace {

// Owns the records: CloneEntity adds them, and DestroyClone unlinks and deletes them. UpdateClones
// reaches clones only through this list.
std::list<SDK::CloneRecord*> g_lstClones;
// Names the registrar accepted. Nothing here removes one again, in keeping with the snapshot
// textures, which ReleaseSnap leaves in place.
std::vector<std::string> g_vecImagesets;
// One number source for scene managers, bodies and extras. If it stands at 26, the next snapshot
// gets the manager GSM_0000001A and a body whose name ends in .CLONE1b.
unsigned g_nCounter = 0;

// The padded form gives eight upper-case digits, the other the shortest lower-case ones: 26
// becomes 0000001A or 1a. Sixteen characters hold either with the terminator.
std::string Hex(unsigned value, bool upperPadded) {
    char text[16];
    std::snprintf(text, sizeof text, upperPadded ? "%08X" : "%x", value);
    return text;
}

// An empty string stands for a missing part, entity or mesh, and callers take it as a sign to skip
// the part.
std::string MeshNameOf(SDK::IMesh* part) {
    Ogre::Entity* entity = part ? part->GetOgreEntity() : nullptr;
    return entity && entity->getMesh() ? entity->getMesh()->getName() : std::string();
}

// The clone part gets the textures the source part shows now (equipment may have changed them).
void CopyPart(SDK::IEntity* clone, int index, SDK::IMesh* part) {
    const std::string mesh = MeshNameOf(part);
    if (mesh.empty()) return;
    // Loading by mesh name brings the mesh's own materials, so the textures in use on the source
    // still have to be carried over one by one below.
    SDK::IMesh* copy = clone->SetPart(index, mesh.c_str(), false, false);
    if (!copy || !copy->GetOgreEntity()) return;
    Ogre::Entity* from = part->GetOgreEntity();
    // The smaller count bounds the loop, so neither entity is asked for a sub-entity it does not
    // have.
    const unsigned subs = std::min(from->getNumSubEntities(), copy->GetOgreEntity()->getNumSubEntities());
    for (unsigned s = 0; s < subs; ++s) {
        const Ogre::MaterialPtr& material = from->getSubEntity(s)->getMaterial();
        // A material without a technique or pass has no texture names to read. Only the first pass
        // of the first technique is looked at.
        if (!material || !material->getNumTechniques() || !material->getTechnique(0)->getNumPasses()) continue;
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        for (unsigned short u = 0; u < pass->getNumTextureUnitStates(); ++u)
            copy->SetTextureByIndex(int(s), u, pass->getTextureUnitState(u)->getTextureName().c_str());
    }
}

// Lets CloneEntity be called without a scene; the null result then makes it give up unless the
// argument brings its own scene manager.
Ogre::SceneManager* PrimaryOf(SceneManager* scene) {
    return scene ? scene->GetOgreSceneManager() : nullptr;
}

// The interface shows a snapshot texture as an image of the same name: its layer registers it.
SceneSnapshot::ImageRegistrar g_fnImageRegistrar = nullptr;

void RegisterImageset(const std::string& name, const Ogre::TexturePtr& texture) {
    if (!g_fnImageRegistrar) {
        DebugPrint("warning: snapshot %s: no interface registers its image\n", name.c_str());
        return;
    }
    // Only an accepted name is recorded, so GetImagesets lists images the interface really took.
    if (g_fnImageRegistrar(name, texture)) g_vecImagesets.push_back(name);
}

// Everything drawn (differing from the background) becomes fully opaque; the background stays as cleared.
void MakeDrawnPixelsOpaque(const Ogre::TexturePtr& texture, const Ogre::ColourValue& background,
                           std::vector<uint32_t>& pixels) {
    const size_t width = texture->getWidth(), height = texture->getHeight();
    // The vector belongs to the caller because the pixels are needed again after this call, when a
    // snapshot with alpha is saved.
    pixels.assign(width * height, 0);
    Ogre::PixelBox box(uint32_t(width), uint32_t(height), 1, Ogre::PF_R8G8B8A8, pixels.data());
    Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer();
    buffer->blitToMemory(box);
    // The background is packed in the same format as the pixels, so the comparison is exact on all
    // 32 bits. Red is in the top byte and alpha in the lowest: with a background of 0, a pixel
    // 0x80402000 becomes 0x804020FF, while 0 stays 0. A drawn pixel that packs to exactly the
    // background value counts as background.
    uint32_t packed = 0;
    Ogre::PixelUtil::packColour(background, Ogre::PF_R8G8B8A8, &packed);
    uint32_t alphaMask = 0;
    Ogre::PixelUtil::packColour(Ogre::ColourValue(0, 0, 0, 1), Ogre::PF_R8G8B8A8, &alphaMask);
    for (uint32_t& pixel : pixels)
        if (pixel != packed) pixel |= alphaMask;
    buffer->blitFromMemory(box);
}

// Models differ in size and in where their origin lies, so a fixed camera shows one body whole and cuts another or
// loses it in the distance. The camera keeps the direction the caller gave (from its position towards the look-at
// point) and is moved along it until the whole clone, turned any way about its upright axis, fits the picture with a
// small border, its middle in the picture's middle.
void FrameWholeModel(const Ogre::Camera& camera, SDK::IEntity* body, Ogre::Vector3& position, Ogre::Vector3& target) {
    Ogre::SceneNode* node = body ? body->GetSceneNode() : nullptr;
    if (!node) return;
    // Ogre normally refreshes world bounds while rendering, and this scene has not been drawn yet.
    // Without the update the box would not reflect the new parts or the rotation.
    node->_update(true, false);
    const Ogre::AxisAlignedBox& box = node->_getWorldAABB();
    // An empty or infinite box gives no size to fit. Position and target then stay as the caller
    // gave them.
    if (!box.isFinite()) return;
    const Ogre::Vector3 size = box.getSize();
    const float height = size.y;
    // The diagonal of the footprint is the widest the box can appear when turned about its upright
    // axis, so the picture still fits after any such turn.
    const float across = std::sqrt(size.x * size.x + size.z * size.z);
    if (height <= 0 && across <= 0) return;
    Ogre::Vector3 direction = target - position;
    // If position and look-at point coincide there is no direction to keep, and normalising would
    // yield nothing usable, so the view falls back to negative z.
    if (direction.isZeroLength()) direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    direction.normalise();
    constexpr float kBorder = 1.1f;
    // Ogre's field of view is the vertical one; the horizontal half-angle follows from it through
    // the aspect ratio.
    const float halfFovY = camera.getFOVy().valueRadians() / 2.0f;
    const float aspect = camera.getAspectRatio() > 0 ? camera.getAspectRatio() : 1.0f;
    const float tanY = std::tan(halfFovY), tanX = tanY * aspect;
    // Each term is the distance at which half the extent plus ten percent fills half the picture;
    // the larger one wins. Half the width is added so that the nearest side of the body fits too,
    // not just its middle. For a box of 3 by 2 by 4 the width is 5; at 90 degrees and aspect 1 the
    // terms are 1.1 and 2.75, giving 2.75 + 2.5 = 5.25.
    const float distance = std::max(height / 2.0f * kBorder / tanY, across / 2.0f * kBorder / tanX) + across / 2.0f;
    target = box.getCenter();
    position = target - direction * distance;
}

} // namespace

// Returned by reference, so a caller can set it. Setting it back to a number already used can
// repeat the name of something still alive.
unsigned& SceneSnapshot::Counter() {
    return g_nCounter;
}

const std::list<SDK::CloneRecord*>& SceneSnapshot::GetClones() {
    return g_lstClones;
}

void SceneSnapshot::SetImageRegistrar(ImageRegistrar registrar) {
    g_fnImageRegistrar = registrar;
}

const std::vector<std::string>& SceneSnapshot::GetImagesets() {
    return g_vecImagesets;
}

// Builds the body in the argument's scene manager if it has one, otherwise in the primary scene.
// TakeSnap therefore creates its own manager before calling this. Null means there was no source
// or no scene; otherwise the record is already in the shared list and must be ended with
// DestroyClone.
SDK::CloneRecord* SceneSnapshot::CloneEntity(SceneManager* scene, SDK::SnapArgument* argument) {
    if (!argument || !argument->source) return nullptr;
    Ogre::SceneManager* target = argument->sceneManager ? argument->sceneManager : PrimaryOf(scene);
    if (!target) return nullptr;
    SDK::IEntity* source = argument->source;
    const std::string name = source->GetName() + ".CLONE" + Hex(g_nCounter++, false);
    auto* record = new SDK::CloneRecord;
    record->Body = new Entity(name, target);

    // RenderParts has two meanings: here it is the index of the one part to copy, while in the
    // other branch it is the last index, inclusive. A value of 3 copies part 3 alone here and
    // parts 0 to 3 there.
    if (argument->singlePart) {
        if (SDK::IMesh* part = source->GetPart(argument->RenderParts))
            CopyPart(record->Body, argument->RenderParts, part);
    } else {
        for (int index = 0; index <= argument->RenderParts; ++index)
            if (SDK::IMesh* part = source->GetPart(index)) CopyPart(record->Body, index, part);
        SDK::IEntity* extras[2] = {argument->extra1, argument->extra2};
        SDK::IEntity** outs[2] = {&record->extra1, &record->extra2};
        for (int e = 0; e < 2; ++e) {
            // Extras are created through the scene so that DestroyClone can remove them by name
            // from the same scene. Without a scene there are none.
            if (!extras[e] || !scene) continue;
            SDK::IEntity* copy = scene->CreateEntity(extras[e]->GetName() + Hex(g_nCounter++, false));
            if (!copy) continue;
            const std::string mesh = MeshNameOf(extras[e]->GetPart(0));
            if (!mesh.empty()) {
                copy->SetPart(0, mesh.c_str(), false, false);
                copy->SetVisible(true);
            }
            *outs[e] = copy;
        }
    }

    if (argument->keepSource) {
        record->source = source;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The clone's name begins with the source's, so a source named pet.wolf plays stand
        // and one named hero plays 10011.
        const bool pet = name.rfind("pet.", 0) == 0 || name.rfind("bree", 0) == 0;
        record->Body->PlayAnimation(pet ? "stand" : "10011", true, false);
    }
    g_lstClones.push_back(record);
    return record;
}

// Body and extras end differently: the body was made with new and is deleted, while the extras
// belong to the scene and are removed by name. An exception on the way is reported and swallowed,
// so the record is still unlinked and freed below.
void SceneSnapshot::DestroyClone(SceneManager* scene, SDK::CloneRecord* record) {
    if (!record) return;
    try {
        if (record->Body) {
            record->Body->RemoveAllParts();
            delete record->Body;
        }
        for (SDK::IEntity* extra : {record->extra1, record->extra2})
            if (extra && scene) scene->RemoveEntity(extra->GetName());
    } catch (...) {
        ReportExceptFunction(__FILE__, __LINE__);
    }
    // The snapshot argument may outlive the clone. Clearing its pointer keeps a later ReleaseSnap
    // from destroying the same record twice; the comparison leaves an argument alone that has
    // moved on to another clone.
    if (record->snapshot && record->snapshot->OutCE == record) record->snapshot->OutCE = nullptr;
    g_lstClones.remove(record);
    delete record;
}

void SceneSnapshot::DestroyAllClones(SceneManager* scene) {
    // Takes the front again each time because DestroyClone erases it from the list, which would
    // invalidate the iterator of an ordinary loop.
    while (!g_lstClones.empty())
        DestroyClone(scene, g_lstClones.front());
}

void SceneSnapshot::UpdateClones(float seconds) {
    for (SDK::CloneRecord* record : g_lstClones)
        if (!record->paused && record->Body) record->Body->UpdateAnimation(seconds);
}

// Leaves its results in the argument. A null renderTexture afterwards means either that nothing
// could be set up or that renderNow was set and the scene is already released; in the latter case
// the picture remains in the named texture.
void SceneSnapshot::TakeSnap(SceneManager* scene, SDK::SnapArgument* argument) {
    if (!argument) return;
    if (argument->RenderParts == 0) {
        if (Ogre::LogManager::getSingletonPtr())
            Ogre::LogManager::getSingleton().logMessage("Nothing to Render: TakeSnap::SnapArgument::RenderParts is 0");
        return;
    }
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root) return;
    // Resets the pointers without freeing what they refer to, so an argument that still holds a
    // live snapshot must go through ReleaseSnap before it is used again.
    argument->camera = nullptr;
    argument->renderTexture = nullptr;
    argument->OutCE = nullptr;
    argument->sceneManager = nullptr;
    try {
        argument->sceneManager = root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME,
                                                          "GSM_" + Hex(g_nCounter, true));
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
        argument->sceneManager = nullptr;
    }
    if (!argument->sceneManager) return;
    ++g_nCounter;

    try {
        argument->OutCE = CloneEntity(scene, argument);
        if (!argument->OutCE) {
            ReleaseSnap(scene, argument);
            return;
        }
        argument->OutCE->snapshot = argument;
        SDK::IEntity* body = argument->OutCE->Body;
        // The turn comes before FrameModel, which measures the box of the body as it then stands.
        if (argument->pitch != 0) body->Pitch(argument->pitch);
        if (argument->yaw != 0) body->Yaw(argument->yaw);
        if (argument->roll != 0) body->Roll(argument->roll);

        Ogre::Camera* camera = argument->sceneManager->createCamera(kCameraName);
        argument->camera = camera;
        // A settings camera replaces the lens values in the argument itself, so the caller finds
        // them changed after the call.
        if (Ogre::Camera* settings = argument->settingsCamera) {
            argument->nearClip = settings->getNearClipDistance();
            argument->farClip = settings->getFarClipDistance();
            argument->aspect = settings->getAspectRatio();
            argument->fieldOfView = settings->getFOVy().valueRadians();
        }
        // A far distance of 0 means unset: with a near distance of 0.5 it becomes 500. If both are
        // 0 it stays 0, and the tests below leave Ogre's defaults in force.
        if (argument->farClip == 0) argument->farClip = argument->nearClip * 1000.0f;
        // A given height takes precedence over every other aspect, including that of the settings
        // camera: size 256 and height 512 give 0.5.
        if (argument->height != 0) argument->aspect = float(argument->size) / float(argument->height);
        if (argument->nearClip != 0) camera->setNearClipDistance(argument->nearClip);
        if (argument->farClip != 0) camera->setFarClipDistance(argument->farClip);
        if (argument->aspect != 0) camera->setAspectRatio(argument->aspect);
        if (argument->fieldOfView != 0) camera->setFOVy(Ogre::Radian(argument->fieldOfView));
        // The camera needs a node of its own, because FrameModel moves that node and returns at
        // once when there is none. The lens is set by now as well, since the fitting reads its
        // angle and aspect.
        argument->sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
        FrameModel(*argument);

        auto& textures = Ogre::TextureManager::getSingleton();
        // A texture of that name is used again as it is, with its old size and format. Only a
        // newly created one is registered with the interface, so repeated snapshots do not
        // register the image twice.
        Ogre::TexturePtr texture =
            textures.getByName(argument->textureName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        if (!texture && argument->size > 0 && !argument->textureName.empty()) {
            texture =
                textures.createManual(argument->textureName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                                      Ogre::TEX_TYPE_2D, uint32_t(argument->size), uint32_t(argument->size), 0,
                                      argument->opaque ? Ogre::PF_R8G8B8 : Ogre::PF_R8G8B8A8, Ogre::TU_RENDERTARGET);
            RegisterImageset(argument->textureName, texture);
        }
        Ogre::RenderTarget* target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;
        if (!target) {
            ReleaseSnap(scene, argument);
            return;
        }
        argument->renderTexture = target;
        // A reused texture may still carry the viewport of an earlier snapshot. Ogre refuses a
        // second viewport at the same depth order, so the old one has to go first.
        target->removeAllViewports();
        Ogre::Viewport* viewport = target->addViewport(camera);
        viewport->setOverlaysEnabled(false);
        viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
        viewport->setBackgroundColour(argument->background);
        // Keeps a live snapshot moving: Ogre redraws the target with every frame while
        // UpdateClones advances the body.
        target->setAutoUpdated(true);
        DrawUnclipped(*target);

        if (argument->renderNow) {
            // Only the snapshot's target: a whole engine frame here would run the game's frame callbacks again
            // from inside the panel that asked for the picture.
            target->update();
            std::vector<uint32_t> pixels;
            // Pixels are filled only for a snapshot with alpha, the same condition under which the
            // saving code below reads them.
            if (!argument->opaque) MakeDrawnPixelsOpaque(texture, argument->background, pixels);
            if (argument->save) {
                const std::string file = argument->textureName + ".dds";
                if (argument->opaque) {
                    target->writeContentsToFile(file);
                } else {
                    // DDS keeps alpha as A8R8G8B8: convert the pixels just made opaque.
                    Ogre::Image image(Ogre::PF_A8R8G8B8, uint32_t(texture->getWidth()), uint32_t(texture->getHeight()));
                    Ogre::PixelUtil::bulkPixelConversion(Ogre::PixelBox(uint32_t(texture->getWidth()),
                                                                        uint32_t(texture->getHeight()), 1,
                                                                        Ogre::PF_R8G8B8A8, pixels.data()),
                                                         image.getPixelBox());
                    image.save(file);
                }
            }
            // The picture is finished, so clone, camera and scene can go. The texture stays and
            // keeps showing it.
            ReleaseSnap(scene, argument);
        }
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
        // ReleaseSnap tests each field, so it can clear up a setup that stopped at any of the
        // steps above.
        ReleaseSnap(scene, argument);
    }
}

// Works on copies, so the caller's camera position and look-at point stay untouched and the same
// argument can be framed again after its body has changed.
void SceneSnapshot::FrameModel(const SDK::SnapArgument& argument) {
    Ogre::SceneNode* eye = argument.camera ? argument.camera->getParentSceneNode() : nullptr;
    if (!eye) return;
    Ogre::Vector3 position = argument.cameraPosition, middle = argument.lookAt;
    FrameWholeModel(*argument.camera, argument.OutCE ? argument.OutCE->Body : nullptr, position, middle);
    eye->setPosition(position);
    // With both points equal there would be no direction to turn to, so the node keeps its
    // orientation.
    if (middle != position) eye->lookAt(middle, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

// The order matters: the viewport refers to the camera and goes first, then the clone, whose nodes
// live in the private scene, then the camera and the scene manager itself. Pointers are cleared on
// the way, so a second call finds nothing left to do.
void SceneSnapshot::ReleaseSnap(SceneManager* scene, SDK::SnapArgument* argument) {
    if (!argument) return;
    try {
        if (argument->renderTexture) {
            argument->renderTexture->removeAllViewports();
            argument->renderTexture = nullptr;
        }
        if (argument->OutCE) {
            DestroyClone(scene, argument->OutCE);
            argument->OutCE = nullptr;
        }
        if (argument->sceneManager) {
            if (argument->camera) argument->sceneManager->destroyCamera(argument->camera);
            argument->sceneManager->clearScene();
            Ogre::Root::getSingleton().destroySceneManager(argument->sceneManager);
            argument->sceneManager = nullptr;
        }
        argument->camera = nullptr;
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
}

// A missing texture or a failed read returns the default Coverage. The background must be the
// colour the snapshot was cleared with, otherwise the empty area is counted as drawn.
SceneSnapshot::Coverage SceneSnapshot::DrawnPixels(const std::string& name, const Ogre::ColourValue& background) {
    Coverage coverage;
    Ogre::TexturePtr texture =
        Ogre::TextureManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    if (!texture) return coverage;
    const uint32_t width = texture->getWidth(), height = texture->getHeight();
    std::vector<uint32_t> pixels(size_t(width) * height, 0);
    try {
        texture->getBuffer()->blitToMemory(Ogre::PixelBox(width, height, 1, Ogre::PF_R8G8B8A8, pixels.data()));
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
        return coverage;
    }
    uint32_t clear = 0;
    Ogre::PixelUtil::packColour(background, Ogre::PF_R8G8B8A8, &clear);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            if (pixels[size_t(y) * width + x] == clear) continue;
            ++coverage.drawn;
            // The comparison adds 0 or 1, so a corner pixel counts once. A fully drawn 4 by 4
            // picture gives 16 drawn and 12 on the edge; a model that fits with its border should
            // give 0 there.
            coverage.edge += x == 0 || y == 0 || x + 1 == width || y + 1 == height;
        }
    return coverage;
}

namespace {

// Compositor building blocks: screen-sized RGB textures, a target pass writing one of them, a full-screen quad.
void AddScreenTextures(Ogre::CompositionTechnique* technique, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        Ogre::CompositionTechnique::TextureDefinition* def = technique->createTextureDefinition(name);
        // For Ogre a width or height of 0 means that of the viewport, so the textures follow the
        // window.
        def->width = def->height = 0;
        def->formatList.push_back(Ogre::PF_R8G8B8);
    }
}

Ogre::CompositionTargetPass* AddTargetPass(Ogre::CompositionTechnique* technique,
                                           Ogre::CompositionTargetPass::InputMode input, const char* output) {
    Ogre::CompositionTargetPass* pass = technique->createTargetPass();
    pass->setInputMode(input);
    pass->setOutputName(output);
    return pass;
}

Ogre::CompositionPass* AddQuad(Ogre::CompositionTargetPass* target, const char* material,
                               std::initializer_list<const char*> inputs) {
    Ogre::CompositionPass* pass = target->createPass(Ogre::CompositionPass::PT_RENDERQUAD);
    pass->setMaterialName(material);
    // Inputs are numbered in the order listed, which has to match the texture units of the
    // material: in Combine below, scene is 0 and sum is 1.
    int index = 0;
    for (const char* input : inputs)
        pass->setInput(index++, input);
    return pass;
}

} // namespace

void SceneSnapshot::SetupCompositors(SDK::ICamera* camera) {
    Ogre::Camera* ogreCamera = camera ? camera->GetOgreCamera() : nullptr;
    Ogre::Viewport* viewport = ogreCamera ? ogreCamera->getViewport() : nullptr;
    if (!viewport) return;
    auto& compositors = Ogre::CompositorManager::getSingleton();
    const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    try {
        // Compositors are global resources, and creating a name twice throws. The test lets a
        // second camera be set up.
        if (!compositors.resourceExists("Motion Blur", group)) {
            Ogre::CompositionTechnique* t = compositors.create("Motion Blur", group)->createTechnique();
            AddScreenTextures(t, {"scene", "sum", "temp"});
            AddTargetPass(t, Ogre::CompositionTargetPass::IM_PREVIOUS, "scene");
            // Filled from the scene only the first time; afterwards sum carries the blend over
            // from frame to frame. Refilling it every frame would wipe out the trail.
            AddTargetPass(t, Ogre::CompositionTargetPass::IM_PREVIOUS, "sum")->setOnlyInitial(true);
            // The blend goes to temp and is then copied back, since a pass cannot read from sum
            // while drawing into it.
            AddQuad(AddTargetPass(t, Ogre::CompositionTargetPass::IM_NONE, "temp"), "Ogre/Compositor/Combine",
                    {"scene", "sum"});
            AddQuad(AddTargetPass(t, Ogre::CompositionTargetPass::IM_NONE, "sum"), "Ogre/Compositor/Copyback",
                    {"temp"});
            Ogre::CompositionTargetPass* out = t->getOutputTargetPass();
            out->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
            AddQuad(out, "Ogre/Compositor/MotionBlur", {"sum"});
        }
        if (!compositors.resourceExists("Heat Vision", group)) {
            Ogre::CompositionTechnique* t = compositors.create("Heat Vision", group)->createTechnique();
            AddScreenTextures(t, {"scene", "temp"});
            AddTargetPass(t, Ogre::CompositionTargetPass::IM_PREVIOUS, "scene");
            // The identifier on this pass is what Ogre hands to a compositor listener, which can
            // tell by it which material is being set up.
            AddQuad(AddTargetPass(t, Ogre::CompositionTargetPass::IM_NONE, "temp"), "Compositor/HeatVision/LightToHeat",
                    {"scene"})
                ->setIdentifier(0xdeadbabe);
            Ogre::CompositionTargetPass* out = t->getOutputTargetPass();
            out->setInputMode(Ogre::CompositionTargetPass::IM_NONE);
            AddQuad(out, "Compositor/HeatVision/Blur", {"temp"});
        }
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
    // The rest come from the resource scripts; a compositor no script defines is left out.
    for (const char* name : {"Motion Blur", "Heat Vision", "Bloom", "Glass", "B&W", "Embossed", "Sharpen Edges",
                             "Invert", "Posterize", "Tiling", "Old Movie", "HDR"}) {
        // One try for each name, so that a compositor that fails to load does not keep the rest
        // from being added.
        try {
            if (!compositors.getByName(name, group)) continue;
            // Added but switched off: the viewport looks unchanged until one is enabled by name.
            // The order of the names is also their order in the chain, so each works on the output
            // of the enabled ones before it.
            if (compositors.addCompositor(viewport, name)) compositors.setCompositorEnabled(viewport, name, false);
        } catch (const Ogre::Exception& e) {
            DebugPrint2("compositor %s: %s\n", name, e.getDescription().c_str());
        }
    }
}
