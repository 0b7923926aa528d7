// Loaded into a test (LD_PRELOAD) to give its file system the lock rules of another:
// NX_FILE_SYSTEM=nfs: an exclusive flock needs a descriptor open for writing (EBADF otherwise),
//   a shared one a descriptor open for reading, as NFS emulates flock by byte-range locks;
// NX_FILE_SYSTEM=nolock: no flock at all (ENOLCK), as on an NFS mount without a lock service;
// NX_FILE_SYSTEM=smb: a lock another holds is refused with EACCES, as the Linux client reports
//   it, and a locked file can't be read or written through any other descriptor (EACCES), as
//   SMB's mandatory byte-range locks behave; a rename over a file this process holds open
//   removes that file and fails (EACCES), as the Linux client does when the server refuses it;
//   statfs tells the file system type of an SMB2 or SMB3 share;
// NX_FILE_SYSTEM=smb1: the same, with the type statfs tells for an SMB1 share (vers=1.0).
// None of them has unnamed files: O_TMPFILE fails with EOPNOTSUPP.
// NX_RENUMBER=<n>: every file's device and inode are told n higher, as after a share is mounted
// again or a FUSE file system numbered its files anew; NX_RENUMBER=<d>:<i>: the device d higher,
// the inode i higher (or lower), so a file can be given the numbers another one had.
// NX_IGNORE_CASE=1: a last name that names nothing names the entry of its folder that differs
// from it only in letters' case, as on a share that ignores case.
// NX_EXCHANGE_AT_OPEN=<a>:<b> swaps the two paths just before the first open of a file named
// as a's last name (not an O_PATH open), as another program could between a look and an open.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace {

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string Rules() {
    const char* rules = std::getenv("NX_FILE_SYSTEM");
    return rules ? rules : "";
}

bool Smb() {
    const std::string rules = Rules();
    return rules == "smb" || rules == "smb1";
}

bool WithoutUnnamedFiles() {
    const std::string rules = Rules();
    return rules == "nfs" || rules == "nolock" || Smb();
}

// What statfs tells for a share the kernel's SMB client mounted.
long SmbFileSystemType() {
    return Rules() == "smb1" ? 0xFF534D42 : 0xFE534D42;
}

template <typename Stat> void Renumber(Stat* st) {
    if (const char* by = std::getenv("NX_RENUMBER")) {
        char* end = nullptr;
        const unsigned long long device = std::strtoull(by, &end, 10);
        const long long inode = *end == ':' ? std::strtoll(end + 1, nullptr, 10) : device;
        st->st_dev += device;
        st->st_ino += static_cast<unsigned long long>(inode);
    }
}

using StatFunction = int (*)(int, const char*, struct stat64*, int);
using OpenAtFunction = int (*)(int, const char*, int, ...);

StatFunction RealStat() {
    static const auto real = Real<StatFunction>("fstatat64");
    return real;
}

OpenAtFunction RealOpenAt() {
    static const auto real = Real<OpenAtFunction>("openat64");
    return real;
}

// The path with its last name as the folder spells it, where the path names nothing as given.
std::string IgnoringCase(int folder, const char* path) {
    if (!path || !*path || !std::getenv("NX_IGNORE_CASE"))
        return path ? path : "";
    const int code = errno;
    struct stat64 st;
    const std::string whole(path);
    if (RealStat()(folder, path, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = code;
        return whole;
    }
    const size_t slash = whole.rfind('/');
    const std::string where = slash == std::string::npos ? "" : whole.substr(0, slash + 1);
    const std::string last = whole.substr(where.size());
    const int listed = RealOpenAt()(folder, where.empty() ? "." : where.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    std::string found = whole;
    if (dir) {
        while (const dirent* entry = ::readdir(dir))
            if (::strcasecmp(entry->d_name, last.c_str()) == 0) {
                found = where + entry->d_name;
                break;
            }
        ::closedir(dir);
    } else if (listed >= 0) {
        ::close(listed);
    }
    errno = code;
    return found;
}

using FileKey = std::pair<dev_t, ino_t>;
std::mutex guard;
std::map<FileKey, int>& Holders() { // the descriptor holding each locked file's lock
    static std::map<FileKey, int> holders;
    return holders;
}

bool KeyOf(int fd, FileKey* key) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *key = {st.st_dev, st.st_ino};
    return true;
}

// Whether SMB would refuse reading or writing through fd.
bool LockedByAnother(int fd) {
    if (!Smb())
        return false;
    std::lock_guard<std::mutex> lock(guard);
    FileKey key;
    if (Holders().empty() || !KeyOf(fd, &key))
        return false;
    const auto holder = Holders().find(key);
    return holder != Holders().end() && holder->second != fd;
}

void Forget(int fd) {
    std::lock_guard<std::mutex> lock(guard);
    for (auto it = Holders().begin(); it != Holders().end();)
        it = it->second == fd ? Holders().erase(it) : std::next(it);
}

// Whether a descriptor of this process, other than an O_PATH one, has the file open.
bool HeldOpen(const struct stat& file) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool held = false;
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        const int flags = ::fcntl(fd, F_GETFL);
        struct stat st;
        if (entry->d_name[0] != '.' && fd != ::dirfd(dir) && flags >= 0 && !(flags & O_PATH) &&
            ::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            held = true;
    }
    ::closedir(dir);
    return held;
}

