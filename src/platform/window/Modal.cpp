#include "platform/window/Modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace nx {
namespace {

QMessageBox::StandardButtons ButtonsOf(int buttons) {
    switch (buttons) {
    case MsgOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgSaveCancel:
        return QMessageBox::Save | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// The answer a pressed button gives. A box closed without a button (Escape, the window's close
// box) gives what its set's escape answer is: Cancel for a question, OK for a notice.
int AnswerOf(QMessageBox::StandardButton pressed, int buttons) {
    switch (pressed) {
    case QMessageBox::Ok:
        return AnswerOk;
    case QMessageBox::Cancel:
        return AnswerCancel;
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Save:
        return AnswerSave;
    default:
        return IsQuestion(buttons) ? AnswerCancel : AnswerOk;
    }
}

// Asked by the save dialog about the file that will really be written, which is not always the
// name the user typed.
bool ConfirmReplace(QWidget* parent, const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.exec();
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}

// A folder is never offered for replacing: the user is told and chooses again.
void SayItIsAFolder(QWidget* parent, const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("%1 is a folder.\nPlease choose another name.")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Qt's file dialog keeps its history, last folder and view in the user's configuration
// ("QtProject") and reads them back on the next run. The program keeps no settings: that
// configuration is sent where nothing can be written or read.
void KeepDialogSettingsOut() {
    static const bool done = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)done;
}

// Qt's dialog reads double quotes in the typed text as a list of names ("a" "b"); ours choose one
// file, so such a text is one name, quotes and all, in the dialog's folder unless it is a path of
// its own. A folder typed is opened, as Qt's own dialog does. Any other text, and a file chosen
// in the list, are Qt's to read. An open dialog refuses a file that isn't there, as Qt's does.
class OneNameFileDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    QString chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

    void accept() override {
        chosen_.clear(); // the dialog may be shown again after a refused name
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const bool oneName = name && name->text().contains(QLatin1Char('"'));
        const QFileInfo file = oneName ? QFileInfo(directory(), ExpandHome(name->text()))
                                       : QFileInfo(selectedFiles().value(0));
        if (oneName && file.isDir()) {
            setDirectory(file.absoluteFilePath());
            name->clear();
            return;
        }
        if (acceptMode() == AcceptOpen && !file.filePath().isEmpty() && !file.exists()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                            "correct file name was given.")
                                .arg(file.fileName()),
                            QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return;
        }
        if (!oneName)
            return QFileDialog::accept();
        chosen_ = file.absoluteFilePath();
        QDialog::accept();
    }

  private:
    // "~" and "~/…" name the home folder, as in Qt's own dialog, unless the folder holds such a
    // name itself.
    QString ExpandHome(const QString& typed) const {
        const bool home = typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"));
        if (!home || directory().exists(typed))
            return typed;
        return QDir::homePath() + typed.mid(1);
    }

    QString chosen_;
};

// The real dialogs. Only reached when no test handler is installed. Qt's own dialog, not the
// desktop's, which keeps its own records.
class WidgetModals final : public ModalHandler {
  public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(prompt);
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Nutrofex 2") : title);
        if (buttons == MsgStopOk)
            box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(ButtonsOf(buttons));
        // Writing over a file that changed is never what Return does by itself.
        if (buttons == MsgSaveCancel)
            box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        return AnswerOf(box.standardButton(box.clickedButton()), buttons);
    }
    void beep() override { QApplication::beep(); }
    QString openFile(const QString& filter, const QString& folder) override {
        KeepDialogSettingsOut();
        OneNameFileDialog dialog(QApplication::activeWindow(), QString(), DialogStartFolder(folder),
                                 filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Qt's dialog would keep Open disabled for a name with quotes, whose words don't exist;
        // that the file exists is checked on accepting.
        dialog.setFileMode(QFileDialog::AnyFile);
        return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
    }
    QString saveFile(const SaveDialogRequest& r) override {
        const QString title = r.title.isEmpty() ? r.prompt : r.title;
        KeepDialogSettingsOut();
        OneNameFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog would ask about the name as typed; the question is ours, about the file
        // with its extension.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!r.filter.isEmpty())
            dialog.setNameFilter(r.filter);
        if (!r.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, r.prompt);
        dialog.setDirectory(DialogStartFolder(r.folder));
        dialog.selectFile(r.suggestedName);
        for (;;) {
            if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
                return {};
            const QString path = WithExtension(dialog.chosen(), r.extension);
            const QFileInfo chosen(path);
            if (chosen.isDir()) {
                SayItIsAFolder(&dialog, dialog.windowTitle(), path);
                continue;
            }
            // "No" goes back to the dialog for another name, as the dialog's own question does.
            if (!chosen.exists() || ConfirmReplace(&dialog, dialog.windowTitle(), path))
                return path;
        }
    }
    void showUrl(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

WidgetModals& widgetModals() {
    static WidgetModals modals;
    return modals;
}

ModalHandler* installed = nullptr;

ModalHandler& handler() {
    return installed ? *installed : widgetModals();
}

} // namespace

ModalHandler* SetModalHandler(ModalHandler* h) {
    ModalHandler* previous = installed;
    installed = h;
    return previous;
}

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    return handler().msgBox(prompt, buttons, title);
}

void Beep() {
    handler().beep();
}

QString GetOpenFolderItem(const QString& filter, const QString& folder) {
    return handler().openFile(filter, folder);
}

QString GetSaveFolderItem(const SaveDialogRequest& request) {
    return handler().saveFile(request);
}

void ShowURL(const QString& url) {
    handler().showUrl(url);
}

QString WithExtension(const QString& path, const QString& extension) {
    if (path.isEmpty() || extension.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    return path + extension;
}

QString DialogStartFolder(const QString& folder) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace nx
