/*
 * Answers file existence and folder creation for resolved paths, giving the outcome as TRUE or
 * FALSE; a null or empty name gives FALSE.
 */
#include "platform/files/FileApi.h"

#include "platform/files/FileResolver.h"

#include <sys/stat.h>

BOOL PathFileExistsA(const char* path) {
    if (!path || !*path) return FALSE;
    return platform::files::Exists(path) ? TRUE : FALSE;
}

BOOL CreateDirectoryA(const char* path, void*) {
    if (!path || !*path) return FALSE;
    const std::string resolved = platform::files::Resolve(path);
    return ::mkdir(resolved.c_str(), 0755) == 0 ? TRUE : FALSE;
}
