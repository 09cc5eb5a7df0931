// The scene file loader: XML scene descriptions ("%s.osm") with background, ambient light, entities with their
// placement, shadow flags and node animations, and lights. Used by SceneManager::LoadScene and CountSceneEntities.
#pragma once

#include <string>

class SceneManager;
class TiXmlElement;
class TiXmlDocument;

namespace Ogre {
class SceneNode;
}

namespace engine {

// Reads a parsed scene document into the scene manager; false when the document has no root element or an entity
// cannot be created. Elements or attributes a scene file must have and lacks are reported ("the scene file is
// broken: ...") and the element that lacks them is skipped.
bool LoadSceneDocument(SceneManager& scene, const TiXmlDocument& document, bool visible, const std::string& file);
// The number of element children of "entities"; 0 when there is no root element or no "entities".
int CountSceneDocumentEntities(const TiXmlDocument& document);

} // namespace engine
