// The store's files under open-file-description locks.
//
// SQLite's "unix" VFS locks with classic POSIX record locks, which belong to
// the process: closing any descriptor of the file, wherever in the process
// (a file dialog naming its type, a library reading it), drops them all.
// The store would then look unused to another program, which would take the
// file over, checkpoint and remove its write-ahead log under the session's
// feet. An open-file-description lock belongs to the one descriptor it was
// taken on (a connection's own, here) and goes only when that closes.
//
// This VFS is "unix" for everything but the locks: the database file's
// levels and the WAL index's slots, taken on the same bytes as os_unix.c
// takes them, so that any other SQLite program (the sqlite3 shell, another
// build) and this one keep out of each other's way; the kernel sets both
// kinds of lock against each other. Each connection has its own
// descriptions, and so its own locks, even beside another of the same
// process. It is the process's default once a store has opened, so that any
// other connection of the process to the store's files (a tool's, a
// library's) takes the same locks.
#include "platform/oracle/store_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace ora {
namespace {

constexpr const char* kName = "korva-ofd";

// The database file's lock bytes (os_unix.c, sqlite3.h's file-lock levels).
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
// The WAL index's slots start at byte 120 of the -shm file; the byte after
// them tells whether anyone has the index open.
constexpr off_t kShmBase = (22 + SQLITE_SHM_NLOCK) * 4;
constexpr off_t kShmDms = kShmBase + SQLITE_SHM_NLOCK;

// The VFS underneath: the process's default when this one was installed
// ("unix", or whatever was put in front of it before).
sqlite3_vfs*& Below() {
    static sqlite3_vfs* below = nullptr;
    return below;
}

// A lock (F_RDLCK, F_WRLCK) or its release (F_UNLCK) on a byte range, not
// waiting; 0 or the errno.
int SetLock(int fd, short type, off_t start, off_t len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    int rc;
    do rc = fcntl(fd, F_OFD_SETLK, &fl);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// The kind of lock someone else holds on the range that a write lock would
// meet (F_UNLCK: none); -1 when the kernel cannot tell.
int HeldByOthers(int fd, off_t start, off_t len) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return -1;
    return fl.l_type;
}

int Refused(int err, int ioerr) { return err == EAGAIN || err == EACCES ? SQLITE_BUSY : ioerr; }

// The WAL index of one connection: its own descriptor of the -shm file and
// mappings of its regions (the pages are the same for every process).
struct Shm {
    int fd = -1;
    int regionSize = 0;
    int regionsPerMap = 1;
    std::vector<void*> maps;
    std::vector<char*> regions;
};

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the "unix" file, after this struct
    int lockFd;          // the description the locks belong to
    int level;
    const char* path;
    Shm* shm;
};

constexpr size_t kRealOffset = (sizeof(File) + 15) & ~size_t(15);

File& Of(sqlite3_file* p) { return *reinterpret_cast<File*>(p); }
sqlite3_file* Real(sqlite3_file* p) { return Of(p).real; }

void CloseShm(File& f, bool remove) {
    if (!f.shm) return;
    for (void* m : f.shm->maps) munmap(m, static_cast<size_t>(f.shm->regionSize) * f.shm->regionsPerMap);
    close(f.shm->fd);  // its locks go with it
    if (remove) unlink((std::string(f.path) + "-shm").c_str());
    delete f.shm;
    f.shm = nullptr;
}

int Close(sqlite3_file* p) {
    File& f = Of(p);
    CloseShm(f, false);
    if (f.lockFd >= 0) close(f.lockFd);
    f.lockFd = -1;
    return f.real->pMethods->xClose(f.real);
}

int Read(sqlite3_file* p, void* buf, int n, sqlite3_int64 at) { return Real(p)->pMethods->xRead(Real(p), buf, n, at); }
int Write(sqlite3_file* p, const void* buf, int n, sqlite3_int64 at) {
    return Real(p)->pMethods->xWrite(Real(p), buf, n, at);
}
int Truncate(sqlite3_file* p, sqlite3_int64 size) { return Real(p)->pMethods->xTruncate(Real(p), size); }
int Sync(sqlite3_file* p, int flags) { return Real(p)->pMethods->xSync(Real(p), flags); }
int FileSize(sqlite3_file* p, sqlite3_int64* size) { return Real(p)->pMethods->xFileSize(Real(p), size); }
int SectorSize(sqlite3_file* p) { return Real(p)->pMethods->xSectorSize(Real(p)); }
int DeviceCharacteristics(sqlite3_file* p) { return Real(p)->pMethods->xDeviceCharacteristics(Real(p)); }
int Fetch(sqlite3_file* p, sqlite3_int64 at, int n, void** pp) { return Real(p)->pMethods->xFetch(Real(p), at, n, pp); }
int Unfetch(sqlite3_file* p, sqlite3_int64 at, void* mem) { return Real(p)->pMethods->xUnfetch(Real(p), at, mem); }

