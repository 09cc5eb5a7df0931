// Files beside the updater's own program, running copies of a program, and the recursive folder removal: the
// helpers that update and swapstub share.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Path of a file beside the running program: "Update.ini" -> "<folder>/Update.ini"; "" -> the folder with a
// trailing "/". "\" separates folders; program and module names map to our files ("main.exe" -> the program main,
// "swapstub.dll" -> the program swapstub). Empty when the program's own path cannot be read. Safe on any thread.
std::string ModulePath(const std::string& fileName);

// Makes ModulePath answer for another folder (an installation under test); empty restores the program's folder.
void SetModuleFolder(const std::string& folder);

// (process id, executable path) of every running process that can be read.
std::vector<std::pair<int, std::string>> CountProcesses();
// Running processes whose executable is path, compared without regard to case.
int CountUpdaterInstances(const std::string& path);
bool IsClientRunning(const std::string& path);

// Starts ModulePath(fileName) with the decimal id as its first argument, in the updater's folder; the arguments
// after it are handed to the updater that swapstub starts again.
bool StartSwapStub(const std::string& fileName, int processId, const std::vector<std::string>& restartArguments = {});

// Removes the folder path and everything below it; symbolic links are removed, never followed. 1 on success, else 0
// (also when path is not a folder).
int RemoveDirectoryTree(const std::string& path);

// Debugger output: written to standard error when SUNHOLLOW_UPDATER_DEBUG is set.
void UpdaterDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
