/*
 * Gives Ogre read access to files kept in two kinds of place: one pack file, or one folder on
 * disk. For a pack, load reads the header, the count and the directory text, ParseDirectory turns
 * the text into names, sizes and offsets, and load then fills m_entries and m_fileList in the same
 * order, because open pairs them by index. The streams share the pack's FILE but keep positions of
 * their own. The folder side stores nothing between calls: PathOf resolves a single name and Scan
 * walks the disk for patterns.
 */
#include "engine/PackArchive.h"

#include "core/DebugLog.h"

#include "platform/files/FileResolver.h"

#include <OgreException.h>
#include <OgreStringConverter.h>
#include <OgreStringVector.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace pack {

// The texts are literals, so the pointer stays valid and needs no freeing. The return after the
// switch answers for a value outside the enum.
const char* ErrorText(Error error) {
    switch (error) {
    case Error::None:
        return "no error";
    case Error::Truncated:
        return "pack file is shorter than its header";
    case Error::CountTooLarge:
        return "pack file count is larger than its directory";
    case Error::CountMismatch:
        return "nFileNum == mFileList.size()";
    case Error::BadSize:
        return "pack directory holds a size that is not a number";
    case Error::PastEnd:
        return "pack directory sizes reach past the end of the file";
    }
    return "unknown pack error";
}

