// Loaded into the program itself (LD_PRELOAD) by tests that start it as a user does: acts on its
// real windows as a user would. It presses "Continue" on the splash, exports the analysis shown
// under the name in NX_EXPORT_TO, writes the text of every message box to standard output (a
// pipe, which no file-size limit bounds) and presses its button; after the export's message, or
// the export without one, it quits the program.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// Presses are queued, so a stage ends when the window it opens is seen, not when it is pressed.
enum class Stage { Splash, MainWindow, Exporting, Written };
Stage stage = Stage::Splash;

QPushButton* VisibleButton(const QString& caption) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QPushButton* button : top->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == caption)
                return button;
    return nullptr;
}

void Press(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void Answer(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::printf("%s\n", qPrintable(box->text()));
        std::fflush(stdout);
        Press(box->buttons().constFirst());
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(qEnvironmentVariable("NX_EXPORT_TO"));
        if (stage == Stage::Exporting)
            stage = Stage::Written;
        Press(files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save));
    }
}

void Step() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return Answer(modal);
    if (stage == Stage::Splash) {
        if (QPushButton* next = VisibleButton(QStringLiteral("Continue"))) {
            Press(next);
            stage = Stage::MainWindow;
        }
    } else if (stage == Stage::MainWindow) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* tabs = top->isVisible() ? top->findChild<QTabWidget*>() : nullptr)
                tabs->setCurrentIndex(1);
        if (QPushButton* exportTable = VisibleButton(QStringLiteral("Export table"))) {
            Press(exportTable);
            stage = Stage::Exporting;
        }
    } else if (stage == Stage::Written) {
        // The save dialog is gone, and with it the export and any message it showed.
        QApplication::quit();
    }
}

void StartActing() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, Step);
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartActing)
