/*
 * Builds a scene from an XML document: background and ambient colours first, then an optional
 * background image, the entities and finally the lights. LoadScene parses the file and
 * LoadSceneDocument walks the tree, handing each child element to LoadEntity or LoadLight. Missing
 * required data is reported and that element or setting skipped, while an entity the scene manager
 * cannot create ends the load. Scene nodes are found or created by name, so elements may refer to
 * nodes whose own element comes later. A load listener, if set, follows the progress of the
 * entities only.
 */
#include "engine/SceneLoader.h"

#include "engine/ResourceManager.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"

#include <Ogre.h>
#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Entities are attached to this node, and it is the default parent for nodes built from light and
// target elements.
const char* const kSceneRoot = "scene_main_node";

// A scene file must have these; one that lacks them is reported and the element skipped, never dereferenced.
void ReportBroken(const std::string& file, const std::string& what) {
    const std::string text = "the scene file is broken: " + file + ": " + what;
    DebugPrint("%s\n", text.c_str());
    // Passes false as the last argument, where a failed mesh load passes true, and returns so that
    // the caller can skip the element.
    pErrorReporter->ReportAssert(text.c_str(), __FILE__, __LINE__, false);
}

float Real(const char* text) {
    return text ? Ogre::StringConverter::parseReal(text) : 0.0f;
}
float Float(const char* text) {
    // atof gives 0 for text that does not start with a number. This parser is used for animation
    // times and keys, while placements and colours go through Real.
    return text ? float(std::atof(text)) : 0.0f;
}

bool SameIgnoringCase(const char* text, const char* word) {
    // A missing attribute arrives as null and matches no word, so each caller's default follows
    // from which word it tests for.
    return text && strcasecmp(text, word) == 0;
}

// Reads the named attributes; false (after the report) when one is missing.
bool ReadAll(const TiXmlElement* element, std::initializer_list<const char*> names, float* out, const std::string& file,
             float (*parse)(const char*) = Real) {
    // Values land in out in the order of the names, so out must have room for all of them. On
    // failure the earlier ones may already be written; callers use the array only after true.
    for (const char* name : names) {
        const char* value = element->Attribute(name);
        if (!value) {
            ReportBroken(file, std::string("<") + element->Value() + "> has no attribute \"" + name + "\"");
            return false;
        }
        *out++ = parse(value);
    }
    return true;
}

Ogre::SceneNode* SceneRoot(Ogre::SceneManager* sm) {
    // Created on first use, because Ogre throws when asked for a node name it does not know.
    return sm->hasSceneNode(kSceneRoot) ? sm->getSceneNode(kSceneRoot)
                                        : sm->getRootSceneNode()->createChildSceneNode(kSceneRoot);
}

// An absent or incomplete child element leaves that part of the transform as it was, which matters
// for a node that existed before.
void ApplyPlacement(Ogre::SceneNode* node, const TiXmlElement* element, const std::string& file, bool rotationWFirst) {
    float v[4];
    if (const TiXmlElement* p = element->FirstChildElement("position"))
        if (ReadAll(p, {"x", "y", "z"}, v, file)) node->setPosition(v[0], v[1], v[2]);
    if (const TiXmlElement* r = element->FirstChildElement("rotation")) {
        // Both branches produce the same quaternion, since the attributes are read by name. The
        // flag only changes the order of reading, and so which missing attribute the report names.
        if (rotationWFirst) {
            if (ReadAll(r, {"w", "x", "y", "z"}, v, file)) node->setOrientation(v[0], v[1], v[2], v[3]);
        } else if (ReadAll(r, {"x", "y", "z", "w"}, v, file)) {
            // Ogre takes w first, and here w was read last, into v[3].
            node->setOrientation(v[3], v[0], v[1], v[2]);
        }
    }
    if (const TiXmlElement* s = element->FirstChildElement("scale"))
        if (ReadAll(s, {"x", "y", "z"}, v, file)) node->setScale(v[0], v[1], v[2]);
}

// An attribute that names something: an empty text names nothing, so it counts as missing (Ogre refuses empty names).
const char* NameAttribute(const TiXmlElement* element, const char* attribute) {
    const char* value = element->Attribute(attribute);
    return value && *value ? value : nullptr;
}

