#pragma once

#include <QByteArray>
#include <QString>

// An SQLite file as this program sees it from outside SQLite, by its header and SQLite's lock
// bytes: looked at without waiting on it, and held while it is read as one unchanging file.
namespace nx {

// What the file at a path is, as far as opening it read-only is concerned.
enum class FileKind { Missing, NotRegular, Rollback, Wal };

struct Inspection {
    FileKind kind = FileKind::Missing;
    bool writeLocked = false; // another process holds a write lock on the lock bytes
    QString reason;
};

// Looks at the file without waiting on it: a named pipe or a device is never opened by SQLite,
// whose open() of a pipe blocks until a writer comes.
Inspection Inspect(const QByteArray& path);

// How a WAL database can be read without writing anything beside it: through the -wal and -shm
// files that are there, with the -shm only read; as one unchanging file; or not at all.
enum class WalOpening { Normal, Immutable, Refused };

WalOpening ChooseWalOpening(const QByteArray& path, bool writeLocked);

// Holds a WAL database read as one unchanging file: a read lock on SQLite's shared lock bytes,
// on a descriptor of its own, which a program that opens the database, commits and closes it
// needs to be free before it writes its log back into the file. The lock belongs to the open
// file, not the process, so that no other descriptor of the file closed here drops it. -1, with
// `locked` set, when a program holds the file locked for writing; a file system that gives no
// such lock leaves the file open without it.
int HoldUnchangingFile(const QByteArray& path, bool& locked);

// "file:" URI of a path with every character that SQLite would read as syntax escaped, and the
// query `parameter` ("immutable=1").
QByteArray FileUri(const QByteArray& path, const char* parameter);

// The file a path names once every symbolic link on the way is followed; SQLite keeps the -wal
// and -shm files beside it, not beside the link.
QByteArray ResolvedPath(const QByteArray& path);

} // namespace nx
