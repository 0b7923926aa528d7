#pragma once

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

// Gives the file at path the new content, never leaving neither the old nor the new content.
// A new file is written beside its name and renamed into place. An existing file keeps its
// owner, group, mode and other hard links: it is replaced by a renamed copy only where that
// copy can be given all of them, else written in place, with its earlier content kept in a
// backup copy in the user's cache folder until the new content is complete (and put back when
// writing fails). A file without any write permission is refused, also for root; so is anything
// that is not a regular file.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Opens a regular file for reading. Anything else (a folder, a named pipe, a device) is refused
// at once, without waiting for a writer or reading a byte.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

} // namespace nx
