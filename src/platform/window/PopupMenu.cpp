#include "platform/window/PopupMenu.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace nx {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires for every user choice, also of the entry already chosen.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (onChange)
            onChange();
    });
}

void PopupMenu::DeleteAllRows() {
    const QSignalBlocker block(this);
    clear();
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab belongs to the page tabs around the pop-up, which the pop-up would swallow.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PopupMenu::SetListIndex(int index) {
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index >= 0 && index < count() ? index : -1);
    }
    if (onChange)
        onChange();
}

} // namespace nx
