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

// Whether the messages are one that refuses a file as not a diet and ends with `lead` and the
// paths of `backups`, in this order.
inline bool RefusedEndingWith(const QStringList& shown, const QString& lead,
                              const QStringList& backups) {
    QString names;
    for (const QString& backup : backups)
        names += QLatin1Char('\n') + QDir::toNativeSeparators(backup);
    return shown.size() == 1 && shown[0].startsWith(QLatin1String(nx::NotANutrofexFileMessage)) &&
           shown[0].endsWith(lead + names);
}

// Whether the messages are one that refuses a file as not a diet and names where its earlier
// content waits, ending with `backups` in this order.
inline bool RefusedNaming(const QStringList& shown, const QStringList& backups) {
    return RefusedEndingWith(shown, QStringLiteral("Its earlier content waits in:"), backups);
}

// Whether the messages are one that refuses a file as not a diet, finds no backup of its own,
// and names where the backups of files named `fileName` wait: `backups`, in this order.
inline bool RefusedNamingThoseOfItsName(const QStringList& shown, const QString& fileName,
                                        const QStringList& backups) {
    return RefusedEndingWith(
        shown, QStringLiteral("files named %1 whose saves were cut off waits in:").arg(fileName),
        backups);
}

// The messages shown in a child process, as one text, and back.
inline QString Joined(const QStringList& shown) {
    return shown.join(QStringLiteral("\n--\n"));
}
inline QStringList Parted(const QString& shown) {
    return shown.split(QStringLiteral("\n--\n"));
}

} // namespace nx::test
