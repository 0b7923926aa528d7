#include "platform/PopupMenu.h"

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

void PopupMenu::SetListIndex(int index) {
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index >= 0 && index < count() ? index : -1);
    }
    if (onChange)
        onChange();
}

} // namespace nx
