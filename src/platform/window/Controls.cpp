#include "platform/window/Controls.h"

#include "platform/window/AmountValidator.h"
#include "platform/window/Modal.h"

#include <QButtonGroup>

namespace nx {

AmountField::AmountField(QWidget* parent)
    : TextField(parent), validator_(new AmountValidator(this)) {
    setValidator(validator_);
    connect(this, &QLineEdit::inputRejected, this, [] { Beep(); });
}

void AmountField::SetText(const QString& text) {
    validator_->setWritten(text);
    TextField::SetText(text);
}

void AmountField::FocusSelectingAll() {
    // Focus given by code leaves the text unselected; only Tab selects it.
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    if (QButtonGroup* g = group())
        for (QAbstractButton* b : g->buttons())
            b->setFocusPolicy(Qt::StrongFocus);
}

} // namespace nx