// Puts the number together byte by byte, so the host's own byte order does not matter: 2C 01 00 00
// gives 300. The casts come before the shifts because a byte would otherwise be promoted to a
// signed int, and a top byte of 128 or more would reach its sign bit.
static uint32_t ReadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Does the parsing for ParseDirectory and may leave entries half filled when it fails. With a
// count of 2 the directory takes 128 bytes and the data starts at 36 + 128 = 164; sizes 10 and 5
// then give offsets 164 and 174. A count of 0 with an empty directory is valid.
static Error ParseInto(const uint8_t* head, size_t headLength, uint64_t fileSize, std::vector<Entry>& entries) {
    if (headLength < kDataStartBase || fileSize < kDataStartBase) return Error::Truncated;
    const uint64_t count = ReadU32(head + kHeaderSize);
    // Done in 64 bits: the largest 32-bit count times 64 cannot wrap, so the comparison with the
    // file's size below can be relied on.
    const uint64_t areaLength = count * kEntrySize;
    const uint64_t dataStart = kDataStartBase + areaLength;
    if (dataStart > fileSize || dataStart > headLength) return Error::CountTooLarge;

    // The area is one zero-terminated text; a directory that fills every byte still ends at the area's end.
    const char* area = reinterpret_cast<const char*>(head + kDataStartBase);
    // The search stops at the end of the area, so a text without a zero gives the full area
    // length.
    const size_t textLength = std::find(area, area + areaLength, '\0') - area;
    const std::string_view text(area, textLength);

    // Offsets are not stored in the pack; they are the running sum of the sizes, so the order of
    // the entries decides where each file lies.
    uint64_t offset = dataStart;
    size_t begin = 0;
    // The bound is <= so that the empty piece after a closing "|" is still visited and skipped.
    // When no "|" is left, end becomes the text's size and begin passes it, which ends the loop.
    while (begin <= text.size()) {
        size_t end = text.find('|', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(begin, end - begin);
        begin = end + 1;
        const size_t comma = piece.find(',');
        // A piece without a comma is passed over here, but it is not counted as an entry, so the
        // comparison with count at the end still notices it.
        if (piece.empty() || comma == std::string_view::npos) continue;
        const std::string_view digits = piece.substr(comma + 1);
        // Nineteen digits at most: the largest such number still fits in 64 bits, so the sum below
        // cannot overflow.
        if (digits.empty() || digits.size() > 19) return Error::BadSize;
        uint64_t size = 0;
        for (char digit : digits) {
            if (digit < '0' || digit > '9') return Error::BadSize;
            size = size * 10 + static_cast<uint64_t>(digit - '0');
        }
        // Since offset never exceeds fileSize, the subtraction cannot wrap, as offset + size
        // could. In the example above, a file of 178 bytes fails at the second entry: 5 is more
        // than 178 - 174 = 4. Bytes left over after the last file are accepted.
        if (size > fileSize - offset) return Error::PastEnd;
        entries.push_back(Entry{std::string(piece.substr(0, comma)), size, offset});
        offset += size;
    }
    return entries.size() == count ? Error::None : Error::CountMismatch;
}

// All or nothing: entries loses its old content first, and is emptied again on an error so that
// the caller never sees a partial directory.
Error ParseDirectory(const uint8_t* head, size_t headLength, uint64_t fileSize, std::vector<Entry>& entries) {
    entries.clear();
    const Error error = ParseInto(head, headLength, fileSize, entries);
    if (error != Error::None) entries.clear();
    return error;
}

// The limit holds for the whole text, not per entry: one long name may use room that shorter ones
// leave. On false, area may hold part of the text and must not be used.
bool WriteDirectory(const std::vector<std::pair<std::string, uint64_t>>& files, std::string& area) {
    area.clear();
    for (const auto& [name, size] : files) {
        // "|" and "," would split the entry in the wrong place when it is read back, and a zero
        // would end the whole text there.
        if (name.empty() || name.find_first_of("|,") != std::string::npos || name.find('\0') != std::string::npos)
            return false;
        area += name + "," + std::to_string(size) + "|";
    }
    const size_t capacity = files.size() * kEntrySize;
    if (area.size() > capacity) return false;
    // Pads with zeros to exactly 64 bytes per file, because the reader works out the start of the
    // data from the count alone.
    area.resize(capacity, '\0');
    return true;
}

// A path that ends in a separator gives an empty string.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace pack

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts to unsigned char are needed since tolower is undefined for negative values other than EOF.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Keeps the closing separator, so a name can be appended directly; a path without a folder gives
// an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---- CPackArchive

CPackArchive::CPackArchive(const Ogre::String& name, const Ogre::String& type) : Ogre::Archive(name, type) {}

// The shared handle may outlive the archive: the file is closed when the last stream over it is
// gone.
CPackArchive::~CPackArchive() {
    unload();
}

// Whatever was loaded before is dropped first, and the members are filled only after the directory
// has been accepted, so each failure leaves the archive closed and empty.
void CPackArchive::load() {
    unload();
    FILE* file = platform::files::Open(mName, "rb");
    if (!file) OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Pack file not find.", "CPackArchive::load");
    // From here on the file is closed on every way out, including the early return for a refused
    // pack.
    std::shared_ptr<FILE> handle(file, fclose);

    uint64_t fileSize = 0;
    if (fseek(file, 0, SEEK_END) == 0) {
        const long end = ftell(file);
        if (end > 0) fileSize = static_cast<uint64_t>(end);
    }
    // Header and count first, then exactly the directory they announce, and never more than the file holds.
    std::vector<uint8_t> head(std::min<uint64_t>(fileSize, pack::kDataStartBase));
    fseek(file, 0, SEEK_SET);
    head.resize(fread(head.data(), 1, head.size(), file));
    if (head.size() == pack::kDataStartBase) {
        const uint64_t count = pack::ReadU32(head.data() + pack::kHeaderSize);
        const uint64_t areaLength = count * pack::kEntrySize;
        // Checked before the buffer grows: a count of 4294967295 would otherwise ask for about 256
        // GiB. When the check fails, head keeps its 36 bytes and ParseDirectory reports
        // CountTooLarge.
        if (pack::kDataStartBase + areaLength <= fileSize) {
            head.resize(pack::kDataStartBase + areaLength);
            // Shrinks head to what was really read, so a short read is also refused by
            // ParseDirectory.
            head.resize(pack::kDataStartBase + fread(head.data() + pack::kDataStartBase, 1, areaLength, file));
        }
    }
    std::vector<pack::Entry> entries;
    const pack::Error error = pack::ParseDirectory(head.data(), head.size(), fileSize, entries);
    if (error != pack::Error::None) {
        DebugPrint("pack %s refused: %s\n", mName.c_str(), pack::ErrorText(error));
        pErrorReporter->ReportAssert(pack::ErrorText(error), __FILE__, __LINE__, true);
        return;
    }

    const std::string folder = FolderOf(mName);
    m_fileList.clear();
    for (const pack::Entry& entry : entries) {
        Ogre::FileInfo info;
        info.archive = this;
        // The pack's own folder goes in front, so patterns with a folder are matched against the
        // pack's location plus the entry's name.
        info.filename = folder + entry.name;
        info.path = FolderOf(info.filename);
        info.basename = pack::BaseName(entry.name);
        info.compressedSize = static_cast<size_t>(entry.size);
        info.uncompressedSize = static_cast<size_t>(entry.size);
        m_fileList.push_back(info);
    }
    m_entries = std::move(entries);
    // Set last, since IsOpen and open take a non-null handle as the sign of a loaded pack.
    m_pFile = std::move(handle);
}

void CPackArchive::unload() {
    m_pFile.reset();
    m_entries.clear();
    m_fileList.clear();
}

// Any folder in the name asked for is ignored, so of two entries "ui/a.png" and "map/a.png" only
// the one listed first can be opened. A closed pack gives null without a report, while a missing
// name is reported first.
Ogre::DataStreamPtr CPackArchive::open(const Ogre::String& filename, bool readOnly) const {
    if (!m_pFile) return Ogre::DataStreamPtr();
    const std::string name = pack::BaseName(filename);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (EqualNoCase(m_fileList[i].basename, name))
            return std::make_shared<CPackDataStream>(name, m_pFile, m_entries[i].offset, m_entries[i].size);
    }
    pErrorReporter->ReportAssert("dosent found file from .pack", __FILE__, __LINE__, true);
    return Ogre::DataStreamPtr();
}

