#include "platform/TextNumber.h"

#include <cmath>

namespace nx {
namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Length of the decimal number starting at `from` (0 when there is none).
qsizetype numberLength(QStringView text, qsizetype from) {
    qsizetype i = from;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it: "2e" reads as 2.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isAsciiDigit(text[j])) {
            while (j < n && isAsciiDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

qsizetype skipBlanks(QStringView text, qsizetype i) {
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// |value| to 15 significant digits as an integer part and a fraction part, without exponent.
// Fifteen digits are what a double holds exactly; the digits after them are binary noise.
void significantDigits(double value, QString& integerPart, QString& fractionPart) {
    const QString e = QString::number(std::fabs(value), 'e', 14); // "d.dddddddddddddde+XX"
    const qsizetype ePos = e.indexOf(u'e');
    const QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    if (exponent >= 0) {
        integerPart = digits.left(exponent + 1);
        if (integerPart.size() < exponent + 1)
            integerPart += QString(exponent + 1 - integerPart.size(), u'0');
        fractionPart = digits.mid(exponent + 1);
    } else {
        integerPart = QStringLiteral("0");
        fractionPart = QString(-exponent - 1, u'0') + digits;
    }
}

bool allZero(const QString& digits) {
    for (QChar c : digits)
        if (c != u'0' && c != u'.')
            return false;
    return true;
}

} // namespace

double Val(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    const double value = QStringView(text).mid(start, length).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value + 0.0; // turns -0 into 0
}

QString Str(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString integerPart, fractionPart;
    significantDigits(value, integerPart, fractionPart);
    while (fractionPart.endsWith(u'0'))
        fractionPart.chop(1);
    QString text = fractionPart.isEmpty() ? integerPart : integerPart + u'.' + fractionPart;
    if (value < 0 && !allZero(text))
        text.prepend(u'-');
    return text;
}

QString Format(double value, const QString& pattern) {
    if (!std::isfinite(value))
        value = 0.0;
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView integerPattern =
        point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView fractionPattern =
        point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    const qsizetype minIntegerDigits = qMax<qsizetype>(1, integerPattern.count(u'0'));
    const qsizetype decimals = fractionPattern.count(u'#') + fractionPattern.count(u'0');

    QString integerPart, fractionPart;
    significantDigits(value, integerPart, fractionPart);
    if (fractionPart.size() > decimals) {
        const bool roundUp = fractionPart[decimals] >= u'5';
        fractionPart.truncate(decimals);
        if (roundUp) {
            QString all = integerPart + fractionPart;
            qsizetype i = all.size() - 1;
            while (i >= 0 && all[i] == u'9')
                all[i--] = u'0';
            if (i >= 0)
                all[i] = QChar(all[i].unicode() + 1);
            else
                all.prepend(u'1');
            integerPart = all.left(all.size() - decimals);
            fractionPart = all.right(decimals);
        }
    } else {
        fractionPart += QString(decimals - fractionPart.size(), u'0');
    }
    if (integerPart.size() < minIntegerDigits)
        integerPart.prepend(QString(minIntegerDigits - integerPart.size(), u'0'));

    QString text = decimals > 0 ? integerPart + u'.' + fractionPart : integerPart;
    if (value < 0 && !allZero(text))
        text.prepend(u'-');
    return text;
}

bool IsNumeric(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    return length > 0 && skipBlanks(text, start + length) == text.size();
}

bool TextEquals(const QString& a, const QString& b) {
    return a == b;
}

} // namespace nx
