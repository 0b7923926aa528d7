/*
 * Gives text fields an amount validator and keeps every radio button of a group reachable by Tab.
 */
#include "platform/Controls.h"

#include <QButtonGroup>
#include <QRegularExpressionValidator>

namespace nx {

void TextField::UseAmountValidator() {
    static const QRegularExpression amount(QStringLiteral("[0-9]{0,9}(\\.[0-9]{0,9})?"));
    setValidator(new QRegularExpressionValidator(amount, this));
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    // A button outside any group changes nothing; otherwise each button of the group, not only
    // this one, gets StrongFocus again.
    if (QButtonGroup* g = group())
        for (QAbstractButton* b : g->buttons())
            b->setFocusPolicy(Qt::StrongFocus);
}

} // namespace nx
