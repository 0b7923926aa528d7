/*
 * Accepts amounts of up to nine digits, an optional point and up to nine decimals, typed commas
 * becoming points: "1,5" becomes "1.5"; empty also passes.
 */
#include "platform/AmountValidator.h"

#include <QRegularExpression>

namespace nx {

QValidator::State AmountValidator::validate(QString& input, int&) const {
    if (input == written_)
        return Acceptable;
    static const QRegularExpression amount(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,9}(\\.[0-9]{0,9})?")));
    QString typed = input;
    typed.replace(u',', u'.');
    if (!amount.match(typed).hasMatch())
        return Invalid;
    input = typed;
    return Acceptable;
}

} // namespace nx
