// The SQLite VFS of the store's files (store_vfs.cpp): the default "unix"
// one, with its locks taken as open-file-description locks.
#pragma once

namespace ora {

// Makes it the process's default VFS, wrapping the one that was (once;
// every later call does nothing).
void InstallStoreVfs();

}  // namespace ora
