/*
 * Wraps one Ogre entity as a mesh part and changes its look by editing the sub-entities' materials
 * in place: alpha, ambient colour, lighting and texture units. The constructor first records the
 * ambient, blending and depth-write settings the materials came with; SetAlpha and RestoreAmbient
 * use these records to undo a fade or a tint. Sub-entity numbers index both the Ogre entity and
 * the records, so the two must stay aligned. The destructor takes down the entity together with
 * the material copies handed to the constructor. Apart from this, CollectTriangles reads an
 * entity's mesh back from its hardware buffers as plain triangles.
 */
#include "engine/Mesh.h"

#include "core/DebugLog.h"

#include <Ogre.h>

namespace {

// Returns pass 0 of technique 0, or null when the entity, sub-entity, material, technique or pass
// does not exist, so callers need a single test. The pass belongs to the material: editing it
// changes everything else that uses that material.
Ogre::Pass* FirstPass(Ogre::Entity* entity, int subEntity) {
    if (!entity || subEntity < 0 || unsigned(subEntity) >= entity->getNumSubEntities()) return nullptr;
    const Ogre::MaterialPtr& material = entity->getSubEntity(unsigned(subEntity))->getMaterial();
    if (!material) return nullptr;
    // The count is asked first because a material may have no technique at all, and then index 0
    // does not exist.
    Ogre::Technique* technique = material->getNumTechniques() ? material->getTechnique(0) : nullptr;
    return technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
}

// The ambient colour each sub-entity's material had when the part was made, to go back to after a tint.
std::vector<Ogre::ColourValue> OwnAmbients(Ogre::Entity* entity) {
    std::vector<Ogre::ColourValue> ambients;
    for (unsigned i = 0; entity && i < entity->getNumSubEntities(); ++i) {
        Ogre::Pass* pass = FirstPass(entity, int(i));
        // A sub-entity without a pass still gets an entry, white, to keep the list in step with
        // the sub-entity numbers. Skipping number 1 of three would put the colour of number 2 in
        // its place.
        ambients.push_back(pass ? pass->getAmbient() : Ogre::ColourValue::White);
    }
    return ambients;
}

} // namespace

// The entity must already carry its final materials, since the records are taken from whatever its
// sub-entities use now. They must also be taken before any SetAlpha or SetAmbientColour, or the
// changed values would pass for the originals.
Mesh::Mesh(Ogre::Entity* entity, Ogre::SceneManager* sceneManager, std::vector<std::string> materialCopies)
    : m_pOgreEntity(entity), m_pSceneManager(sceneManager), m_vecMaterials(std::move(materialCopies)),
      m_Blender(entity) {
    m_vecAmbients = OwnAmbients(entity);
    for (unsigned i = 0; entity && i < entity->getNumSubEntities(); ++i) {
        std::vector<PassBlend> passes;
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        Ogre::Technique* technique = material && material->getNumTechniques() ? material->getTechnique(0) : nullptr;
        for (unsigned short p = 0; technique && p < technique->getNumPasses(); ++p) {
            const Ogre::Pass* pass = technique->getPass(p);
            passes.push_back({pass->getSourceBlendFactor(), pass->getDestBlendFactor(), pass->getDepthWriteEnabled()});
        }
        // Pushed even when empty, for a sub-entity without material or technique, so that index i
        // here remains sub-entity i.
        m_vecBlends.push_back(std::move(passes));
    }
}

// Fades every pass of each sub-entity's first technique. The value is absolute, not multiplied
// onto the previous one: 0.5 followed by 0.8 gives 0.8.
void Mesh::SetAlpha(float alpha) {
    for (unsigned i = 0; m_pOgreEntity && i < m_pOgreEntity->getNumSubEntities(); ++i) {
        const Ogre::MaterialPtr& material = m_pOgreEntity->getSubEntity(i)->getMaterial();
        if (!material || material->getNumTechniques() == 0) continue;
        Ogre::Technique* technique = material->getTechnique(0);
        for (unsigned short p = 0; p < technique->getNumPasses(); ++p) {
            Ogre::Pass* pass = technique->getPass(p);
            // Each unit's alpha becomes its own texture's alpha times the given one: a texel of
            // 0.8 at alpha 0.5 gives 0.4. Because the source is the texture and not the preceding
            // unit's result, the factor does not pile up over several units.
            for (unsigned short u = 0; u < pass->getNumTextureUnitStates(); ++u)
                pass->getTextureUnitState(u)->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL,
                                                                1.0f, alpha);
            // The alpha only shows when the pass blends by it; without depth writes the scene behind stays seen.
            if (alpha < 1.0f) {
                pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
                pass->setDepthWriteEnabled(false);
            } else if (i < m_vecBlends.size() && p < m_vecBlends[i].size()) {
                // Back at full alpha, the recorded factors return, so a pass made additive or
                // alpha-tested does not end up as plain transparency. A pass added since
                // construction has no record and keeps its present settings.
                const PassBlend& made = m_vecBlends[i][p];
                pass->setSceneBlending(made.source, made.destination);
                pass->setDepthWriteEnabled(made.depthWrite);
            }
        }
    }
}

