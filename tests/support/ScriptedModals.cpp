#include "ScriptedModals.h"

namespace nx::test {

ScriptedModals::ScriptedModals() {
    previous_ = SetModalHandler(this);
}

ScriptedModals::~ScriptedModals() {
    SetModalHandler(previous_);
}

QList<ScriptedModals::Message> ScriptedModals::takeMessages() {
    QList<Message> m;
    m.swap(messages_);
    return m;
}

QStringList ScriptedModals::takePrompts() {
    QStringList prompts;
    for (const Message& m : takeMessages())
        prompts << m.prompt;
    return prompts;
}

QList<ScriptedModals::Dialog> ScriptedModals::takeDialogs() {
    QList<Dialog> d;
    d.swap(dialogs_);
    return d;
}

int ScriptedModals::takeBeeps() {
    const int b = beeps_;
    beeps_ = 0;
    return b;
}

QStringList ScriptedModals::takeUrls() {
    QStringList u;
    u.swap(urls_);
    return u;
}

QString ScriptedModals::leftovers() const {
    QStringList problems = unexpected_;
    for (const Message& m : messages_)
        problems << QStringLiteral("message not checked: \"%1\"").arg(m.prompt);
    if (!answers_.isEmpty())
        problems << QStringLiteral("%1 button answer(s) not used").arg(answers_.size());
    if (!files_.isEmpty())
        problems << QStringLiteral("%1 file answer(s) not used").arg(files_.size());
    return problems.join(QStringLiteral("; "));
}

void ScriptedModals::reset() {
    answers_.clear();
    files_.clear();
    messages_.clear();
    dialogs_.clear();
    unexpected_.clear();
    urls_.clear();
    beeps_ = 0;
}

int ScriptedModals::msgBox(const QString& prompt, int buttons, const QString& title) {
    messages_.append({prompt, buttons, title});
    if (!IsQuestion(buttons))
        return AnswerOk;
    if (answers_.isEmpty()) {
        unexpected_ << QStringLiteral("unexpected question: \"%1\"").arg(prompt);
        return AnswerCancel;
    }
    return answers_.dequeue();
}

QString ScriptedModals::nextFile(const QString& what) {
    if (files_.isEmpty()) {
        unexpected_ << QStringLiteral("unexpected %1 dialog").arg(what);
        return {};
    }
    return files_.dequeue();
}

QString ScriptedModals::openFile(const QString& filter, const QString& folder) {
    dialogs_.append({QStringLiteral("open"), filter, {}, {}, {}, folder, {}});
    return nextFile(QStringLiteral("open"));
}

QString ScriptedModals::saveFile(const SaveDialogRequest& r) {
    dialogs_.append({QStringLiteral("save"), r.filter, r.suggestedName, r.prompt, r.title, r.folder,
                     r.extension});
    return WithExtension(nextFile(QStringLiteral("save")), r.extension);
}

} // namespace nx::test
