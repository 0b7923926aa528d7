#pragma once

#include "platform/window/Modal.h"

#include <QStringList>

#include <utility>

namespace nx::bench {

// Answers the window's modal calls without a person: every open dialog gets `openPath`, every
// save dialog `savePath`. A message box or a beep is not part of any measured step, so each is
// recorded as a fault the benchmark reports.
class BenchModals final : public ModalHandler {
  public:
    BenchModals() { previous_ = SetModalHandler(this); }
    ~BenchModals() override { SetModalHandler(previous_); }

    QString openPath;
    QString savePath;

    // What was shown that nobody expected, emptied by taking it.
    QStringList takeUnexpected() { return std::exchange(unexpected_, {}); }

    int msgBox(const QString& prompt, int, const QString&) override {
        unexpected_ << QStringLiteral("message: ") + prompt;
        return AnswerCancel;
    }
    void beep() override { unexpected_ << QStringLiteral("beep"); }
    QString openFile(const QString&, const QString&) override { return openPath; }
    QString saveFile(const SaveDialogRequest&) override { return savePath; }
    void showUrl(const QString& url) override { unexpected_ << QStringLiteral("url: ") + url; }

  private:
    ModalHandler* previous_ = nullptr;
    QStringList unexpected_;
};

} // namespace nx::bench
