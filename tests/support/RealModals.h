#pragma once

#include <QMessageBox>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <functional>

class QDialog;

namespace nx::test {

// Acts on the real modal windows as they open, as a user would: each window that is shown
// (a message box, a file dialog, also one shown again) is handed to the next queued step,
// which presses its real buttons or types into it. A window nobody queued a step for is
// rejected and reported by leftovers(), so a test never blocks on it.
class RealModals final : public QObject {
  public:
    using Step = std::function<void(QDialog*)>;

    RealModals();
    ~RealModals() override;

    void then(Step step) { steps_.enqueue(std::move(step)); }
    // Steps for a message box: record its text in seen(), then press the button with the mouse,
    // or press Escape, or Return.
    void thenPress(QMessageBox::StandardButton button);
    void thenEscape() { thenKey(Qt::Key_Escape); }
    void thenReturn() { thenKey(Qt::Key_Return); }
    // A step for a save dialog: record its folder in seen(), then type the name and press Save
    // (Open in an open dialog).
    void thenSaveAs(const QString& typedName);
    void thenCancelDialog();

    // What each handled window showed: a message box's text, a file dialog's folder.
    QStringList takeSeen();
    // Steps left over and windows nobody expected; empty when all went as queued.
    QString leftovers() const;
    void reset(); // a failed test must not hand its steps to the next one

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void act(QDialog* dialog);
    void thenKey(Qt::Key key);

    QQueue<Step> steps_;
    QStringList seen_;
    QStringList unexpected_;
};

} // namespace nx::test
