#include "platform/window/PopupMenu.h"

#include "platform/text/FittedText.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace nx {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires for every user choice, also of the entry already chosen.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (onChange)
            onChange();
    });
}

void PopupMenu::AddRow(const QString& text) {
    // The list and its sizes lay out what the entry shows, never a text of megabytes.
    const QString shown = ScreenLine(text);
    addItem(shown, shown != text ? QVariant(text) : QVariant());
}

QString PopupMenu::List(int index) const {
    const QVariant whole = itemData(index);
    return whole.isValid() ? whole.toString() : itemText(index);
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

void PopupMenu::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    // The style draws the text a pixel inside the field.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    option->currentText = FittedText(font(), option->currentText, field.width() - 2);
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