using RenameFunction = int (*)(int, const char*, int, const char*, unsigned);

RenameFunction RealRename() {
    static const auto real = Real<RenameFunction>("renameat2");
    return real;
}

void ExchangeBeforeOpening(const char* path, int flags) {
    static bool done = false;
    const char* pair = std::getenv("NX_EXCHANGE_AT_OPEN");
    if (done || !pair || (flags & O_PATH))
        return;
    const std::string both(pair);
    const std::string a = both.substr(0, both.find(':')), b = both.substr(both.find(':') + 1);
    const char* name = std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path;
    if (a.substr(a.rfind('/') + 1) != name)
        return;
    done = true;
    RealRename()(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

// The mode an open is given only when it may create a file.
mode_t CreationMode(int flags, va_list args) {
    return flags & (O_CREAT | __O_TMPFILE) ? va_arg(args, mode_t) : 0;
}

} // namespace

extern "C" {

int flock(int fd, int operation) {
    static const auto real = Real<int (*)(int, int)>("flock");
    const std::string rules = Rules();
    if (rules == "nolock") {
        errno = ENOLCK;
        return -1;
    }
    if (rules == "nfs") {
        const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        if (((operation & LOCK_EX) && access == O_RDONLY) ||
            ((operation & LOCK_SH) && access == O_WRONLY)) {
            errno = EBADF;
            return -1;
        }
    }
    const int result = real(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK && Smb())
        errno = EACCES;
    if (result == 0 && Smb()) {
        Forget(fd);
        FileKey key;
        std::lock_guard<std::mutex> lock(guard);
        if (!(operation & LOCK_UN) && KeyOf(fd, &key))
            Holders()[key] = fd;
    }
    return result;
}

int close(int fd) {
    static const auto real = Real<int (*)(int)>("close");
    Forget(fd);
    return real(fd);
}

#define NX_REFUSE_IF_LOCKED(fd)                                                                    \
    if (LockedByAnother(fd)) {                                                                     \
        errno = EACCES;                                                                            \
        return -1;                                                                                 \
    }

ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
    NX_REFUSE_IF_LOCKED(fd);
    return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    NX_REFUSE_IF_LOCKED(fd);
    return real(fd, buffer, size);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    static const auto real = Real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    NX_REFUSE_IF_LOCKED(fd);
    return real(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    NX_REFUSE_IF_LOCKED(fd);
    return real(fd, buffer, size, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    return pread64(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    return pwrite64(fd, buffer, size, offset);
}

int openat64(int folder, const char* path, int flags, ...) {
    static const auto real = Real<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = CreationMode(flags, args);
    va_end(args);
    if ((flags & __O_TMPFILE) == __O_TMPFILE && WithoutUnnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    ExchangeBeforeOpening(path, flags);
    return real(folder, IgnoringCase(folder, path).c_str(), flags, mode);
}

int open64(const char* path, int flags, ...) {
    static const auto real = Real<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = CreationMode(flags, args);
    va_end(args);
    return real(IgnoringCase(AT_FDCWD, path).c_str(), flags, mode);
}

// The same function under both names the headers may call it by.
int open(const char* path, int flags, ...) __attribute__((alias("open64")));

// The same function under both names the headers may call it by.
int openat(int folder, const char* path, int flags, ...) __attribute__((alias("openat64")));

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    struct stat target;
    if (Smb() && ::fstatat(toFolder, to, &target, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(target.st_mode) && HeldOpen(target)) {
        ::unlinkat(toFolder, to, 0);
        errno = EACCES;
        return -1;
    }
    return RealRename()(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return renameat2(fromFolder, from, toFolder, to, 0);
}

int rename(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int fstatfs64(int fd, struct statfs64* info) {
    static const auto real = Real<int (*)(int, struct statfs64*)>("fstatfs64");
    const int result = real(fd, info);
    if (result == 0 && Smb())
        info->f_type = SmbFileSystemType();
    return result;
}

int statfs64(const char* path, struct statfs64* info) {
    static const auto real = Real<int (*)(const char*, struct statfs64*)>("statfs64");
    const int result = real(path, info);
    if (result == 0 && Smb())
        info->f_type = SmbFileSystemType();
    return result;
}

// The same functions under both names the headers may call them by.
int fstatfs(int fd, struct statfs* info) __attribute__((alias("fstatfs64")));
int statfs(const char* path, struct statfs* info) __attribute__((alias("statfs64")));

int fstatat64(int folder, const char* path, struct stat64* info, int flags) {
    const int result = RealStat()(folder, IgnoringCase(folder, path).c_str(), info, flags);
    if (result == 0)
        Renumber(info);
    return result;
}

int fstat64(int fd, struct stat64* info) {
    return fstatat64(fd, "", info, AT_EMPTY_PATH);
}

int stat64(const char* path, struct stat64* info) {
    return fstatat64(AT_FDCWD, path, info, 0);
}

int lstat64(const char* path, struct stat64* info) {
    return fstatat64(AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW);
}

// The same functions under both names the headers may call them by.
int fstatat(int folder, const char* path, struct stat* info, int flags)
    __attribute__((alias("fstatat64")));
int fstat(int fd, struct stat* info) __attribute__((alias("fstat64")));
int stat(const char* path, struct stat* info) __attribute__((alias("stat64")));
int lstat(const char* path, struct stat* info) __attribute__((alias("lstat64")));
}