// The entity goes last, through the scene manager that holds it. Removing a material from the
// manager drops the manager's reference; the sub-entities still hold theirs until the entity is
// destroyed. Members are destroyed after this body, so the destructor of m_Blender must not touch
// the entity it was built on.
Mesh::~Mesh() {
    try {
        if (!m_pSceneManager) pErrorReporter->ReportAssert("pEngine", __FILE__, __LINE__, true);
        if (!m_pOgreEntity) pErrorReporter->ReportAssert("m_pOgreEntity", __FILE__, __LINE__, true);
        if (m_pOgreEntity->isAttached()) m_pOgreEntity->detachFromParent();
        // Parts of one entity share a copy when they use the same material; the first to go removes it.
        auto& materials = Ogre::MaterialManager::getSingleton();
        for (const auto& name : m_vecMaterials)
            if (materials.resourceExists(name)) materials.remove(name);
        m_pSceneManager->destroyEntity(m_pOgreEntity);
    } catch (const std::exception& e) {
        // A destructor must not throw; the report above has been made and logged.
        DebugPrint("Except function : %s, %d (%s)\n", __FILE__, __LINE__, e.what());
    }
}

// Writes the first pass's units to the debug log, then removes the one with this unit name, which
// is not the texture's file name. An unknown name removes nothing.
void Mesh::RemoveTextureUnitByName(int subEntity, const char* unitName) {
    try {
        Ogre::Pass* pass = FirstPass(m_pOgreEntity, subEntity);
        if (!pass || !unitName) return;
        for (unsigned short i = 0; i < pass->getNumTextureUnitStates(); ++i) {
            Ogre::TextureUnitState* unit = pass->getTextureUnitState(i);
            DebugPrint2("%s %s\n", unit->getName().c_str(), unit->getTextureName().c_str());
        }
        DebugPrint2("========================\n");
        // Ogre removes units by index, so the unit found by name is turned back into its position
        // first.
        if (Ogre::TextureUnitState* unit = pass->getTextureUnitState(unitName))
            pass->removeTextureUnitState(pass->getTextureUnitStateIndex(unit));
    } catch (...) {
        // Every exception ends here with a log line saying that removing the unit failed; the
        // caller is not told.
        DebugPrintUtf8("===*** 在删除material的textureunit的时候.发生异常,已捕获! ***===");
    }
}

// Removing a unit moves the later ones down: with units 0, 1 and 2, removing 1 makes the old 2 the
// new 1. Remove several from the highest index down. An index past the end is ignored.
void Mesh::RemoveTextureUnit(int subEntity, unsigned unitIndex) {
    Ogre::Pass* pass = FirstPass(m_pOgreEntity, subEntity);
    if (pass && unitIndex < pass->getNumTextureUnitStates()) pass->removeTextureUnitState((unsigned short)unitIndex);
}

// Walks to the pass by hand instead of using FirstPass, so that the warning can tell which step
// was missing. A bad sub-entity number returns without a warning.
void Mesh::SetTextureByIndex(int subEntity, unsigned unitIndex, const char* texture) {
    if (!m_pOgreEntity || subEntity < 0 || unsigned(subEntity) >= m_pOgreEntity->getNumSubEntities()) return;
    const Ogre::MaterialPtr& material = m_pOgreEntity->getSubEntity(unsigned(subEntity))->getMaterial();
    Ogre::Technique* technique = material && material->getNumTechniques() ? material->getTechnique(0) : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
    Ogre::TextureUnitState* state = pass && unitIndex < pass->getNumTextureUnitStates()
                                        ? pass->getTextureUnitState((unsigned short)unitIndex)
                                        : nullptr;
    // The skins come from table rows chosen by server ids (a pet's, a face's): a mesh whose material lacks the unit
    // keeps its own texture.
    if (!state) {
        // The technique is tested first because the pass is also null when there is no technique;
        // the other order would report "no pass" for both.
        DebugPrint("WARNING: %s: no texture unit %u on sub-entity %d (%s); texture %s not set\n", m_szName.c_str(),
                   unitIndex, subEntity,
                   !technique ? "no technique"
                   : !pass    ? "no pass"
                              : "no unit",
                   texture ? texture : "");
        return;
    }
    state->setTextureName(texture ? texture : "", Ogre::TEX_TYPE_2D);
}

