#pragma once

#include <QString>

#include <chrono>

namespace nx {

// How long a save waits for another save of the same file to finish before it gives up.
inline constexpr std::chrono::milliseconds DefaultLockWait{10000};

// The wait in force: DefaultLockWait, unless a test shortens it.
extern std::chrono::milliseconds LockWait;

// Whether a lock failed with `code` because another holds it: EWOULDBLOCK, and on an SMB share
// EACCES, which its client gives instead.
bool LockHeldByAnother(int fd, int code);

// Takes the lock every save of a file takes, whether it rewrites the file or renames a copy over
// it, from this program or another copy of it: the other save finishes first. After LockWait,
// "Another program is writing the file." A file system that gives no lock has none to wait for:
// the save goes on. While it waits, the windows show a wait cursor and take no input. NFS
// locks only a descriptor open for writing.
bool LockForWriting(int fd, QString* reason);

} // namespace nx
