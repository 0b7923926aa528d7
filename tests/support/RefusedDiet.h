#pragma once

#include "ScriptedModals.h"
#include "diet/DietDocument.h"
#include "mainwindow/Nutrofex.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace nx::test {

// Opens a diet file through the window, as the user does, with no unsaved changes to ask about;
// gives the messages shown.
inline QStringList OpenDietFile(Nutrofex& w, ScriptedModals& modals, const QString& path) {
    w.SetDirtyLaundry(false);
    modals.answerFile(path);
    w.OpenDiet();
    modals.takeDialogs();
    return modals.takePrompts();
}

// Whether the messages are one that refuses a file as not a diet and names where its earlier
// content waits, ending with `backups` in this order.
inline bool RefusedNaming(const QStringList& shown, const QStringList& backups) {
    QString names;
    for (const QString& backup : backups)
        names += QLatin1Char('\n') + QDir::toNativeSeparators(backup);
    return shown.size() == 1 && shown[0].startsWith(QLatin1String(nx::NotANutrofexFileMessage)) &&
           shown[0].endsWith(names);
}

} // namespace nx::test
