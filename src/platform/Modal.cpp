/*
 * Sends each modal request through one process-wide seam: the free functions ask handler() for the
 * installed ModalHandler and fall back to WidgetModals, which shows real Qt message boxes, file
 * dialogs and the desktop's URL opener. SetModalHandler swaps the installed handler and returns
 * the previous one, so a caller can put it back afterwards.
 */
#include "platform/Modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace nx {
namespace {

// The real dialogs. Only reached when no test handler is installed.
class WidgetModals final : public ModalHandler {
  public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setText(prompt);
        // Plain text, so markup characters in the prompt are shown as typed rather than read as
        // rich text.
        box.setTextFormat(Qt::PlainText);
        // An empty title falls back to the program's own name.
        box.setWindowTitle(title.isEmpty() ? QStringLiteral("Nutrofex 2") : title);
        switch (buttons) {
        case MsgOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgStopOk:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
        }
        switch (box.exec()) {
        case QMessageBox::Cancel:
            return AnswerCancel;
        case QMessageBox::Yes:
            return AnswerYes;
        case QMessageBox::No:
            return AnswerNo;
        default:
            return buttons == MsgOkCancel || buttons == MsgYesNoCancel ? AnswerCancel : AnswerOk;
        }
    }
    void beep() override { QApplication::beep(); }
    QString openFile(const QString& filter) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                            filter);
    }
    QString saveFile(const QString& filter, const QString& suggestedName, const QString& prompt,
                     const QString& title) override {
        // With no title given, the prompt doubles as the window title.
        QFileDialog dialog(QApplication::activeWindow(), title.isEmpty() ? prompt : title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        if (!prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, prompt);
        // Pre-fills the name field, so the user can accept the suggestion at once.
        dialog.selectFile(suggestedName);
        // Rejecting the dialog, or accepting with nothing selected, gives the empty text that the
        // handler's contract uses for cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
    void showUrl(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

// A function-local static, built only when a call first reaches it with no handler installed.
WidgetModals& widgetModals() {
    static WidgetModals modals;
    return modals;
}

// Not owned here: whoever installs a handler must keep it alive until it is replaced.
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

QString GetOpenFolderItem(const QString& filter) {
    return handler().openFile(filter);
}

// The prompt and title are empty, so saveFile leaves the dialog title and the file-name label at
// Qt's defaults.
QString GetSaveFolderItem(const QString& filter, const QString& suggestedName) {
    return handler().saveFile(filter, suggestedName, QString(), QString());
}

QString SaveAsDialog(const QString& prompt, const QString& suggestedName, const QString& title,
                     const QString& filter) {
    return handler().saveFile(filter, suggestedName, prompt, title);
}

void ShowURL(const QString& url) {
    handler().showUrl(url);
}

} // namespace nx
