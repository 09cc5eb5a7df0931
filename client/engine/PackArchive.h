// The client's own ".pack" archives (Ogre archive type "Pack") and the case-blind folder archive (type "Folder",
// which the resource manager puts in place of Ogre's "FileSystem" for every location it adds).
//
// A pack: a 32-byte header (ignored), the little-endian uint32 file count N, N x 64 bytes of directory text
// ("name,size|" per entry, zero after the last), then every file's bytes back to back in directory order.
#pragma once

#include <OgreArchive.h>
#include <OgreArchiveFactory.h>
#include <OgreDataStream.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pack {

inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kEntrySize = 64;
inline constexpr size_t kDataStartBase = kHeaderSize + 4;

struct Entry {
    std::string name; // as stored, possibly with a sub-folder ("ui/a.png")
    uint64_t size = 0;
    uint64_t offset = 0; // of the first byte in the pack file
};

enum class Error {
    None,
    Truncated,     // shorter than the header and count
    CountTooLarge, // the directory of N entries does not fit in the file
    CountMismatch, // the directory text does not hold N entries
    BadSize,       // a size that is not a decimal number
    PastEnd,       // the files' sizes reach past the end of the file
};
const char* ErrorText(Error error);

// Reads a pack's directory from its first bytes. head holds the first headLength bytes of the file (at least the
// header, count and directory when the file has them); fileSize is the whole file's length. Never reads past head.
Error ParseDirectory(const uint8_t* head, size_t headLength, uint64_t fileSize, std::vector<Entry>& entries);

// The directory text from entries: what the writer tool and the tests build packs with. False when a name or size
// does not fit the directory of entries.size() slots.
bool WriteDirectory(const std::vector<std::pair<std::string, uint64_t>>& files, std::string& area);

// The file-name part of a path ("ui/a.png" -> "a.png"; "\" separates too).
std::string BaseName(const std::string& path);

} // namespace pack

class CPackArchive : public Ogre::Archive {
public:
    CPackArchive(const Ogre::String& name, const Ogre::String& type);
    ~CPackArchive() override;

    bool isCaseSensitive() const override { return false; }
    // Opens the pack and reads its directory. A pack that cannot be opened throws "Pack file not find."; a truncated
    // or lying pack is refused with a fatal report and stays closed.
    void load() override;
    void unload() override;
    // A stream over the entry whose base name matches the base name asked for (case ignored, first wins); a null
    // stream when the pack is not open.
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool readOnly = true) const override;
    // The entries' base names.
    Ogre::StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    // Wildcards, case ignored. A pattern with "/" or "\" matches file names (the pack's folder and the entry name)
    // and gives file names; any other matches base names and gives base names (what Ogre indexes).
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool recursive = true,
                                       bool dirs = false) const override;
    // True when some entry's base name equals the whole argument, case ignored.
    bool exists(const Ogre::String& filename) const override;
    time_t getModifiedTime(const Ogre::String& filename) const override { return 0; }

    bool IsOpen() const { return m_pFile != nullptr; }
    const std::vector<pack::Entry>& Entries() const { return m_entries; }

private:
    bool Matches(const Ogre::FileInfo& info, const Ogre::String& pattern) const;

    // Shared by every stream of the pack; each stream seeks to its own position before it reads.
    std::shared_ptr<FILE> m_pFile;
    std::vector<pack::Entry> m_entries;
    Ogre::FileInfoList m_fileList;
};

// A read-only view of one entry of an open pack, with a position of its own.
class CPackDataStream : public Ogre::DataStream {
public:
    CPackDataStream(const Ogre::String& name, std::shared_ptr<FILE> file, uint64_t offset, uint64_t size);

    // Reads at most what is left of the entry; returns the bytes really read.
    size_t read(void* buffer, size_t count) override;
    void skip(long count) override;
    void seek(size_t position) override;
    size_t tell() const override { return static_cast<size_t>(m_position); }
    bool eof() const override { return m_position >= m_length; }
    void close() override {}

private:
    std::shared_ptr<FILE> m_pFile;
    uint64_t m_offset = 0;
    uint64_t m_length = 0;
    uint64_t m_position = 0;
};

class CPackArchiveFactory : public Ogre::ArchiveFactory {
public:
    const Ogre::String& getType() const override;
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override {
        return new CPackArchive(name, getType());
    }
    void destroyInstance(Ogre::Archive* archive) override { delete archive; }
};

// A folder whose files are found by the programs' one path rule: "\" separates, and a name that is missing in its
// exact spelling is found by a case-insensitive match (the code names some files in two spellings).
class CFolderArchive : public Ogre::Archive {
public:
    CFolderArchive(const Ogre::String& name, const Ogre::String& type) : Ogre::Archive(name, type) {}

    bool isCaseSensitive() const override { return false; }
    void load() override {}
    void unload() override {}
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool readOnly = true) const override;
    Ogre::StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool recursive = true,
                                       bool dirs = false) const override;
    bool exists(const Ogre::String& filename) const override;
    time_t getModifiedTime(const Ogre::String& filename) const override;

    // The path on disk of a name inside the folder, through the path rule.
    std::string PathOf(const Ogre::String& filename) const;

private:
    void Scan(const Ogre::String& pattern, bool recursive, bool dirs, Ogre::FileInfoList& out) const;
};

class CFolderArchiveFactory : public Ogre::ArchiveFactory {
public:
    // "Folder": Ogre keeps the first factory of a type, so ours cannot take the name "FileSystem" itself.
    static const Ogre::String& TypeName();
    const Ogre::String& getType() const override { return TypeName(); }
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override {
        return new CFolderArchive(name, getType());
    }
    void destroyInstance(Ogre::Archive* archive) override { delete archive; }
};
