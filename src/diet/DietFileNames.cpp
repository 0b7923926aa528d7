#include "diet/DietFileNames.h"

#include "app/FileTypes.h"

#include <QDir>
#include <QFileInfo>

namespace nx {

QString WithDietExtension(const QString& path) {
    const QString extension = FileTypes::Diet().Extensions;
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    return path + extension;
}

QString DietFileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

QString DietNativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace nx
