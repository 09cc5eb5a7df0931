/*
 * Answers file requests by bare name from Ogre's resource groups, and asks the archives themselves
 * when Ogre's index lacks the exact spelling. Init has to run after Ogre's resource group manager
 * exists: it adds the configured locations, installs the loading listener and initialises the
 * groups. From then on an openResource call passes through that listener first, which either
 * supplies a stream or leaves the lookup to Ogre. Existence and path queries use the same archive
 * search, so they agree with what can be opened. One instance, made on first request, also serves
 * the database file lookup.
 */
#include "engine/ResourceManager.h"
#include "core/XmlText.h"

#include "engine/PackArchive.h"
#include "engine/ResourceConfig.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include "platform/files/FileResolver.h"

#include <Ogre.h>
#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace SDK {

namespace {

const char* const kGeneral = Ogre::RGN_DEFAULT;

class ResourceManager final : public IResourceManager {
public:
    // Registering here is what lets GetInstance drop the result of its new expression.
    ResourceManager() { s_pInstance = this; }
    ~ResourceManager() override {
        if (s_pInstance == this) s_pInstance = nullptr;
    }

    void Init() override;
    void AddLocation(const char* folder, const char* group) override;
    void ClearGroup(const char* group) override {
        if (Ready() && group) Ogre::ResourceGroupManager::getSingleton().clearResourceGroup(group);
    }
    void DestroyGroup(const char* group) override {
        if (Ready() && group) Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(group);
    }
    void PreloadMeshes() override;
    Ogre::ConfigFile* OpenConfigFile(const char* name) override;
    void GetConfigSetting(Ogre::ConfigFile* file, const char* key, std::string& value) override;
    void CloseConfigFile(Ogre::ConfigFile*& file) override {
        // Deleting null is harmless and the caller's pointer is reset, so closing the same
        // variable twice does nothing the second time.
        delete file;
        file = nullptr;
    }
    void ReadTextFile(const char* name, std::string& text) override;
    void ReadFile(const char* name, void* buffer, unsigned& size) override;
    bool GetFullPath(const char* name, std::string& path) override;
    bool GetArchiveName(const char* name, std::string& archive) override;
    bool Exists(const char* name) override;
    bool LoadXml(const char* name, TiXmlDocument& document) override;

    static ResourceManager* s_pInstance;

private:
    // Ogre's getSingleton needs an existing manager, so the methods test this first and turn into
    // no-ops or failures before Ogre is up.
    static bool Ready() { return Ogre::ResourceGroupManager::getSingletonPtr() != nullptr; }
    Ogre::Archive* FirstHolder(const char* name) const;

    std::vector<std::string> m_preloadMeshes;
};

ResourceManager* ResourceManager::s_pInstance = nullptr;

// The archives a name may be in: the group's locations, or every group's for the autodetect group.
Ogre::Archive* FindHolder(const Ogre::String& name, const Ogre::String& group) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // A group that does not exist is treated like autodetect and widens the search to all groups;
    // a caller that wants one group only must check that it exists first.
    const bool anyGroup = group == Ogre::RGN_AUTODETECT || !groups.resourceGroupExists(group);
    const Ogre::StringVector names = anyGroup ? groups.getResourceGroups() : Ogre::StringVector{group};
    for (const Ogre::String& candidate : names) {
        if (!groups.resourceGroupExists(candidate)) continue;
        // The first location in the list that reports the name wins, so list order decides between
        // duplicates.
        for (const auto& location : groups.getResourceLocationList(candidate))
            if (location.archive && location.archive->exists(name)) return location.archive;
    }
    return nullptr;
}

// Ogre 1.12 finds a resource only under the exact name it indexed. When that fails, this asks the locations
// themselves, which follow the path rule (case ignored; packs by base name), so that "data.dc" opens "Data.dc" and
// a mesh naming "Stone.PNG" gets "stone.png".
class CaseBlindLoading final : public Ogre::ResourceLoadingListener {
public:
    Ogre::DataStreamPtr resourceLoading(const Ogre::String& name, const Ogre::String& group,
                                        Ogre::Resource* resource) override {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // A null stream tells Ogre to carry on with its own lookup, so an exact match in the index
        // never reaches the archive search.
        if (group != Ogre::RGN_AUTODETECT && groups.resourceGroupExists(group) && groups.resourceExists(group, name))
            return Ogre::DataStreamPtr();
        if (group == Ogre::RGN_AUTODETECT && groups.resourceExistsInAnyGroup(name)) return Ogre::DataStreamPtr();
        Ogre::Archive* archive = FindHolder(name, group);
        // When no archive has the name either, null is returned again and Ogre handles the missing
        // file in its usual way.
        return archive ? archive->open(name) : Ogre::DataStreamPtr();
    }
};

// Ogre keeps only a pointer to the listener, so the object has static lifetime.
CaseBlindLoading g_caseBlindLoading;

// Locations of type "FileSystem" become our case-blind folders; the rest go to Ogre as named.
std::string LocationType(const std::string& type) {
    return type == "FileSystem" ? CFolderArchiveFactory::TypeName() : type;
}