// The directory is flat, so recursive makes no difference, and asking for folders gives an empty
// list.
Ogre::StringVectorPtr CPackArchive::list(bool recursive, bool dirs) const {
    auto names = std::make_shared<Ogre::StringVector>();
    if (!dirs)
        for (const Ogre::FileInfo& info : m_fileList)
            names->push_back(info.basename);
    return names;
}

Ogre::FileInfoListPtr CPackArchive::listFileInfo(bool recursive, bool dirs) const {
    auto infos = std::make_shared<Ogre::FileInfoList>();
    if (!dirs) *infos = m_fileList;
    return infos;
}

// Separators in the pattern are turned into "/" before matching; the final false makes the match
// ignore case.
bool CPackArchive::Matches(const Ogre::FileInfo& info, const Ogre::String& pattern) const {
    const bool withFolder = pattern.find_first_of("/\\") != Ogre::String::npos;
    std::string normal = pattern;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    return Ogre::StringUtil::match(withFolder ? info.filename : info.basename, normal, false);
}

// Ogre indexes a location by find("*") and then looks names up exactly: a pattern without a folder answers with
// base names, the names the client asks for; a pattern with a folder answers with the full file names it matched.
Ogre::StringVectorPtr CPackArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const {
    auto names = std::make_shared<Ogre::StringVector>();
    const bool withFolder = pattern.find_first_of("/\\") != Ogre::String::npos;
    if (!dirs)
        for (const Ogre::FileInfo& info : m_fileList)
            if (Matches(info, pattern)) names->push_back(withFolder ? info.filename : info.basename);
    return names;
}

Ogre::FileInfoListPtr CPackArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const {
    auto infos = std::make_shared<Ogre::FileInfoList>();
    if (!dirs)
        for (const Ogre::FileInfo& info : m_fileList)
            if (Matches(info, pattern)) infos->push_back(info);
    return infos;
}

// Unlike open, this does not strip a folder from the argument. Stored base names hold no
// separator, so "ui/a.png" is not found here even when open would find it.
bool CPackArchive::exists(const Ogre::String& filename) const {
    for (const Ogre::FileInfo& info : m_fileList)
        if (EqualNoCase(info.basename, filename)) return true;
    return false;
}

// ---- CPackDataStream

CPackDataStream::CPackDataStream(const Ogre::String& name, std::shared_ptr<FILE> file, uint64_t offset, uint64_t size)
    : Ogre::DataStream(name), m_pFile(std::move(file)), m_offset(offset), m_length(size) {
    mSize = static_cast<size_t>(size);
}

// With 2 bytes left, a request for 4 reads 2, so a read never runs into the next entry. The seek
// has to come right before fread because other streams move the same FILE. The position advances
// by the bytes really read.
size_t CPackDataStream::read(void* buffer, size_t count) {
    if (!m_pFile || !buffer || m_position >= m_length) return 0;
    const uint64_t wanted = std::min<uint64_t>(count, m_length - m_position);
    if (fseek(m_pFile.get(), static_cast<long>(m_offset + m_position), SEEK_SET) != 0) return 0;
    const size_t got = fread(buffer, 1, static_cast<size_t>(wanted), m_pFile.get());
    m_position += got;
    return got;
}

// A negative count moves back. The target is computed signed and then clamped, so skip(-5) at
// position 3 ends at 0 and a long skip ends at the entry's end.
void CPackDataStream::skip(long count) {
    const int64_t target = static_cast<int64_t>(m_position) + count;
    m_position = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(m_length)));
}

// Only stores the position; the file itself is moved by the next read.
void CPackDataStream::seek(size_t position) {
    m_position = std::min<uint64_t>(position, m_length);
}

