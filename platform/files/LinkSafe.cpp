/*
 * Changes files and folders according to what stands at a name itself, which KindAt reads with
 * lstat. Both replace calls run through ReplaceThrough and differ only in the callback that fills
 * the temporary file, so bytes from memory and bytes from another file share one create, fill,
 * close and rename sequence. RemoveTree and RemoveBelow call each other to empty a folder before
 * it is removed. OpenNoFollow and the replace calls leave the cause of a failure in errno.
 */
#include "platform/files/LinkSafe.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {
namespace {

// Keeps errno across the clean-up that follows a failure, so that the caller sees the first cause.
struct KeepErrno {
    int saved = errno;
    ~KeepErrno() { errno = saved; }
};

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// where the last call stopped. A size of 0 succeeds at once.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates path + ".tmp" afresh (a file or link left under that name is removed first, as itself) and hands the
// descriptor to fill; the file is then renamed over path. A link at path is refused before anything is made.
template <typename Fill> bool ReplaceThrough(const std::string& path, int permissions, Fill fill) {
    if (KindAt(path) == Kind::Link) {
        errno = ELOOP;
        return false;
    }
    const std::string temporary = path + ".tmp";
    if (KindAt(temporary) != Kind::Missing && KindAt(temporary) != Kind::Folder) ::unlink(temporary.c_str());
    // O_EXCL makes the open fail if the name is taken again after the unlink, so fill gets only a
    // file created here.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd < 0) return false;
    bool ok = fill(fd);
    // close stands first so that the descriptor is closed even after a failed fill. Its own
    // failure also prevents the rename, because some write errors show up only at that point.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    KeepErrno keep;
    ::unlink(temporary.c_str());
    return false;
}

bool RemoveBelow(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool ok = true;
    while (dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        // RemoveTree stands left of && so that one failure does not keep the remaining entries
        // from being tried.
        ok = RemoveTree(folder + "/" + entry->d_name) && ok;
    }
    ::closedir(dir);
    return ok;
}

} // namespace

Kind KindAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return Kind::Other;
}

// With root "/app" and relative "data/maps/a.txt" this tests "/app/data" and "/app/data/maps"; if
// maps is a link, fault gets "data/maps". A leading slash names no segment and is skipped.
bool ParentsArePlainFolders(const std::string& root, const std::string& relative, std::string* fault) {
    std::string base = root;
    if (!base.empty() && base.back() != '/') base += '/';
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        if (slash == 0) continue;
        Kind kind = KindAt(base + relative.substr(0, slash));
        if (kind == Kind::Missing || kind == Kind::Folder) continue;
        if (fault) *fault = relative.substr(0, slash);
        return false;
    }
    return true;
}

FILE* OpenNoFollow(const std::string& path, const char* mode, int permissions) {
    int flags = O_NOFOLLOW | O_CLOEXEC;
    const char* fileMode = "rb";
    if (!std::strcmp(mode, "rb")) {
        flags |= O_RDONLY;
    } else if (!std::strcmp(mode, "r+b")) {
        flags |= O_RDWR;
        fileMode = "r+b";
    } else if (!std::strcmp(mode, "wb")) {
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        fileMode = "wb";
    } else if (!std::strcmp(mode, "ab")) {
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        fileMode = "ab";
    } else {
        errno = EINVAL;
        return nullptr;
    }
    int fd = ::open(path.c_str(), flags, permissions);
    if (fd < 0) return nullptr;
    // Only plain files: a folder, a device or a pipe in a file's place is not written into.
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file the stream will use,
    // whatever happens to the name meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; only after a failed fdopen
    // must it be closed here.
    FILE* file = ::fdopen(fd, fileMode);
    if (!file) {
        KeepErrno keep;
        ::close(fd);
    }
    return file;
}

bool ReplaceFileWith(const std::string& path, const std::string& bytes, int permissions) {
    return ReplaceThrough(path, permissions, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool ReplaceFileFrom(const std::string& path, const std::string& source, int permissions) {
    // The source is opened before anything is made, so a missing or linked one leaves path and its
    // temporary name untouched.
    int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = ReplaceThrough(path, permissions, [&](int fd) {
        char block[1 << 16];
        for (;;) {
            ssize_t n = ::read(in, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            if (!WriteAll(fd, block, static_cast<size_t>(n))) return false;
        }
    });
    KeepErrno keep;
    ::close(in);
    // The umask may have taken bits that the caller asked for (an executable for everyone).
    if (ok) ::chmod(path.c_str(), static_cast<mode_t>(permissions));
    return ok;
}

bool CanReplaceFile(const std::string& path) {
    Kind kind = KindAt(path);
    if (kind != Kind::Missing && kind != Kind::File) return false;
    const std::string temporary = path + ".tmp";
    if (KindAt(temporary) != Kind::Missing && KindAt(temporary) != Kind::Folder) ::unlink(temporary.c_str());
    // Creating the same temporary name that a replace would use tests the folder for real, and
    // path itself is not touched.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

bool RemoveTree(const std::string& path) {
    Kind kind = KindAt(path);
    if (kind == Kind::Missing) return true;
    if (kind == Kind::Folder) {
        bool below = RemoveBelow(path);
        // rmdir is tried even when something below could not be removed; the result is then false
        // whatever rmdir returns.
        return ::rmdir(path.c_str()) == 0 && below;
    }
    return ::unlink(path.c_str()) == 0;
}

bool RemoveEntry(const std::string& path) {
    if (KindAt(path) == Kind::Folder) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

bool MakeFolder(const std::string& path, int permissions) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(permissions)) == 0;
}

bool MoveEntry(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace platform::files