// A node element: its name, an optional parent, position, rotation (w first) and scale.
Ogre::SceneNode* BuildNode(Ogre::SceneManager* sm, const TiXmlElement* element, const std::string& file) {
    const char* name = NameAttribute(element, "name");
    if (!name) {
        ReportBroken(file, std::string("<") + element->Value() + "> has no attribute \"name\"");
        return nullptr;
    }
    Ogre::SceneNode* root = SceneRoot(sm);
    Ogre::SceneNode* node = nullptr;
    if (const char* parentName = NameAttribute(element, "parent")) {
        // A parent not known yet is created under the scene root as a placeholder. If its own
        // element follows, it is found by name and receives its placement then.
        Ogre::SceneNode* parent =
            sm->hasSceneNode(parentName) ? sm->getSceneNode(parentName) : root->createChildSceneNode(parentName);
        if (sm->hasSceneNode(name)) {
            node = sm->getSceneNode(name);
            // An element naming itself as parent ends here without placement, since a node cannot
            // be its own child.
            if (node == parent) return node;
            // Ogre does not accept a child that still has a parent, so the node is detached before
            // it moves.
            if (node->getParent()) node->getParent()->removeChild(node);
            parent->addChild(node);
        } else {
            node = parent->createChildSceneNode(name);
        }
    } else {
        // Without a parent attribute an existing node stays where it hangs; only a new one goes
        // under the scene root.
        node = sm->hasSceneNode(name) ? sm->getSceneNode(name) : root->createChildSceneNode(name);
    }
    ApplyPlacement(node, element, file, true);
    return node;
}

// The node animation of an <animations> element; false when it cannot be made.
bool BuildNodeAnimation(SceneManager& scene, Ogre::SceneNode* node, const TiXmlElement* animations,
                        const std::string& file) {
    // The first animation element is the only one read. The animation and its state take the
    // node's name, which limits each node to one.
    const TiXmlElement* animation = animations->FirstChildElement("animation");
    if (!animation || !animation->Attribute("length")) {
        ReportBroken(file, "<animations> of " + node->getName() + " has no <animation length=...>");
        return false;
    }
    const float length = Float(animation->Attribute("length"));
    // A zero length counts as success, with no animation made.
    if (length == 0) return true;
    Ogre::SceneManager* sm = scene.GetOgreSceneManager();
    // Checked because createAnimation throws on a name already in use.
    if (sm->hasAnimation(node->getName())) {
        DebugPrint("animation %s exists already\n", node->getName().c_str());
        return false;
    }
    if (!animation->FirstChildElement()) return false; // no keyframe at all: no state either
    Ogre::Animation* ogreAnimation = sm->createAnimation(node->getName(), length);
    ogreAnimation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    ogreAnimation->setRotationInterpolationMode(Ogre::Animation::RIM_LINEAR);
    Ogre::NodeAnimationTrack* track = ogreAnimation->createNodeTrack(0, node);
    // Child elements of any tag count as keys, and those without a time are passed over.
    for (const TiXmlElement* key = animation->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const char* time = key->Attribute("time");
        if (!time) continue;
        // A transform part that is missing or incomplete keeps the new key's defaults: no
        // translation, no rotation, scale 1.
        Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(Float(time));
        float v[4];
        if (const TiXmlElement* p = key->FirstChildElement("position"))
            if (ReadAll(p, {"x", "y", "z"}, v, file, Float)) frame->setTranslate(Ogre::Vector3(v[0], v[1], v[2]));
        if (const TiXmlElement* r = key->FirstChildElement("rotation"))
            if (ReadAll(r, {"w", "x", "y", "z"}, v, file, Float))
                frame->setRotation(Ogre::Quaternion(v[0], v[1], v[2], v[3]));
        if (const TiXmlElement* s = key->FirstChildElement("scale"))
            if (ReadAll(s, {"x", "y", "z"}, v, file, Float)) frame->setScale(Ogre::Vector3(v[0], v[1], v[2]));
    }
    // Drops redundant keys and tracks, so it has to follow the last key.
    ogreAnimation->optimise();
    // Ogre looks the animation up by this name, so the animation must exist before its state.
    Ogre::AnimationState* state = sm->createAnimationState(node->getName());
    state->setEnabled(true);
    scene.AddAnimationState(state);
    return true;
}

