#pragma once

#include <QString>

// How a diet document's path is completed and shown.
namespace nx {

// The path with ".nx2" appended when its name does not already end with it (in any case).
QString WithDietExtension(const QString& path);

// The file's name with its extension, as DietFileName holds it.
QString DietFileNameOf(const QString& path);

// The full path in the platform's own notation, as the DietPath label shows it.
QString DietNativePath(const QString& path);

} // namespace nx
