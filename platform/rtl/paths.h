// File names and folders: the executable's folder, a private temporary
// folder per user, the original's name routines (ExtractFileName,
// ChangeFileExt...) on "/" paths, and SafeJoin, through which every name
// that comes from outside (a setting, a document, a peer) is put under its
// folder: it refuses names that would leave it.
#pragma once

#include <string>

namespace rtl {

constexpr char PathDelim = '/';

// Records the command line for ParamStr/ParamCount (the host calls it).
void SetCommandLine(int argc, char** argv);
// 0 is the executable's full path (from the system, not argv[0]).
std::string ParamStr(int index);
int ParamCount();
// The executable's folder with a trailing "/", as ExtractFilePath(ParamStr(0)).
std::string ExeFolder();
// The user's configuration folder of the program, with a trailing "/":
// $XDG_CONFIG_HOME (else ~/.config) + "/korva/". Not created here.
std::string UserConfigFolder();
// $TMPDIR (or /tmp) + "korva-<uid>/", mode 0700, created on first use. Raises
// EPathError when the folder exists but is not ours or is open to others.
std::string TempFolder();

std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);
std::string ExtractFilePath(const std::string& fileName);  // with trailing "/"
std::string ExtractFileDir(const std::string& fileName);   // without it
std::string ExtractFileName(const std::string& fileName);
std::string ExtractFileExt(const std::string& fileName);   // ".xml", or ""
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);
// Absolute, with "." and ".." resolved by text (symlinks untouched).
std::string ExpandFileName(const std::string& fileName);

bool FileExists(const std::string& fileName);       // a file, not a folder
bool DirectoryExists(const std::string& dir);
bool ForceDirectories(const std::string& dir);      // creates every missing level
bool CreateDir(const std::string& dir);
bool RemoveDir(const std::string& dir);
bool DeleteFile(const std::string& fileName);
bool RenameFile(const std::string& oldName, const std::string& newName);

// base + name, where name is relative and may hold sub-folders. Raises
// EPathError for an empty or absolute name, a ".." part, a NUL, or a name
// whose existing part runs through a symbolic link out of base.
std::string SafeJoin(const std::string& base, const std::string& name);

}  // namespace rtl
