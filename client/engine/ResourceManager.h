// The resource manager: resource locations from "resources.cfg" and a small file API by bare file name over Ogre's
// resource system (group "General").
#pragma once

#include <string>
#include <vector>

namespace Ogre {
class ConfigFile;
}
class TiXmlDocument;

namespace SDK {

class IResourceManager {
public:
    // Reads "resources.cfg" from the working folder (each section a group, each line "type=location"; the type
    // "FileSystem" means our case-blind folder), creates the group "Temp" and initialises all groups.
    virtual void Init() = 0;
    // Adds a folder to a group (not recursive) and initialises all groups.
    virtual void AddLocation(const char* folder, const char* group) = 0;
    virtual void ClearGroup(const char* group) = 0;
    virtual void DestroyGroup(const char* group) = 0;
    virtual void PreloadMeshes() = 0;
    // A configuration file from the resource system (separators tab, ":" and "="); close it with CloseConfigFile.
    // Null when the file does not exist.
    virtual Ogre::ConfigFile* OpenConfigFile(const char* name) = 0;
    virtual void GetConfigSetting(Ogre::ConfigFile* file, const char* key, std::string& value) = 0;
    virtual void CloseConfigFile(Ogre::ConfigFile*& file) = 0;
    // The whole file as text; empty when it does not exist.
    virtual void ReadTextFile(const char* name, std::string& text) = 0;
    // With a null buffer: size := the file's size. With a buffer: reads up to size bytes and sets size to the bytes
    // really read. A missing file sets size to 0 and is a fatal report (names are bare: "a.mp3", not
    // "media/sound/a.mp3").
    virtual void ReadFile(const char* name, void* buffer, unsigned& size) = 0;
    // The location holding the file, one "/", then the name; false when no location of "General" holds it.
    virtual bool GetFullPath(const char* name, std::string& path) = 0;
    virtual bool GetArchiveName(const char* name, std::string& archive) = 0;
    virtual bool Exists(const char* name) = 0;
    // Reads the file (in "General", else any group) and parses it into the document; false when missing.
    virtual bool LoadXml(const char* name, TiXmlDocument& document) = 0;
    virtual ~IResourceManager() = default;

    static IResourceManager* GetInstance();
};

} // namespace SDK
