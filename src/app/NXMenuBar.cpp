/*
 * Builds the program's single File menu on the first Instance call. Its actions get object names
 * and application-wide shortcuts, so their keys work in any window that shows the menu or adds its
 * actions. Only Exit is connected here.
 */
#include "app/NXMenuBar.h"

#include "app/Nutrofex2.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

NXMenuBar& NXMenuBar::Instance() {
    static NXMenuBar* bar = new NXMenuBar; // lives until the program ends
    return *bar;
}

NXMenuBar::NXMenuBar() {
    Untitled0();
}

void NXMenuBar::Untitled0() {
    fileMenu_ = new QMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    auto item = [this](const char* name, const QString& text, const QKeySequence& key) {
        QAction* a = fileMenu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // With an application-wide context, the shortcut fires from any window of the program, not
        // only the one whose menu bar holds the menu.
        a->setShortcutContext(Qt::ApplicationShortcut);
        return a;
    };
    auto separator = [this] {
        // Every separator gets the same object name.
        fileMenu_->addSeparator()->setObjectName(QStringLiteral("UntitledItem"));
    };
    newDiet_ =
        item("FileNewDiet", QStringLiteral("&New Diet"), QKeySequence(QStringLiteral("Ctrl+N")));
    openDiet_ =
        item("FileOpenDiet", QStringLiteral("&Open Diet"), QKeySequence(QStringLiteral("Ctrl+O")));
    separator();
    saveDiet_ =
        item("FileSaveDiet", QStringLiteral("&Save Diet"), QKeySequence(QStringLiteral("Ctrl+S")));
    saveDietAs_ = item("FileSaveDietAs", QStringLiteral("Save Diet &As"),
                       QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    separator();
    quit_ = item("FileQuit", QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The quit role lets Qt place this item where the platform expects its quit command.
    quit_->setMenuRole(QAction::QuitRole);
    // Not auto-enabled: the main window enables Save while the diet has unsaved changes, and
    // Save As while it has rows, a file or unsaved changes.
    saveDiet_->setEnabled(false);
    saveDietAs_->setEnabled(false);
    // Exit goes through Nutrofex2::Quit, so the quit hook can still refuse it.
    connect(quit_, &QAction::triggered, this, [] { Nutrofex2::Instance().Quit(); });
}

void NXMenuBar::AttachTo(QMenuBar* bar) {
    bar->addMenu(fileMenu_);
}
