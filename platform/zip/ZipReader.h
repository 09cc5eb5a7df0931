// Reading zip archives (over minizip): the list of entries from the central directory, and the unpacking of one
// entry into a file with its CRC checked and its output bounded. Policy (which names are allowed, where files go)
// belongs to the caller.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform::zip {

struct Entry {
    std::string name; // as stored, "/" or "\" separated
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0; // as declared by the archive
    uint32_t crc = 0;
    bool isDirectory = false;
    bool isLink = false;      // a symbolic link made on a Unix system
    uint32_t unixMode = 0;    // permission bits when the archive was made on Unix, else 0
    std::time_t modified = 0; // local time of the entry
};

enum class ExtractResult {
    Ok,
    CannotOpenEntry,
    CannotCreateFile,
    ReadError, // truncated or corrupt data
    CrcMismatch,
    TooLarge, // more bytes than declared or than the caller's bound
    WriteError,
    DiskFull, // the file system has no room for the bytes
};

class Reader {
public:
    Reader() = default;
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Opens the archive and reads its directory. False when it is missing or not a readable zip.
    bool Open(const std::string& path);
    void Close();

    const std::vector<Entry>& Entries() const { return m_entries; }

    // Unpacks entry index into path (created or replaced). Stops with TooLarge as soon as the output passes the
    // entry's declared size or maxBytes, whichever is smaller.
    ExtractResult ExtractTo(size_t index, const std::string& path, uint64_t maxBytes);

private:
    void* m_archive = nullptr;
    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_positions[2]; // minizip file positions: directory offset, file number
};

} // namespace platform::zip
