#pragma once

#include <QString>

// Every modal interaction (message boxes, the alert sound, file dialogs, the web browser) goes
// through one seam, so tests can answer them and no test ever blocks on a real modal window.
namespace nx {

// Button sets and answers as the handlers know them.
enum MsgButtons { MsgOk = 0, MsgOkCancel = 1, MsgYesNoCancel = 3, MsgStopOk = 16 };
enum MsgAnswer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

class ModalHandler {
  public:
    virtual ~ModalHandler() = default;
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
    virtual void beep() = 0;
    // Each dialog returns the chosen path, or an empty text when cancelled.
    virtual QString openFile(const QString& filter) = 0;
    virtual QString saveFile(const QString& filter, const QString& suggestedName,
                             const QString& prompt, const QString& title) = 0;
    virtual void showUrl(const QString& url) = 0;
};

// Installs a handler (tests); nullptr restores the real widgets. Returns the previous one.
ModalHandler* SetModalHandler(ModalHandler* handler);

int MsgBox(const QString& prompt, int buttons = MsgOk, const QString& title = QString());
void Beep();
QString GetOpenFolderItem(const QString& filter);
QString GetSaveFolderItem(const QString& filter, const QString& suggestedName);
QString SaveAsDialog(const QString& prompt, const QString& suggestedName, const QString& title,
                     const QString& filter = QString());
void ShowURL(const QString& url);

} // namespace nx
