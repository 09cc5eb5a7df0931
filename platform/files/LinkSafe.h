// File calls for a tree that must never be left through a symbolic link (the installation the updater writes): a
// link in the final place makes a create, write or replace fail with ELOOP, removals take a link away as a link, and
// names under a root are walked segment by segment so that a linked folder is refused. The updater and swapstub make
// every change to the installation through these calls.
#pragma once

#include <cstdio>
#include <string>

namespace platform::files {

enum class Kind { Missing, File, Folder, Link, Other };

// What stands at path itself; a link is reported as a link, never followed.
Kind KindAt(const std::string& path);

// True when every segment of relative ("/"-separated) under root except the last is a real folder or missing; a link
// or a file among them is refused and *fault (when given) gets the relative path up to that segment. The last segment
// is not examined: callers decide what a link there means.
bool ParentsArePlainFolders(const std::string& root, const std::string& relative, std::string* fault = nullptr);

// fopen that fails (ELOOP) when path is a link. Modes: "rb", "r+b", "wb" (create or truncate), "ab" (create or
// append). New files get permissions (before the umask).
FILE* OpenNoFollow(const std::string& path, const char* mode, int permissions = 0644);

// Writes bytes into a fresh temporary file beside path (path + ".tmp"; a link of that name is removed as a link) and
// renames it over path, so that a reader never meets half a file. False with errno set when path is a link or a step
// fails (ENOSPC for a full disk); the temporary file is then gone.
bool ReplaceFileWith(const std::string& path, const std::string& bytes, int permissions = 0644);
// The same with the content of source, which is opened without following a final link.
bool ReplaceFileFrom(const std::string& path, const std::string& source, int permissions);
// True when path is a plain file or missing and its temporary file can be created beside it (it is removed again).
bool CanReplaceFile(const std::string& path);

// Removes what stands at path: a file or a link (as a link), or a folder with everything below it, never descending
// through a link. True when nothing stands there afterwards.
bool RemoveTree(const std::string& path);
// unlink, or rmdir of an empty folder; a link goes as a link.
bool RemoveEntry(const std::string& path);
// One folder; false when something stands there already or the parent is missing.
bool MakeFolder(const std::string& path, int permissions = 0755);
// rename: a link at from moves as a link, one at to is replaced, neither is followed.
bool MoveEntry(const std::string& from, const std::string& to);

} // namespace platform::files
