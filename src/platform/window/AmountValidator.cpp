#include "platform/window/AmountValidator.h"

#include <QRegularExpression>

namespace nx {

bool IsTypableAmount(const QString& text) {
    static const QRegularExpression amount(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,9}(\\.[0-9]{0,9})?")));
    return amount.match(text).hasMatch();
}

QValidator::State AmountValidator::validate(QString& input, int&) const {
    if (input == written_)
        return Acceptable;
    QString typed = input;
    typed.replace(u',', u'.');
    if (!IsTypableAmount(typed))
        return Invalid;
    input = typed;
    return Acceptable;
}

} // namespace nx
