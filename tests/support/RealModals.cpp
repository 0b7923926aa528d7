#include "RealModals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace nx::test {

RealModals::RealModals() {
    qApp->installEventFilter(this);
}

RealModals::~RealModals() {
    qApp->removeEventFilter(this);
}

bool RealModals::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isModal()) {
            // Acts once the window's own event loop runs, as a person would after it appeared.
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, this, [this, shown] {
                if (shown && shown->isVisible())
                    act(shown);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void RealModals::act(QDialog* dialog) {
    if (steps_.isEmpty()) {
        unexpected_ << QStringLiteral("unexpected window: %1 \"%2\"")
                           .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                dialog->windowTitle());
        dialog->reject();
        return;
    }
    steps_.dequeue()(dialog);
}

void RealModals::thenPress(QMessageBox::StandardButton button) {
    then([this, button](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box || !box->button(button)) {
            unexpected_ << QStringLiteral("no message box with that button");
            dialog->reject();
            return;
        }
        seen_ << box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

void RealModals::thenKey(Qt::Key key) {
    then([this, key](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            seen_ << box->text();
        QTest::keyClick(dialog, key);
    });
}

namespace {

QAbstractButton* DialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(which) : nullptr;
}

} // namespace

void RealModals::thenSaveAs(const QString& typedName) {
    then([this, typedName](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        QAbstractButton* save = files ? DialogButton(files, QDialogButtonBox::Save) : nullptr;
        if (files && !save)
            save = DialogButton(files, QDialogButtonBox::Open);
        if (!name || !save) {
            unexpected_ << QStringLiteral("no file dialog with a name field and a Save button");
            dialog->reject();
            return;
        }
        seen_ << files->directory().absolutePath();
        // Set rather than typed key by key, so the name completer cannot offer another file.
        name->setText(typedName);
        QTest::mouseClick(save, Qt::LeftButton);
    });
}

void RealModals::thenCancelDialog() {
    then([this](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QAbstractButton* cancel = files ? DialogButton(files, QDialogButtonBox::Cancel) : nullptr;
        if (!cancel) {
            unexpected_ << QStringLiteral("no file dialog with a Cancel button");
            dialog->reject();
            return;
        }
        seen_ << files->directory().absolutePath();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
}

QStringList RealModals::takeSeen() {
    QStringList seen;
    seen.swap(seen_);
    return seen;
}

QString RealModals::leftovers() const {
    QStringList problems = unexpected_;
    if (!steps_.isEmpty())
        problems << QStringLiteral("%1 step(s) not used").arg(steps_.size());
    return problems.join(QStringLiteral("; "));
}

void RealModals::reset() {
    steps_.clear();
    seen_.clear();
    unexpected_.clear();
}

} // namespace nx::test
