/*
 * Reads a zip in two steps over one minizip handle. Open walks the central directory once and
 * stores, for each entry, its metadata and its position; ExtractTo later uses the entry's index to
 * jump back there and stream the data to a file. Open must succeed before ExtractTo can find an
 * entry, and Close, which Open also runs first, drops the handle and the lists together. The
 * handle has a single current entry, so extractions on one Reader must not overlap.
 */
#include "platform/zip/ZipReader.h"

#include "platform/files/LinkSafe.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <minizip/unzip.h>
#include <sys/stat.h>

namespace platform::zip {

namespace {

// minizip takes an end record at offset 0 for "not found", so an archive without entries (nothing but that record
// and its comment) is recognised here.
bool IsEmptyArchive(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char record[22];
    bool read = std::fread(record, 1, sizeof record, f) == sizeof record;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    if (!read || record[0] != 'P' || record[1] != 'K' || record[2] != 5 || record[3] != 6) return false;
    for (int i = 4; i < 20; ++i)
        if (record[i] != 0) return false; // disks, entry counts, directory size and offset are all 0
    // The last two bytes hold the comment length, low byte first: 5 and 1 mean 5 + 256 = 261, so
    // the file must be exactly 283 bytes. Trailing data or a cut comment fails.
    return size == 22 + (record[20] | record[21] << 8);
}

} // namespace

Reader::~Reader() {
    Close();
}

// Can be called repeatedly: the null handle marks the reader as closed. References into Entries()
// lose their elements here.
void Reader::Close() {
    if (m_archive) unzClose(static_cast<unzFile>(m_archive));
    m_archive = nullptr;
    m_entries.clear();
    m_positions[0].clear();
    m_positions[1].clear();
}

bool Reader::Open(const std::string& path) {
    Close();
    unzFile archive = unzOpen64(path.c_str());
    // For an empty archive this returns true with no handle, so Entries() is empty and ExtractTo
    // answers CannotOpenEntry for any index.
    if (!archive) return IsEmptyArchive(path);
    m_archive = archive;
    // An archive without entries is valid; minizip cannot step to a first entry of it.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        Close();
        return false;
    }
    if (global.number_entry == 0) return true;
    int r = unzGoToFirstFile(archive);
    while (r == UNZ_OK) {
        unz_file_info64 info{};
        char name[4096] = {};
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            Close();
            return false;
        }
        Entry e;
        // size_filename is the stored length, which may exceed the buffer; a name of 5000 bytes is
        // cut to 4095.
        e.name.assign(name, info.size_filename < sizeof name ? info.size_filename : sizeof name - 1);
        e.compressedSize = info.compressed_size;
        e.uncompressedSize = info.uncompressed_size;
        e.crc = static_cast<uint32_t>(info.crc);
        e.isDirectory = !e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\');
        if ((info.version >> 8) == 3) { // made on Unix: the mode sits in the high half of the external attributes
            // For example, mode 0120777 has the link type bits and gives isLink with unixMode
            // 0777.
            uint32_t mode = static_cast<uint32_t>(info.external_fa >> 16);
            e.isLink = (mode & S_IFMT) == S_IFLNK;
            e.unixMode = mode & 07777;
            if ((mode & S_IFMT) == S_IFDIR) e.isDirectory = true;
        }
        std::tm t{};
        t.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
        t.tm_min = static_cast<int>(info.tmu_date.tm_min);
        t.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
        t.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
        t.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
        // minizip gives the full year while tm counts from 1900, so 2024 becomes 124. The month
        // already starts at 0 in both.
        t.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
        // Lets mktime work out whether daylight saving applied on that date.
        t.tm_isdst = -1;
        e.modified = std::mktime(&t);
        unz64_file_pos position{};
        unzGetFilePos64(archive, &position);
        // Both position lists run parallel to m_entries, so the three pushes belong together:
        // ExtractTo uses one index for all of them.
        m_positions[0].push_back(position.pos_in_zip_directory);
        m_positions[1].push_back(position.num_of_file);
        m_entries.push_back(std::move(e));
        r = unzGoToNextFile(archive);
    }
    // Only the end-of-list code means the whole directory was read; after any other code the
    // partial list is dropped.
    if (r != UNZ_END_OF_LIST_OF_FILE) {
        Close();
        return false;
    }
    return true;
}

ExtractResult Reader::ExtractTo(size_t index, const std::string& path, uint64_t maxBytes) {
    if (!m_archive || index >= m_entries.size()) return ExtractResult::CannotOpenEntry;
    unzFile archive = static_cast<unzFile>(m_archive);
    unz64_file_pos position{m_positions[0][index], m_positions[1][index]};
    if (unzGoToFilePos64(archive, &position) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK)
        return ExtractResult::CannotOpenEntry;
    // With 1000 bytes declared and maxBytes 600 the limit is 600, and the entry ends as TooLarge
    // once its output would pass that.
    const uint64_t limit = m_entries[index].uncompressedSize < maxBytes ? m_entries[index].uncompressedSize : maxBytes;

    // The target is a fresh name in a folder of the caller's: a link placed there is never written through.
    FILE* out = platform::files::OpenNoFollow(path, "wb");
    if (!out) {
        unzCloseCurrentFile(archive);
        return ExtractResult::CannotCreateFile;
    }
    static constexpr size_t kBlock = 256 * 1024;
    std::unique_ptr<char[]> block(new char[kBlock]);
    uint64_t written = 0;
    ExtractResult result = ExtractResult::Ok;
    while (true) {
        int n = unzReadCurrentFile(archive, block.get(), kBlock);
        if (n < 0) {
            result = n == UNZ_CRCERROR ? ExtractResult::CrcMismatch : ExtractResult::ReadError;
            break;
        }
        if (n == 0) break;
        // Tested before the write, so the file never grows past the limit. Blocks written earlier
        // stay in it.
        if (written + static_cast<uint64_t>(n) > limit) {
            result = ExtractResult::TooLarge;
            break;
        }
        if (std::fwrite(block.get(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            result = errno == ENOSPC ? ExtractResult::DiskFull : ExtractResult::WriteError;
            break;
        }
        written += static_cast<uint64_t>(n);
    }
    // fclose flushes buffered bytes, so a full disk may show up only here. An earlier error keeps
    // its place as the result.
    if (std::fclose(out) != 0 && result == ExtractResult::Ok)
        result = errno == ENOSPC ? ExtractResult::DiskFull : ExtractResult::WriteError;
    // minizip compares the CRC when the entry is closed after being read to its end, so a mismatch
    // can surface after every read succeeded.
    int closed = unzCloseCurrentFile(archive);
    if (result == ExtractResult::Ok && closed == UNZ_CRCERROR) result = ExtractResult::CrcMismatch;
    // Data that ends early without a read error is caught here: 900 bytes out of 1000 declared is
    // a ReadError.
    if (result == ExtractResult::Ok && written != m_entries[index].uncompressedSize) result = ExtractResult::ReadError;
    return result;
}

} // namespace platform::zip
