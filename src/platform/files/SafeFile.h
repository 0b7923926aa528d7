#pragma once

#include "platform/files/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace nx {

// The line end our text files are written with; readers also accept LF.
#ifdef Q_OS_WIN
inline constexpr char PlatformLineEnd[] = "\r\n";
#else
inline constexpr char PlatformLineEnd[] = "\n";
#endif

// Why a file was refused without being touched.
inline constexpr char ReadOnlyFileReason[] = "The file is read-only.";
inline constexpr char NotARegularFileReason[] = "It is not a regular file.";
inline constexpr char FolderReason[] = "It is a folder.";
inline constexpr char FileInUseReason[] = "Another program is writing the file.";

// Gives the file at path the new content, never leaving neither the old nor the new content.
// The folder is looked up once and every later step acts on it, so what was checked is what is
// written. A new file is written unnamed and named once it is complete. An existing file keeps
// its owner, group, mode (set-id bits too), file capability, extended attributes, ACL and other
// hard links: it is replaced by a copy that is given all of them, or, where that can't be done
// (or on an SMB share, where a rename over an open file deletes it), written in place, its earlier
// content kept in a backup in the user's cache folder until the new content is complete (and put
// back when writing fails). Either way the save holds the file's lock, where the file system gives
// one, and does everything to the file through the descriptor that holds it. A file the user may
// not write is refused, and for root a file without any write permission; so is anything that is
// not a regular file. Symbolic links are followed only where the kernel's protection of links would
// follow them. Copies that earlier saves into the folder left behind (killed, or cut off by a
// crash) are removed. `written`: the version of the file written.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     FileStamp* written = nullptr);

enum class SaveResult { Saved, Failed, Changed };

// The same, but only over the very file `expected` describes, in that state (no file: only where
// the name leads to none); where only its inode differs, its content must be the one of
// `expected`'s digest. Changed, with nothing written, when the name now leads to another file
// or the file changed; `now` then says what it leads to, and after a save what was written.
SaveResult WriteFileIfUnchanged(const QString& path, const QByteArray& bytes,
                                const FileStamp& expected, FileStamp* now, QString* error);

// A write past the file-size limit then fails like any other (EFBIG) instead of ending the
// program. Called once at start-up.
void KeepFileSizeLimitFromEndingTheProgram();

// Opens a regular file for reading. Anything else (a folder, a named pipe, a device) is refused
// at once, without waiting for a writer or reading a byte. `version` is the file's before a byte
// is read.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr,
                     FileStamp* version = nullptr);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

} // namespace nx
