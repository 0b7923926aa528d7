#include "platform/Controls.h"

#include <QRegularExpressionValidator>

namespace nx {

void TextField::UseAmountValidator() {
    static const QRegularExpression amount(QStringLiteral("[0-9]{0,9}(\\.[0-9]{0,9})?"));
    setValidator(new QRegularExpressionValidator(amount, this));
}

} // namespace nx
