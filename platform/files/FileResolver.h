// One rule for every path the programs open: "\" is a separator, and when the exact name is missing the file is found
// by a case-insensitive match, folder by folder (the code names some files in two spellings).
#pragma once

#include <cstdio>
#include <string>

namespace platform::files {

// The path on disk for a path as the code writes it; the normalised path itself when nothing matches
// (so that a create or a clear "not found" follows).
std::string Resolve(const std::string& path);

// Resolve, then fopen.
FILE* Open(const std::string& path, const char* mode);

bool Exists(const std::string& path);

// Folder of the running program, with a trailing "/".
std::string ProgramFolder();

// Maps a program or module name as the code writes it to the file beside the running program:
// "X.exe" -> the program X, "X.dll" -> libX.so (or the program X when no such library exists).
std::string ModuleFile(const std::string& name);

} // namespace platform::files