// Unlike SetTextureByIndex, does nothing and logs nothing when the unit is missing.
void Mesh::SetTextureByName(int subEntity, const char* unitName, const char* texture) {
    Ogre::Pass* pass = FirstPass(m_pOgreEntity, subEntity);
    if (!pass || !unitName) return;
    if (Ogre::TextureUnitState* unit = pass->getTextureUnitState(unitName))
        unit->setTextureName(texture ? texture : "", Ogre::TEX_TYPE_2D);
}

// The new unit goes after the existing ones, whose indexes therefore stay valid. Nothing looks for
// a unit of the same name, so each call adds another. A unit added during a fade lacks the alpha
// factor until SetAlpha runs again.
void Mesh::AddTextureUnit(int subEntity, const char* texture, unsigned coordSet, const char* unitName) {
    Ogre::Pass* pass = FirstPass(m_pOgreEntity, subEntity);
    if (!pass) return;
    Ogre::TextureUnitState* unit = pass->createTextureUnitState(texture ? texture : "", coordSet);
    if (unitName) unit->setName(unitName);
}

// Later calls edit the material named here in place, so one shared with other objects changes for
// them too. It is not added to the list of copies the destructor removes.
void Mesh::SetMaterial(int subEntity, const char* material) {
    if (!m_pOgreEntity || !material || subEntity < 0 || unsigned(subEntity) >= m_pOgreEntity->getNumSubEntities())
        return;
    m_pOgreEntity->getSubEntity(unsigned(subEntity))->setMaterialName(material);
}

// Set on the whole material, so it reaches all its techniques and passes, while GetLighting reads
// back a single pass.
void Mesh::SetLighting(bool on) {
    for (unsigned i = 0; m_pOgreEntity && i < m_pOgreEntity->getNumSubEntities(); ++i)
        if (const auto& material = m_pOgreEntity->getSubEntity(i)->getMaterial()) material->setLightingEnabled(on);
}

void Mesh::SetAmbientColour(const Ogre::ColourValue& colour) {
    for (unsigned i = 0; m_pOgreEntity && i < m_pOgreEntity->getNumSubEntities(); ++i) {
        if (const auto& material = m_pOgreEntity->getSubEntity(i)->getMaterial()) {
            // Ambient colour counts only in the lighting sum, so with lighting off the tint would
            // not show.
            material->setLightingEnabled(true);
            material->setAmbient(colour);
        }
    }
}

// Ends a tint by giving each material either the scene's ambient light or its own recorded
// ambient. Lighting is left on, whatever it was before.
void Mesh::RestoreAmbient() {
    const Ogre::ColourValue scene = m_pSceneManager ? m_pSceneManager->getAmbientLight() : Ogre::ColourValue::White;
    for (unsigned i = 0; m_pOgreEntity && i < m_pOgreEntity->getNumSubEntities(); ++i) {
        const auto& material = m_pOgreEntity->getSubEntity(i)->getMaterial();
        if (!material) continue;
        const Ogre::ColourValue own = i < m_vecAmbients.size() ? m_vecAmbients[i] : Ogre::ColourValue::White;
        material->setLightingEnabled(true);
        // Compares the packed colours as whole numbers, alpha highest, then blue, green and red,
        // and takes one colour entire instead of the lower of each channel. With equal alpha, a
        // scene grey of 0.5 is below a white material, so the scene colour is used.
        material->setAmbient(scene.getAsABGR() < own.getAsABGR() ? scene : own);
    }
}

// Speaks for the first pass of sub-entity 0 alone; false also when there is no such pass.
bool Mesh::GetLighting() {
    Ogre::Pass* pass = FirstPass(m_pOgreEntity, 0);
    return pass && pass->getLightingEnabled();
}