void ResourceManager::Init() {
    if (!Ready()) return;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    std::ifstream file(platform::files::Resolve("resources.cfg"), std::ios::binary);
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        // The final false turns off recursion into subfolders. Ogre creates a group when its first
        // location is added.
        for (const ResourceLocation& location : ParseResourceConfig(text.str()))
            groups.addResourceLocation(location.location, LocationType(location.type), location.group, false);
    } else {
        DebugPrint("resources.cfg not found\n");
    }
    // Creating a group twice throws in Ogre, and the configuration may already have a section with
    // this name.
    if (!groups.resourceGroupExists("Temp")) groups.createResourceGroup("Temp");
    // Installed before initialisation, because parsing scripts can already open further resources.
    // This also happens when the configuration file was not found.
    groups.setLoadingListener(&g_caseBlindLoading);
    groups.initialiseAllResourceGroups();
}

void ResourceManager::AddLocation(const char* folder, const char* group) {
    if (!Ready() || !folder || !group) return;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder, CFolderArchiveFactory::TypeName(), group, false);
    // Ogre passes over groups that are already initialised, so this matters for a group that the
    // line above has just created.
    groups.initialiseAllResourceGroups();
}

void ResourceManager::PreloadMeshes() {
    for (const std::string& name : m_preloadMeshes)
        Ogre::MeshManager::getSingleton().load(name, kGeneral, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                               Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
}

Ogre::ConfigFile* ResourceManager::OpenConfigFile(const char* name) {
    // openResource throws for a missing file by default, so existence is tested first. A name that
    // differs only in case can pass this test through an archive, and the listener then opens it.
    if (!Exists(name)) return nullptr;
    auto* file = new Ogre::ConfigFile();
    file->load(Ogre::ResourceGroupManager::getSingleton().openResource(name, kGeneral), "\t:=", true);
    return file;
}

void ResourceManager::GetConfigSetting(Ogre::ConfigFile* file, const char* key, std::string& value) {
    value.clear();
    // Without a section argument Ogre looks only at settings above the first section header. An
    // unknown key gives an empty value.
    if (file && key) value = file->getSetting(key);
}

void ResourceManager::ReadTextFile(const char* name, std::string& text) {
    text.clear();
    if (!Exists(name)) return;
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, kGeneral);
    if (stream) text = stream->getAsString();
}

// Meant to be called twice: with a null buffer to learn the size, then with a buffer and its
// capacity in size. For a 500-byte file, a capacity of 200 reads the first 200 bytes and leaves
// size at 200.
void ResourceManager::ReadFile(const char* name, void* buffer, unsigned& size) {
    if (!Exists(name)) {
        size = 0;
        pErrorReporter->ReportAssert("FileName should without path, e.g. \"media/sound/a.mp3\" -> \"a.mp3\"", __FILE__,
                                     __LINE__, true);
        return;
    }
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(name, kGeneral);
    if (!stream) {
        size = 0;
        return;
    }
    if (!buffer) {
        size = static_cast<unsigned>(stream->size());
        return;
    }
    // A capacity of 0 with a real buffer skips the read and stays 0; it is not taken as a size
    // query.
    if (size != 0) size = static_cast<unsigned>(stream->read(buffer, size));
}

Ogre::Archive* ResourceManager::FirstHolder(const char* name) const {
    if (!Ready() || !name || !*name) return nullptr;
    // FindHolder would search all groups if this one were absent, so the check keeps the answer
    // within "General".
    if (!Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(kGeneral)) return nullptr;
    return FindHolder(name, kGeneral);
}

// Joins archive name and file name: "media/sound" and "a.mp3" give "media/sound/a.mp3", and an
// archive name already ending in a slash or backslash gets no second one. The file name is
// appended as the caller spelled it, not as the archive stores it.
bool ResourceManager::GetFullPath(const char* name, std::string& path) {
    path.clear();
    Ogre::Archive* archive = FirstHolder(name);
    if (!archive) return false;
    path = archive->getName();
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path += name;
    return true;
}

bool ResourceManager::GetArchiveName(const char* name, std::string& archive) {
    archive.clear();
    Ogre::Archive* holder = FirstHolder(name);
    if (!holder) return false;
    archive = holder->getName();
    return true;
}

bool ResourceManager::Exists(const char* name) {
    if (!Ready() || !name || !*name) return false;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(kGeneral)) return false;
    // The index is asked first; the walk over the archives runs only when the exact name is not in
    // it.
    return groups.resourceExists(kGeneral, name) || FirstHolder(name) != nullptr;
}

bool ResourceManager::LoadXml(const char* name, TiXmlDocument& document) {
    if (!Ready() || !name) return false;
    // Unlike the readers above, this searches all groups and passes false for throwing, so a
    // missing file arrives as a null stream and not as an exception.
    Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(name, Ogre::RGN_AUTODETECT, nullptr, false);
    if (!stream) return false;
    return ParseXmlText(document, stream->getAsString());
}

} // namespace

namespace {
// The databases opened by resource name find their file here; installed as soon as the engine is linked in.
bool LookupDcResource(const char* name, std::string& file) {
    return IResourceManager::GetInstance()->GetFullPath(name, file);
}
// The comma expression performs the registration during static initialisation. Only the function
// pointer is handed over then; the lookup asks for the manager when it is called.
const bool kDcLookupInstalled = (SetDcResourceLookup(LookupDcResource), true);
} // namespace

IResourceManager* IResourceManager::GetInstance() {
    // The constructor stores the new object in s_pInstance, so the return below is never null.
    if (!ResourceManager::s_pInstance) new ResourceManager();
    return ResourceManager::s_pInstance;
}

} // namespace SDK
