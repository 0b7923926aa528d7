#include "platform/text/TextNumber.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// Fifteen significant digits of |value| (what a double holds exactly; the digits after them are
// binary noise), rounded with a half at the sixteenth digit going up, as Qt's conversion does,
// and the decimal exponent of the first. std::to_chars gives seventeen correctly rounded digits
// fast; from those the fifteen follow by rounding half up, unless digits sixteen and seventeen
// read "50", where the exact value may lie on either side of the half: then Qt decides.
int FifteenDigits(double magnitude, char (&digits)[15]) {
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 16);
    // d.dddddddddddddddde[+-]XX
    char seventeen[17];
    int count = 0;
    const char* p = text;
    for (; p < written.ptr && *p != 'e' && count < 17; ++p)
        if (*p != '.')
            seventeen[count++] = *p;
    // The text is not terminated: the exponent is read within it.
    int exponent = 0;
    const char* e = p + 1 < written.ptr && p[1] == '+' ? p + 2 : p + 1;
    if (e >= written.ptr || std::from_chars(e, written.ptr, exponent).ptr != written.ptr)
        count = 0; // never happens; Qt then decides
    if (count != 17 || (seventeen[15] == '5' && seventeen[16] == '0')) {
        const QByteArray e = QByteArray::number(magnitude, 'e', 14); // d.ddd...e+XX
        const qsizetype ePos = e.indexOf('e');
        count = 0;
        for (qsizetype i = 0; i < ePos && count < 15; ++i)
            if (e[i] != '.')
                digits[count++] = e[i];
        return std::atoi(e.constData() + ePos + 1);
    }
    std::copy(seventeen, seventeen + 15, digits);
    if (seventeen[15] >= '5') {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1'; // 9.99...95 -> 1.00...0 with the next exponent
            ++exponent;
        }
    }
    return exponent;
}

// |value| to 15 significant digits, without exponent, as integer digits followed by fraction
// digits, worked on a stack buffer, since every cell of a table passes through here.
class Digits {
  public:
    explicit Digits(double value) {
        char digits[15];
        const int exponent = FifteenDigits(std::fabs(value), digits);
        const int count = 15;
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                text_.push_back(i < count ? digits[i] : '0');
            integerDigits_ = exponent + 1;
            for (int i = exponent + 1; i < count; ++i)
                text_.push_back(digits[i]);
        } else {
            text_.push_back('0');
            integerDigits_ = 1;
            for (int i = 0; i < -exponent - 1; ++i)
                text_.push_back('0');
            for (int i = 0; i < count; ++i)
                text_.push_back(digits[i]);
        }
    }

    int integerDigits() const { return integerDigits_; }
    int fractionDigits() const { return int(text_.size()) - integerDigits_; }

    // Keeps `decimals` fraction digits, rounding the first one dropped half up.
    void roundTo(int decimals) {
        if (fractionDigits() <= decimals) {
            text_.insert(text_.cend(), decimals - fractionDigits(), '0');
            return;
        }
        const bool roundUp = text_[integerDigits_ + decimals] >= '5';
        text_.resize(integerDigits_ + decimals);
        if (!roundUp)
            return;
        int i = int(text_.size()) - 1;
        while (i >= 0 && text_[i] == '9')
            text_[i--] = '0';
        if (i >= 0) {
            ++text_[i];
        } else {
            text_.insert(text_.cbegin(), 1, '1');
            ++integerDigits_;
        }
    }

    void dropTrailingFractionZeros() {
        while (fractionDigits() > 0 && text_.back() == '0')
            text_.removeLast();
    }

    void padIntegerTo(int minimum) {
        if (integerDigits_ < minimum) {
            text_.insert(text_.cbegin(), minimum - integerDigits_, '0');
            integerDigits_ = minimum;
        }
    }

    // The number as text: integer digits, and a point and the fraction digits when there are
    // any; a minus sign for a negative value unless every digit is zero.
    QString text(bool negative) const {
        const bool zero =
            std::all_of(text_.cbegin(), text_.cend(), [](char c) { return c == '0'; });
        const bool sign = negative && !zero;
        const int fraction = fractionDigits();
        QString out(qsizetype(sign) + text_.size() + (fraction > 0 ? 1 : 0), Qt::Uninitialized);
        QChar* to = out.data();
        if (sign)
            *to++ = u'-';
        for (int i = 0; i < integerDigits_; ++i)
            *to++ = QLatin1Char(text_[i]);
        if (fraction > 0) {
            *to++ = u'.';
            for (qsizetype i = integerDigits_; i < text_.size(); ++i)
                *to++ = QLatin1Char(text_[i]);
        }
        return out;
    }

  private:
    QVarLengthArray<char, 64> text_; // on the stack for all but extreme exponents
    int integerDigits_ = 0;
};

} // namespace

double Val(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    // The number is plain ASCII (sign, digits, point, exponent), which std::from_chars reads
    // with the same correct rounding as Qt and far faster; it takes no leading '+'.
    char ascii[64];
    if (length < qsizetype(sizeof ascii)) {
        qsizetype n = 0;
        for (qsizetype i = start; i < start + length; ++i)
            ascii[n++] = char(text[i].unicode());
        const char* first = ascii[0] == '+' ? ascii + 1 : ascii;
        double value = 0.0;
        const auto [end, error] = std::from_chars(first, ascii + n, value);
        if (error != std::errc() || end != ascii + n || !std::isfinite(value))
            return 0.0;
        return value + 0.0; // turns -0 into 0
    }
    bool ok = false;
    const double value = QStringView(text).mid(start, length).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value + 0.0;
}

QString Str(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    Digits digits(value);
    digits.dropTrailingFractionZeros();
    return digits.text(value < 0);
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

    Digits digits(value);
    digits.roundTo(int(decimals));
    digits.padIntegerTo(int(minIntegerDigits));
    return digits.text(value < 0);
}

bool IsNumeric(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    return length > 0 && skipBlanks(text, start + length) == text.size();
}

bool TextEquals(const QString& a, const QString& b) {
    return a == b;
}

namespace {

// SQLite writes an infinite REAL as the whole text "Inf" ("-Inf" when negative), C and Python
// as "inf": its sign, or 0 for any other text.
double InfinitySign(const QString& text) {
    static const QRegularExpression infinity(QStringLiteral(R"(^\s*([+-]?)Inf\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = infinity.match(text);
    if (!match.hasMatch())
        return 0.0;
    return match.capturedView(1) == u"-" ? -1.0 : 1.0;
}

} // namespace

double StoredNumber(const QString& text) {
    const double value = Val(text);
    if (value != 0.0)
        return value;
    if (const double sign = InfinitySign(text); sign != 0.0)
        return sign * std::numeric_limits<double>::infinity();
    // Val gives 0 for a number it can't hold: the leading number is read again to tell.
    static const QRegularExpression leadingNumber(
        QStringLiteral(R"(^\s*([+-]?)((?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0.0;
    const double sign = match.captured(1) == u"-" ? -1.0 : 1.0;
    // Qt's conversion gives infinity for a number too large and 0 for one too small.
    const double magnitude = match.capturedView(2).toDouble();
    return std::isinf(magnitude) ? sign * std::numeric_limits<double>::infinity() : 0.0;
}

bool IsStoredNumber(const QString& text) {
    return IsNumeric(text) || InfinitySign(text) != 0.0;
}

} // namespace nx