// Returns false only when the scene manager gives no entity, which stops the whole load; a broken
// element or failed mesh returns true so the next one is tried. The index counts all elements,
// done only the finished ones.
bool LoadEntity(SceneManager& scene, const TiXmlElement* element, int index, bool visible, const std::string& file,
                int& done) {
    const char* name = NameAttribute(element, "name");
    const char* meshFile = element->Attribute("filename");
    const char* castShadows = element->Attribute("CastShadows");
    const char* receiveShadows = element->Attribute("ReceiveShadows");
    if (!name || !meshFile || !castShadows || !receiveShadows) {
        ReportBroken(file, std::string("entity ") + (name ? name : "without a name") +
                               " lacks one of name, filename, CastShadows, ReceiveShadows");
        return true;
    }
    // Ogre refuses an empty resource name with an exception of its own.
    if (!*meshFile) {
        ReportBroken(file, std::string("entity ") + name + " names no mesh file");
        return true;
    }
    // Announced only after the attribute checks, so broken elements give the listener no call.
    if (SDK::SceneLoadListener* listener = scene.GetLoadListener()) listener->BeginEntity(index, meshFile);
    SDK::IEntity* entity = scene.CreateEntity(name);
    if (!entity) return false;
    SDK::IMesh* pMesh = entity->SetPart(0, meshFile, false, true);
    if (!pMesh) {
        DebugPrint("load scene mesh error : %s\n", meshFile);
        pErrorReporter->ReportAssert("pMesh && \"load scene mesh error\"", __FILE__, __LINE__, true);
        return true;
    }
    Ogre::Entity* ogreEntity = pMesh->GetOgreEntity();
    // The entity's flags compare exactly; a light's ignore case.
    ogreEntity->setCastShadows(std::strcmp(castShadows, "yes") == 0);
    // In Ogre, receiving shadows belongs to the material and not to the entity, so the value also
    // reaches other objects using this material. Only the first sub-entity's material is set.
    if (ogreEntity->getNumSubEntities() > 0)
        if (const Ogre::MaterialPtr& material = ogreEntity->getSubEntity(0)->getMaterial())
            material->setReceiveShadows(std::strcmp(receiveShadows, "yes") == 0);
    entity->SetQueryFlags(32);
    if (!visible) entity->SetVisible(false);
    ApplyPlacement(entity->GetSceneNode(), element, file, false);
    scene.SceneObjectList().push_back(entity);
    scene.AttachToNode(entity, kSceneRoot);
    if (const TiXmlElement* animations = element->FirstChildElement("animations"))
        BuildNodeAnimation(scene, entity->GetSceneNode(), animations, file);
    // Raised before the call, so the first finished entity reports 1. With three elements and the
    // second lacking a name, BeginEntity gets indices 0 and 2, EndEntity gets 1 and 2, and the
    // total is 3.
    ++done;
    if (SDK::SceneLoadListener* listener = scene.GetLoadListener()) listener->EndEntity(done, meshFile);
    return true;
}