const Ogre::String& CPackArchiveFactory::getType() const {
    static const Ogre::String type = "Pack";
    return type;
}

// ---- CFolderArchive

namespace fs = std::filesystem;

const Ogre::String& CFolderArchiveFactory::TypeName() {
    static const Ogre::String type = "Folder";
    return type;
}

// An empty folder name gets no "/", which would otherwise turn a relative name into one from the
// root of the disk.
std::string CFolderArchive::PathOf(const Ogre::String& filename) const {
    std::string path = mName;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return platform::files::Resolve(path + filename);
}

Ogre::DataStreamPtr CFolderArchive::open(const Ogre::String& filename, bool readOnly) const {
    const std::string path = PathOf(filename);
    std::error_code error;
    // Rules out folders as well as missing names, since fopen can succeed on a folder on some
    // systems. The error_code form reports failure without throwing.
    if (!fs::is_regular_file(path, error)) return Ogre::DataStreamPtr();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return Ogre::DataStreamPtr();
    // The Ogre stream takes over the FILE and closes it.
    return std::make_shared<Ogre::FileHandleDataStream>(filename, file, Ogre::DataStream::READ);
}

bool CFolderArchive::exists(const Ogre::String& filename) const {
    std::error_code error;
    return fs::is_regular_file(PathOf(filename), error);
}

// Gives 0 when the time cannot be read. A file stamped one hour before the file clock's present
// comes out as one hour before the system clock's present.
time_t CFolderArchive::getModifiedTime(const Ogre::String& filename) const {
    std::error_code error;
    const auto stamp = fs::last_write_time(PathOf(filename), error);
    if (error) return 0;
    // No clock_cast in our standard library yet: shift by the two clocks' present difference.
    const auto system =
        std::chrono::system_clock::now() +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(stamp - fs::file_time_type::clock::now());
    return std::chrono::system_clock::to_time_t(system);
}

// Appends to out either the files or the folders that match, never both. A pattern with a folder
// is matched against the path relative to the root, any other against the bare name. A missing
// root adds nothing.
void CFolderArchive::Scan(const Ogre::String& pattern, bool recursive, bool dirs, Ogre::FileInfoList& out) const {
    std::string normal = pattern;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const bool withFolder = normal.find('/') != std::string::npos;
    const fs::path root = platform::files::Resolve(mName);
    std::error_code error;
    if (!fs::is_directory(root, error)) return;
    auto visit = [&](const fs::directory_entry& entry) {
        std::error_code statError;
        const bool isFolder = entry.is_directory(statError);
        if (isFolder != dirs) return;
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') return;
        const std::string relative = fs::relative(entry.path(), root, statError).generic_string();
        if (!Ogre::StringUtil::match(withFolder ? relative : name, normal, false)) return;
        Ogre::FileInfo info;
        info.archive = this;
        // Relative to the root with "/" as separator, so the name can be handed back to open,
        // which puts the folder in front again.
        info.filename = relative;
        info.path = FolderOf(relative);
        info.basename = name;
        info.compressedSize = isFolder ? 0 : static_cast<size_t>(entry.file_size(statError));
        info.uncompressedSize = info.compressedSize;
        out.push_back(info);
    };
    if (recursive) {
        // The error_code forms end the walk at the first error instead of throwing, and entries
        // found before it stay in out.
        for (auto it = fs::recursive_directory_iterator(root, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            visit(*it);
    } else {
        for (auto it = fs::directory_iterator(root, error); !error && it != fs::directory_iterator();
             it.increment(error))
            visit(*it);
    }
}

Ogre::StringVectorPtr CFolderArchive::list(bool recursive, bool dirs) const {
    return find("*", recursive, dirs);
}

Ogre::FileInfoListPtr CFolderArchive::listFileInfo(bool recursive, bool dirs) const {
    return findFileInfo("*", recursive, dirs);
}

// Gives relative paths even when the pattern matched bare names: "*.png" finds "ui/a.png" under
// that name, where a pack would answer "a.png".
Ogre::StringVectorPtr CFolderArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const {
    Ogre::FileInfoList infos;
    Scan(pattern, recursive, dirs, infos);
    auto names = std::make_shared<Ogre::StringVector>();
    for (const Ogre::FileInfo& info : infos)
        names->push_back(info.filename);
    return names;
}

Ogre::FileInfoListPtr CFolderArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const {
    auto infos = std::make_shared<Ogre::FileInfoList>();
    Scan(pattern, recursive, dirs, *infos);
    return infos;
}
