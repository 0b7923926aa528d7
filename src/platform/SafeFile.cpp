#include "platform/SafeFile.h"

#include <QFile>
#include <QSaveFile>

namespace nx {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // commit() does not notice a buffered write that only partly reached the disk (a full
    // disk), so the buffer is flushed and checked first.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && file.commit();
    // An uncommitted QSaveFile throws its temporary file away when it goes out of scope.
    if (!written && error)
        *error = file.errorString();
    return written;
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace nx
