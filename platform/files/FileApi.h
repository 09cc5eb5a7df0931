// The Windows file calls the client makes by name, through the path rule of FileResolver.
#pragma once

#include "platform/win32/Windows.h"

// True when a file or folder of that name exists.
BOOL PathFileExistsA(const char* path);
// Makes one folder (its parent must exist); the security attributes are not used. FALSE when it exists already or
// cannot be made.
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
