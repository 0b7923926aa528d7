#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nx {

// The line end our text files are written with; readers also accept LF.
#ifdef Q_OS_WIN
inline constexpr char PlatformLineEnd[] = "\r\n";
#else
inline constexpr char PlatformLineEnd[] = "\n";
#endif

// Replaces the file at path only once every byte has been written, so a failed save
// (full disk, lost folder) leaves the previous file as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

} // namespace nx