void Mesh::SetVisible(bool visible) {
    if (m_pOgreEntity) m_pOgreEntity->setVisible(visible);
}

void Mesh::SetName(const char* name) {
    // Keeps at most 31 bytes, so longer names that agree up to there become equal. Null is
    // replaced first, as a std::string must not be built from it.
    m_szName = std::string(name ? name : "").substr(0, 31);
}

Ogre::MovableObject* Mesh::GetMovableObject() {
    return m_pOgreEntity;
}

namespace engine {

// Fills vertices with x, y, z triples and indices with three entries per triangle, counting
// vertices, not floats. Both are emptied first, so a null entity gives empty lists. Positions come
// from the mesh's own buffers, so a playing skeletal animation does not show in them.
void CollectTriangles(const Ogre::Entity* entity, bool worldSpace, std::vector<float>& vertices,
                      std::vector<uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    if (!entity || !entity->getMesh()) return;
    const Ogre::Mesh* mesh = entity->getMesh().get();
    Ogre::Affine3 transform = Ogre::Affine3::IDENTITY;
    // An entity hanging on no node keeps the identity, so its positions stay in mesh space even
    // when world space is asked for.
    if (worldSpace && entity->getParentNode()) transform = entity->getParentNode()->_getFullTransform();

    auto readVertices = [&](const Ogre::VertexData* data) -> uint32_t {
        // The number of vertices already stored, which is where this block begins: 300 floats make
        // a base of 100.
        const uint32_t base = uint32_t(vertices.size() / 3);
        const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        if (!element) return base;
        Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* bytes = static_cast<const unsigned char*>(lock.pData);
        for (size_t v = 0; v < data->vertexCount; ++v) {
            float* position = nullptr;
            // A vertex may hold more than its position, so the step is the full vertex size: start
            // 10, vertex 2 and 32 bytes each give byte 384, to which Ogre adds the element's
            // offset. The const_cast serves Ogre's signature; nothing is written. The position
            // must be stored as three floats.
            element->baseVertexPointerToElement(
                const_cast<unsigned char*>(bytes + (data->vertexStart + v) * buffer->getVertexSize()), &position);
            const Ogre::Vector3 p = transform * Ogre::Vector3(position[0], position[1], position[2]);
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        return base;
    };

    // Shared vertices are read once, at the first sub-mesh that uses them; later ones reuse the
    // same base instead of storing them again.
    uint32_t sharedBase = 0;
    bool sharedRead = false;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(s);
        // Strips and fans do not run in separate threes, so their indices would form wrong
        // triangles here.
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST) continue;
        uint32_t base;
        if (sub->useSharedVertices) {
            if (!mesh->sharedVertexData) continue;
            if (!sharedRead) {
                sharedBase = readVertices(mesh->sharedVertexData);
                sharedRead = true;
            }
            base = sharedBase;
        } else {
            if (!sub->vertexData) continue;
            base = readVertices(sub->vertexData);
        }
        const Ogre::IndexData* indexData = sub->indexData;
        if (!indexData || !indexData->indexBuffer || indexData->indexCount == 0) {
            // Without indices the vertices themselves run in threes.
            const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
            // Leftover vertices are dropped: 7 give the triangles 0-1-2 and 3-4-5. Writing the
            // test as v + 2 avoids count - 2, which would wrap round to a huge number for fewer
            // than two vertices.
            for (size_t v = 0; v + 2 < data->vertexCount; v += 3)
                indices.insert(indices.end(), {base + uint32_t(v), base + uint32_t(v + 1), base + uint32_t(v + 2)});
            continue;
        }
        Ogre::HardwareIndexBufferSharedPtr buffer = indexData->indexBuffer;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // The index width decides how the locked bytes are read; 16-bit indices read as 32-bit
        // would merge two into one.
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        for (size_t i = 0; i < indexData->indexCount; ++i) {
            // indexStart counts indices, not bytes; the typed pointer does the scaling.
            const size_t at = indexData->indexStart + i;
            const uint32_t index =
                wide ? static_cast<const uint32_t*>(lock.pData)[at] : static_cast<const uint16_t*>(lock.pData)[at];
            // Indices count from the start of their own vertex block, so the base shifts them into
            // the joint list: index 5 with base 100 becomes 105.
            indices.push_back(base + index);
        }
    }
}

} // namespace engine