void LoadLight(SceneManager& scene, const TiXmlElement* element, const std::string& file) {
    Ogre::SceneManager* sm = scene.GetOgreSceneManager();
    const char* name = NameAttribute(element, "name");
    const char* type = element->Attribute("type");
    if (!name || !type) {
        ReportBroken(file, std::string("light ") + (name ? name : "without a name") + " lacks name or type");
        return;
    }
    Ogre::Light* light = nullptr;
    // Ogre throws when the light name is taken. Catching it here costs only this light, and the
    // rest of the scene still loads.
    try {
        light = sm->createLight(name);
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
    if (!light) return;
    // An unknown type matches no branch and keeps Ogre's default, a point light.
    if (SameIgnoringCase(type, "omni")) {
        light->setType(Ogre::Light::LT_POINT);
    } else if (SameIgnoringCase(type, "spot")) {
        float cone[2];
        light->setType(Ogre::Light::LT_SPOTLIGHT);
        if (ReadAll(element, {"hotspot", "falloff"}, cone, file))
            light->setSpotlightRange(Ogre::Degree(cone[0]), Ogre::Degree(cone[1]), 1.0f);
    } else if (SameIgnoringCase(type, "directional")) {
        light->setType(Ogre::Light::LT_DIRECTIONAL);
    }
    // The defaults differ: without an "on" attribute the light is off, while without "CastShadows"
    // it casts shadows.
    light->setVisible(SameIgnoringCase(element->Attribute("on"), "true"));
    light->setCastShadows(!SameIgnoringCase(element->Attribute("CastShadows"), "no"));
    float v[4];
    if (const TiXmlElement* c = element->FirstChildElement("color"))
        if (ReadAll(c, {"r", "g", "b"}, v, file)) light->setDiffuseColour(v[0], v[1], v[2]);
    if (const TiXmlElement* c = element->FirstChildElement("specular"))
        if (ReadAll(c, {"r", "g", "b"}, v, file)) light->setSpecularColour(v[0], v[1], v[2]);
    if (const TiXmlElement* a = element->FirstChildElement("attenuation"))
        if (ReadAll(a, {"range", "constant", "linear", "quadratic"}, v, file))
            light->setAttenuation(v[0], v[1], v[2], v[3]);
    Ogre::SceneNode* node = BuildNode(sm, element, file);
    if (!node) return;
    node->attachObject(light);
    // The target is a node element of its own, so it needs a name and may have a parent and
    // placement. The light's node then keeps turning its local negative Z axis towards the
    // target's origin.
    if (const TiXmlElement* target = element->FirstChildElement("target"))
        if (Ogre::SceneNode* targetNode = BuildNode(sm, target, file))
            node->setAutoTracking(true, targetNode, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::ZERO);
    if (const TiXmlElement* animations = element->FirstChildElement("animations"))
        BuildNodeAnimation(scene, node, animations, file);
}

// Counts direct child elements of any tag, ignoring comments and text; a null parent gives 0.
int CountElements(const TiXmlElement* parent) {
    int count = 0;
    for (const TiXmlElement* e = parent ? parent->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        ++count;
    return count;
}

} // namespace

namespace engine {

// Gives the same number LoadSceneDocument passes to SetTotal, broken elements included.
int CountSceneDocumentEntities(const TiXmlDocument& document) {
    const TiXmlElement* root = document.RootElement();
    return root ? CountElements(root->FirstChildElement("entities")) : 0;
}

// Returns false without a root element or an Ogre scene manager, or when an entity cannot be
// created. In that last case Finish is not called and no lights are loaded, while what was already
// built stays. Reported gaps in the file do not change the result.
bool LoadSceneDocument(SceneManager& scene, const TiXmlDocument& document, bool visible, const std::string& file) {
    const TiXmlElement* root = document.RootElement();
    if (!root || !scene.GetOgreSceneManager()) return false;
    float v[3];
    if (const TiXmlElement* e = root->FirstChildElement("bkgcolor")) {
        if (ReadAll(e, {"r", "g", "b"}, v, file)) scene.SetBackgroundColour(v[0], v[1], v[2]);
    } else {
        ReportBroken(file, "no <bkgcolor>");
    }
    if (const TiXmlElement* e = root->FirstChildElement("lightColor")) {
        if (ReadAll(e, {"r", "g", "b"}, v, file)) scene.SetAmbientLight(v[0], v[1], v[2]);
    } else {
        ReportBroken(file, "no <lightColor>");
    }
    // The image is optional, so its absence is not reported; an unknown material is reported and
    // no rectangle is made.
    if (const TiXmlElement* e = root->FirstChildElement("bkimage")) {
        const char* material = e->Attribute("material");
        if (material && Ogre::MaterialManager::getSingleton().resourceExists(material))
            scene.CreateFullScreenRect(material);
        else if (material)
            ReportBroken(file, std::string("<bkimage> names the unknown material \"") + material + "\"");
    }

    const TiXmlElement* entities = root->FirstChildElement("entities");
    // Loading goes on: the listener is given a total of 0 and the lights are still read.
    if (!entities) ReportBroken(file, "no <entities>");
    SDK::SceneLoadListener* listener = scene.GetLoadListener();
    if (listener) listener->SetTotal(CountElements(entities));
    int index = 0, done = 0;
    for (const TiXmlElement* e = entities ? entities->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        if (!LoadEntity(scene, e, index++, visible, file, done)) return false;
    // Called before the lights, which are not part of the reported total.
    if (listener) listener->Finish();

    if (const TiXmlElement* lights = root->FirstChildElement("lights"))
        for (const TiXmlElement* e = lights->FirstChildElement(); e; e = e->NextSiblingElement())
            LoadLight(scene, e, file);
    return true;
}

} // namespace engine

int SceneManager::CountSceneEntities(const char* sceneFile) {
    TiXmlDocument document;
    // Parses the whole file just for the count, and LoadScene parses it again. A missing file
    // gives 0, the same as a scene without entities.
    if (!sceneFile || !SDK::IResourceManager::GetInstance()->LoadXml(sceneFile, document)) return 0;
    return engine::CountSceneDocumentEntities(document);
}

bool SceneManager::LoadScene(const char* sceneFile, bool visible) {
    // Cleared before the file is read, so a failed load does not leave the previous scene's
    // objects in the list.
    m_lstSceneObjects.clear();
    SDK::IResourceManager* pRM = SDK::IResourceManager::GetInstance();
    if (!pRM) pErrorReporter->ReportAssert("pRM", __FILE__, __LINE__, true);
    TiXmlDocument document;
    if (!sceneFile || !pRM->LoadXml(sceneFile, document)) return false;
    // The file name is passed along only to identify the scene in reports.
    return engine::LoadSceneDocument(*this, document, visible, sceneFile);
}
