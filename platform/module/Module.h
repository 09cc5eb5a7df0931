// Loading shared modules by their Windows names: "X.dll" is the shared object libX.so beside the running program.
#pragma once

struct ModuleObject;
using HMODULE = ModuleObject*;
using FARPROC = void (*)();

// Loads a module. The name goes through platform::files::ModuleFile; a name with a "/" is taken as a path. Null when
// the file is missing or cannot be loaded (the reason goes to stderr).
HMODULE LoadLibraryA(const char* name);
// The address of an exported symbol, or null.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Unloads a module loaded by LoadLibraryA; non-zero on success.
int FreeLibrary(HMODULE module);
