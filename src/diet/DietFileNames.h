#pragma once

#include <QString>

// How a diet document's path is shown, and where its file dialogs start.
namespace nx {

// The folder the diet's file dialogs start in: that of the file last chosen, or none yet.
QString DietDialogFolder(const QString& dietFile);

// The file's name with its extension, as DietFileName holds it.
QString DietFileNameOf(const QString& path);

// The full path in the platform's own notation, as the DietPath label shows it.
QString DietNativePath(const QString& path);

} // namespace nx
