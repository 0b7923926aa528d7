#pragma once

#include "platform/window/Modal.h"

#include <QQueue>
#include <QStringList>

namespace nx::test {

// Answers the program's modal calls from a queue and records what was shown. A question or a
// dialog nobody queued an answer for is an unexpected call: it is answered with Cancel and
// reported by leftovers(), which a test checks in cleanup() so it fails loudly.
class ScriptedModals final : public ModalHandler {
  public:
    struct Message {
        QString prompt;
        int buttons;
        QString title;
    };
    struct Dialog {
        QString kind; // "open" or "save"
        QString filter;
        QString suggestedName;
        QString prompt;
        QString title;
        QString folder;    // where the program asked the dialog to start
        QString extension; // what a save dialog adds to a name chosen without it
    };

    ScriptedModals();
    ~ScriptedModals() override;

    // Next answers: a button for a message box with choices, a path for a dialog ("" = cancel).
    // A save dialog completes the path with its extension, as the real one does.
    void answer(int button) { answers_.enqueue(button); }
    void answerFile(const QString& path) { files_.enqueue(path); }

    // What was shown, emptied by taking it.
    QList<Message> takeMessages();
    QStringList takePrompts(); // the prompts of takeMessages()
    QList<Dialog> takeDialogs();
    int takeBeeps();
    QStringList takeUrls();

    // Unexpected calls, unused answers and untaken messages; empty when all went as scripted.
    QString leftovers() const;
    void reset();

    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    void beep() override { ++beeps_; }
    QString openFile(const QString& filter, const QString& folder) override;
    QString saveFile(const SaveDialogRequest& request) override;
    void showUrl(const QString& url) override { urls_ << url; }

  private:
    QString nextFile(const QString& what);

    QQueue<int> answers_;
    QQueue<QString> files_;
    QList<Message> messages_;
    QList<Dialog> dialogs_;
    QStringList unexpected_;
    QStringList urls_;
    int beeps_ = 0;
    ModalHandler* previous_ = nullptr;
};

} // namespace nx::test
