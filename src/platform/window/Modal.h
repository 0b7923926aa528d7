#pragma once

#include <QString>

// Every modal interaction (message boxes, the alert sound, file dialogs, the web browser) goes
// through one seam, so tests can answer them and no test ever blocks on a real modal window.
namespace nx {

// Button sets and answers as the handlers know them.
enum MsgButtons {
    MsgOk = 0,
    MsgOkCancel = 1,
    MsgYesNoCancel = 3,
    MsgStopOk = 16,
    MsgSaveCancel = 32
};
enum MsgAnswer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7, AnswerSave = 8 };

// Whether a button set asks a question, whose box closed without a button gives Cancel.
inline bool IsQuestion(int buttons) {
    return buttons == MsgOkCancel || buttons == MsgYesNoCancel || buttons == MsgSaveCancel;
}

// What a save dialog is asked for.
struct SaveDialogRequest {
    QString filter;
    QString suggestedName;
    QString folder;    // where the dialog starts; empty: the user's documents folder
    QString extension; // added to a name chosen without it (".nx2"); empty: the name as chosen
    QString prompt;    // the label of the name field; empty: the dialog's own
    QString title;     // empty: the prompt
};

class ModalHandler {
  public:
    virtual ~ModalHandler() = default;
    virtual int msgBox(const QString& prompt, int buttons, const QString& title) = 0;
    virtual void beep() = 0;
    // Each dialog returns the chosen path, or an empty text when cancelled. A save dialog
    // returns the path that will be written, extension added, and has had the user confirm
    // replacing that very file.
    virtual QString openFile(const QString& filter, const QString& folder) = 0;
    virtual QString saveFile(const SaveDialogRequest& request) = 0;
    virtual void showUrl(const QString& url) = 0;
};

// Installs a handler (tests); nullptr restores the real widgets. Returns the previous one.
ModalHandler* SetModalHandler(ModalHandler* handler);

int MsgBox(const QString& prompt, int buttons = MsgOk, const QString& title = QString());
void Beep();
QString GetOpenFolderItem(const QString& filter, const QString& folder = QString());
QString GetSaveFolderItem(const SaveDialogRequest& request);
void ShowURL(const QString& url);

// The path with the extension appended when its name does not already end with it (in any
// case); an empty path or extension leaves it as it is.
QString WithExtension(const QString& path, const QString& extension);

// The folder a file dialog starts in: the given one while it exists, else the user's documents
// folder, else the home folder.
QString DialogStartFolder(const QString& folder);

} // namespace nx
