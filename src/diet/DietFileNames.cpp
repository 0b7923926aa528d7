#include "diet/DietFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace nx {

QString DietDialogFolder(const QString& dietFile) {
    return dietFile.isEmpty() ? QString() : QFileInfo(dietFile).absolutePath();
}

QString DietFileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

QString DietNativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace nx