// The levels as os_unix.c takes them: a reader holds a read lock on the
// shared range, got while holding the pending byte for reading (so that it
// cannot slip in once a writer waits); the writer-to-be holds the reserved
// byte; the writer the pending byte and the whole shared range.
int Lock(sqlite3_file* p, int level) {
    File& f = Of(p);
    if (f.level >= level) return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        if (int e = SetLock(f.lockFd, F_RDLCK, kPendingByte, 1)) return Refused(e, SQLITE_IOERR_LOCK);
        const int e = SetLock(f.lockFd, F_RDLCK, kSharedFirst, kSharedSize);
        const int released = SetLock(f.lockFd, F_UNLCK, kPendingByte, 1);
        if (e) return Refused(e, SQLITE_IOERR_LOCK);
        if (released) return SQLITE_IOERR_UNLOCK;
        f.level = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level >= SQLITE_LOCK_PENDING && f.level < SQLITE_LOCK_PENDING) {
        if (int e = SetLock(f.lockFd, F_WRLCK, kPendingByte, 1)) return Refused(e, SQLITE_IOERR_LOCK);
        f.level = SQLITE_LOCK_PENDING;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        if (int e = SetLock(f.lockFd, F_WRLCK, kReservedByte, 1)) return Refused(e, SQLITE_IOERR_LOCK);
    } else if (level == SQLITE_LOCK_EXCLUSIVE) {
        if (int e = SetLock(f.lockFd, F_WRLCK, kSharedFirst, kSharedSize)) return Refused(e, SQLITE_IOERR_LOCK);
    }
    f.level = level;
    return SQLITE_OK;
}

int Unlock(sqlite3_file* p, int level) {
    File& f = Of(p);
    if (f.level <= level) return SQLITE_OK;
    if (f.level > SQLITE_LOCK_SHARED) {
        if (level == SQLITE_LOCK_SHARED && SetLock(f.lockFd, F_RDLCK, kSharedFirst, kSharedSize))
            return SQLITE_IOERR_RDLOCK;
        if (SetLock(f.lockFd, F_UNLCK, kPendingByte, 2)) return SQLITE_IOERR_UNLOCK;
        f.level = SQLITE_LOCK_SHARED;
    }
    if (level == SQLITE_LOCK_NONE && SetLock(f.lockFd, F_UNLCK, 0, 0)) return SQLITE_IOERR_UNLOCK;
    f.level = level;
    return SQLITE_OK;
}

int CheckReservedLock(sqlite3_file* p, int* out) {
    File& f = Of(p);
    if (f.level >= SQLITE_LOCK_RESERVED) {
        *out = 1;
        return SQLITE_OK;
    }
    const int held = HeldByOthers(f.lockFd, kReservedByte, 1);
    if (held < 0) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    *out = held != F_UNLCK;
    return SQLITE_OK;
}

int FileControl(sqlite3_file* p, int op, void* arg) {
    File& f = Of(p);
    switch (op) {
        case SQLITE_FCNTL_LOCKSTATE: *static_cast<int*>(arg) = f.level; return SQLITE_OK;
        case SQLITE_FCNTL_EXTERNAL_READER: {
            // Someone else reading the log: a lock on a reader's slot.
            int held = F_UNLCK;
            if (f.shm) held = HeldByOthers(f.shm->fd, kShmBase + 3, SQLITE_SHM_NLOCK - 3);
            if (held < 0) return SQLITE_IOERR_LOCK;
            *static_cast<int*>(arg) = held != F_UNLCK;
            return SQLITE_OK;
        }
        default: return f.real->pMethods->xFileControl(f.real, op, arg);
    }
}

// The -shm file opened for this connection. The first to open it (nobody
// holds the byte after the slots) starts it afresh; everyone then holds
// that byte for reading while the index is open.
int OpenShm(File& f) {
    struct stat db {};
    if (fstat(f.lockFd, &db) != 0) return SQLITE_IOERR_FSTAT;
    const std::string name = std::string(f.path) + "-shm";
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, db.st_mode & 0777);
    if (fd < 0) return SQLITE_CANTOPEN;
    auto fail = [fd](int rc) {
        close(fd);
        return rc;
    };
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size == 0) fchmod(fd, db.st_mode & 0777);  // as the store's file, whatever the umask
    const int held = HeldByOthers(fd, kShmDms, 1);
    if (held < 0) return fail(SQLITE_IOERR_LOCK);
    if (held == F_WRLCK) return fail(SQLITE_BUSY);  // someone else is starting it
    if (held == F_UNLCK) {
        if (int e = SetLock(fd, F_WRLCK, kShmDms, 1)) return fail(Refused(e, SQLITE_IOERR_LOCK));
        if (ftruncate(fd, 3) != 0) return fail(SQLITE_IOERR_SHMOPEN);
    }
    if (int e = SetLock(fd, F_RDLCK, kShmDms, 1)) return fail(Refused(e, SQLITE_IOERR_LOCK));
    f.shm = new Shm;
    f.shm->fd = fd;
    return SQLITE_OK;
}

int ShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out) {
    File& f = Of(p);
    *out = nullptr;
    if (!f.shm)
        if (int rc = OpenShm(f)) return rc;
    Shm& s = *f.shm;
    if (s.regionSize == 0) {
        s.regionSize = size;
        const long page = sysconf(_SC_PAGESIZE);
        s.regionsPerMap = page > size ? static_cast<int>(page / size) : 1;
    }
    if (size != s.regionSize) return SQLITE_IOERR_SHMMAP;
    const size_t wanted = static_cast<size_t>((region + s.regionsPerMap) / s.regionsPerMap * s.regionsPerMap);
    if (s.regions.size() < wanted) {
        struct stat st {};
        if (fstat(s.fd, &st) != 0) return SQLITE_IOERR_SHMSIZE;
        const off_t bytes = static_cast<off_t>(wanted) * size;
        if (st.st_size < bytes) {
            if (!extend) return SQLITE_OK;
            // Every page written: a full disk fails here, not as a fault
            // on the mapping later.
            constexpr off_t kPage = 4096;
            for (off_t page = st.st_size / kPage; page < bytes / kPage; ++page) {
                const char zero = 0;
                if (pwrite(s.fd, &zero, 1, page * kPage + kPage - 1) != 1) return SQLITE_IOERR_SHMSIZE;
            }
        }
        while (s.regions.size() < wanted) {
            const size_t len = static_cast<size_t>(size) * s.regionsPerMap;
            void* m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, s.fd,
                           static_cast<off_t>(s.regions.size()) * size);
            if (m == MAP_FAILED) return SQLITE_IOERR_SHMMAP;
            s.maps.push_back(m);
            for (int i = 0; i < s.regionsPerMap; ++i) s.regions.push_back(static_cast<char*>(m) + i * size);
        }
    }
    if (static_cast<size_t>(region) < s.regions.size()) *out = s.regions[region];
    return SQLITE_OK;
}

int ShmLock(sqlite3_file* p, int offset, int n, int flags) {
    File& f = Of(p);
    if (!f.shm) return SQLITE_IOERR_SHMLOCK;
    const short type = (flags & SQLITE_SHM_UNLOCK) ? F_UNLCK : (flags & SQLITE_SHM_SHARED) ? F_RDLCK : F_WRLCK;
    const int e = SetLock(f.shm->fd, type, kShmBase + offset, n);
    return e ? Refused(e, SQLITE_IOERR_SHMLOCK) : SQLITE_OK;
}

void ShmBarrier(sqlite3_file*) { std::atomic_thread_fence(std::memory_order_seq_cst); }

int ShmUnmap(sqlite3_file* p, int remove) {
    CloseShm(Of(p), remove != 0);
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,        Close,          Read,     Write,       Truncate,      Sync,   FileSize,
    Lock,     Unlock,         CheckReservedLock,     FileControl,   SectorSize,
    DeviceCharacteristics,    ShmMap,   ShmLock,     ShmBarrier,    ShmUnmap,
    Fetch,    Unfetch,
};

// The database files get the locks; journals, logs and temporary files are
// "unix" files as they are (nothing locks them).
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB)) return Below()->xOpen(Below(), name, file, flags, outFlags);
    File& f = Of(file);
    std::memset(&f, 0, sizeof f);
    f.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    f.lockFd = -1;
    f.path = name;
    int rc = Below()->xOpen(Below(), name, f.real, flags, outFlags);
    if (rc == SQLITE_OK) {
        f.lockFd = open(name, O_RDWR | O_CLOEXEC);
        if (f.lockFd < 0) f.lockFd = open(name, O_RDONLY | O_CLOEXEC);
        if (f.lockFd < 0) rc = SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK) {
        if (f.real->pMethods) f.real->pMethods->xClose(f.real);
        f.base.pMethods = nullptr;
        return rc;
    }
    f.base.pMethods = &kMethods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return Below()->xDelete(Below(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Below()->xAccess(Below(), name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return Below()->xFullPathname(Below(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Below()->xDlOpen(Below(), name); }
void DlError(sqlite3_vfs*, int n, char* out) { Below()->xDlError(Below(), n, out); }
void (*DlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return Below()->xDlSym(Below(), lib, sym); }
void DlClose(sqlite3_vfs*, void* lib) { Below()->xDlClose(Below(), lib); }
int Randomness(sqlite3_vfs*, int n, char* out) { return Below()->xRandomness(Below(), n, out); }
int SleepFor(sqlite3_vfs*, int us) { return Below()->xSleep(Below(), us); }
int CurrentTime(sqlite3_vfs*, double* out) { return Below()->xCurrentTime(Below(), out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return Below()->xGetLastError(Below(), n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return Below()->xCurrentTimeInt64(Below(), out); }

}  // namespace

void InstallStoreVfs() {
    static const bool installed = [] {
        Below() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(kRealOffset) + Below()->szOsFile;
        vfs.mxPathname = Below()->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = SleepFor;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace ora
