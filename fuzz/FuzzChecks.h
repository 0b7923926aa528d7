#pragma once

// What must hold for any input to the diet document reader and writer, the text and number
// conversions and the CSV line writer. Each check returns an empty text when all held, else
// what went wrong. The fuzz targets abort on a failure; tests/unit/tst_fuzzregressions runs
// the seeds and every input a fuzzer once failed on through the same checks.

#include "analysis/CsvExport.h"
#include "diet/DietDocument.h"
#include "fooddb/FoodRules.h"
#include "fooddb/RunningTotal.h"
#include "platform/text/TextNumber.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>

namespace nx::fuzz {

inline QString Failure(const char* what, const QString& detail = {}) {
    return QString::fromLatin1(what) +
           (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
}

// Diet documents ------------------------------------------------------------------------------

// Limits small enough for a fuzzer's inputs to pass each of them.
inline constexpr DietLimits SmallDietLimits{8, 64, 256};

inline DietReading ReadDietWithin(const QByteArray& bytes, const DietLimits& limits) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDiet(buffer, limits);
}

// Reading never fails on junk and holds no more than the limits; what it accepts writes in
// either form and with either line end, and reads back as the same number of rows; a second
// write gives the same bytes as the first; what the program itself writes opens again within
// the same limits; and each row is as long as the program measures it.
inline QString CheckDietDocumentWithin(QByteArrayView bytes, const DietLimits& limits) {
    const DietReading reading = ReadDietWithin(bytes.toByteArray(), limits);
    if (reading.result != DietReading::Result::Read)
        return {};
    const QList<DietRowCells>& rows = reading.rows;
    if (bytes.size() > limits.documentBytes || rows.size() > limits.rows)
        return Failure("a document past a limit is read");
    for (const DietRowCells& row : rows)
        if (row.size() != 5)
            return Failure("a row without five cells", QString::number(row.size()));
    DietLimits roomier = limits;
    roomier.documentBytes *= 2; // room for another line end
    for (DocumentForm form : {DocumentForm::Plain, DocumentForm::Resave}) {
        for (const QByteArray& lineEnd : {QByteArray("\n"), QByteArray("\r\n")}) {
            const QByteArray written = WriteDietDocument(rows, form, lineEnd);
            const bool own = lineEnd == PlatformLineEnd;
            const DietReading reread = ReadDietWithin(written, own ? limits : roomier);
            if (reread.result != DietReading::Result::Read)
                return Failure(own ? "a document the program writes does not open again"
                                   : "a written document is refused",
                               DietLimitReason(reread.limit, reread.line, limits));
            if (reread.rows.size() != rows.size())
                return Failure("rows lost or gained in a round trip",
                               QStringLiteral("%1 -> %2").arg(rows.size()).arg(reread.rows.size()));
            if (WriteDietDocument(reread.rows, form, lineEnd) != written)
                return Failure("a second round trip changes the document");
            if (form != DocumentForm::Resave || lineEnd != "\n")
                continue;
            const QList<QByteArray> lines = written.chopped(1).split('\n').mid(2);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                if (DietRowLineBytes(rows[r]) != lines.value(r).size())
                    return Failure("a row's length is not the length written",
                                   QStringLiteral("%1, not %2")
                                       .arg(DietRowLineBytes(rows[r]))
                                       .arg(lines.value(r).size()));
                if (lines.value(r).size() > limits.rowBytes)
                    return Failure("a row past the row limit is read");
            }
        }
    }
    return {};
}

inline QString CheckDietDocument(QByteArrayView bytes) {
    const QString failure = CheckDietDocumentWithin(bytes, DietDocumentLimits);
    return failure.isEmpty() ? CheckDietDocumentWithin(bytes, SmallDietLimits) : failure;
}

// Text and numbers ----------------------------------------------------------------------------

inline bool HasExponentOrJunk(const QString& text) {
    for (QChar c : text) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-')
            return true;
    }
    return false;
}

inline bool IsNegativeZero(const QString& text) {
    if (!text.startsWith(u'-'))
        return false;
    for (QChar c : text) {
        if (c >= u'1' && c <= u'9')
            return false;
    }
    return true;
}

// Fifteen digits of the very largest doubles round up past the largest double, and Val reads
// such a text as 0; no amount or total of a diet comes near.
inline bool OverflowsWhenRounded(double value, double readBack) {
    return std::fabs(value) > 1.797693134862315e308 && readBack == 0.0;
}

inline qsizetype PatternDecimals(const QString& pattern) {
    const qsizetype point = pattern.indexOf(u'.');
    if (point < 0)
        return 0;
    const QStringView fraction = QStringView(pattern).mid(point + 1);
    return fraction.count(u'#') + fraction.count(u'0');
}

inline qsizetype PatternZeros(const QString& pattern) {
    const qsizetype point = pattern.indexOf(u'.');
    return (point < 0 ? QStringView(pattern) : QStringView(pattern).left(point)).count(u'0');
}

// Str of a finite number: a plain decimal that reads back as the number to 15 digits.
inline QString CheckStr(double value) {
    const QString text = Str(value);
    if (!std::isfinite(value))
        return text == u"0" ? QString() : Failure("Str of a non-finite value", text);
    if (text.isEmpty() || HasExponentOrJunk(text) || !IsNumeric(text))
        return Failure("Str wrote no plain decimal", text);
    if (IsNegativeZero(text))
        return Failure("Str wrote a negative zero", text);
    const double back = Val(text);
    if (OverflowsWhenRounded(value, back))
        return {};
    if (std::fabs(back - value) > std::fabs(value) * 1e-14)
        return Failure("Str does not read back",
                       QStringLiteral("%1 -> %2").arg(value, 0, 'g', 17).arg(text));
    return {};
}

// Format with any pattern: the pattern's decimals, its zero-filled digits, no exponent, no
// "-0", and a value within half a unit of the last decimal.
inline QString CheckFormat(double value, const QString& pattern) {
    const QString text = Format(value, pattern);
    const double shown = std::isfinite(value) ? value : 0.0;
    if (text.isEmpty() || HasExponentOrJunk(text) || !IsNumeric(text))
        return Failure("Format wrote no plain decimal", text);
    const qsizetype decimals = PatternDecimals(pattern);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype written = point < 0 ? 0 : text.size() - point - 1;
    if (written != decimals)
        return Failure("Format wrote the wrong number of decimals", text);
    const qsizetype integerDigits =
        (point < 0 ? text.size() : point) - (text.startsWith(u'-') ? 1 : 0);
    if (integerDigits < qMax<qsizetype>(1, PatternZeros(pattern)))
        return Failure("Format dropped zero-filled digits", text);
    if (IsNegativeZero(text))
        return Failure("Format wrote a negative zero", text);
    const double back = Val(text);
    if (decimals <= 300 && !OverflowsWhenRounded(shown, back)) {
        const double tolerance =
            0.5 * std::pow(10.0, -double(decimals)) * (1 + 1e-9) + std::fabs(shown) * 1e-14;
        if (std::isfinite(back) && std::fabs(back - shown) > tolerance)
            return Failure(
                "Format is off by more than half a unit",
                QStringLiteral("%1 with %2 -> %3").arg(shown, 0, 'g', 17).arg(pattern, text));
    }
    return {};
}

// Val never gives a non-finite number or -0, and agrees with strtod on a numeric text.
inline QString CheckVal(const QString& text) {
    const double value = Val(text);
    if (!std::isfinite(value))
        return Failure("Val gave a non-finite number", text);
    if (value == 0.0 && std::signbit(value))
        return Failure("Val gave -0", text);
    if (IsNumeric(text)) {
        // from_chars, unlike strtod, reads in the C locale whatever the process's locale is.
        QByteArray ascii = text.trimmed().toLatin1();
        if (ascii.startsWith('+'))
            ascii.remove(0, 1);
        double expected = 0.0;
        const auto [end, error] =
            std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), expected);
        if (error == std::errc() && end == ascii.constData() + ascii.size() &&
            std::isfinite(expected) && expected != value)
            return Failure("Val differs from the numeric reading", text);
    }
    return {};
}

// The key and pattern rules built on the conversions.
inline QString CheckFoodRules(const QString& letters, const QString& number) {
    const QString code = FoodCode(letters, number);
    if (!code.startsWith(letters))
        return Failure("FoodCode lost its letters", code);
    const NutrientDataCode viewCode = NutrientDataViewCode(letters, number);
    if (viewCode.foodCode != viewCode.codeLetters + viewCode.codeNumber)
        return Failure("the Nutrient Data key is not its two parts", viewCode.foodCode);
    const QString pattern = DisplayPattern(letters);
    if (pattern != u"######" && pattern != u"######.#" && pattern != u"######.##" &&
        pattern != u"######.###")
        return Failure("DisplayPattern gave an unknown pattern", pattern);
    RunningTotal total;
    total.add(NutrientContribution(number, PortionFactor(Val(letters), letters, Val(number))));
    return CheckFormat(total.sum, pattern);
}

// Input: the number text, then optionally a NUL byte and a pattern. With at least eight bytes
// the first eight are also read as a double, which reaches infinities, NaNs and subnormals.
inline QString CheckTextNumber(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.first(nul));
    const QString pattern =
        nul < 0 ? QStringLiteral("######.###") : QString::fromUtf8(bytes.sliced(nul + 1));

    QString failure = CheckVal(text);
    const double value = Val(text);
    if (failure.isEmpty())
        failure = CheckStr(value);
    if (failure.isEmpty())
        failure = CheckFormat(value, pattern);
    if (failure.isEmpty())
        failure = CheckFoodRules(text, pattern);
    if (failure.isEmpty() && bytes.size() >= qsizetype(sizeof(double))) {
        double raw;
        std::memcpy(&raw, bytes.data(), sizeof raw);
        failure = CheckStr(raw);
        if (failure.isEmpty())
            failure = CheckFormat(raw, pattern);
    }
    return failure;
}

// CSV -----------------------------------------------------------------------------------------

// Reads one CSV line as written by CsvLine: every field quoted, inner quotes doubled.
inline bool ParseCsvLine(const QString& line, QStringList& fields) {
    fields.clear();
    qsizetype i = 0;
    for (;;) {
        if (i >= line.size() || line[i] != u'"')
            return false;
        ++i;
        QString field;
        for (;;) {
            if (i >= line.size())
                return false;
            if (line[i] == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i++];
        }
        fields.append(field);
        if (i == line.size())
            return true;
        if (line[i] != u',')
            return false;
        ++i;
    }
}

// Input: fields separated by 0x1F bytes. Every field list writes as a CSV line that reads
// back as the same fields, also through the file bytes; the export layouts and the diet name
// take any text.
inline QString CheckCsv(QByteArrayView bytes) {
    QStringList fields = QString::fromUtf8(bytes).split(QChar(0x1f));
    const QString line = CsvLine(fields);
    QStringList parsed;
    if (!ParseCsvLine(line, parsed) || parsed != fields)
        return Failure("a CSV line does not read back", line.left(200));

    const QByteArray file = CsvFileBytes({fields, fields}, "\r\n");
    const QByteArray oneLine = line.toUtf8() + "\r\n";
    if (file != oneLine + oneLine)
        return Failure("the file bytes are not the lines");

    ShownTable table;
    table.headings = fields;
    table.columnCount = int(fields.size() % 7);
    for (qsizetype r = 0; r < fields.size() % 5; ++r)
        table.rows.append(fields.mid(r));
    for (const QStringList& l : TableExportLines(table)) {
        if (l.size() != table.columnCount)
            return Failure("a table export line has the wrong number of fields");
    }
    const QString dietName = DietNameForExport(fields.value(0));
    for (const QStringList& l : DataExportLines(table, fields.value(1), dietName))
        CsvLine(l);
    if (ExportFileBytes(table, ExportLayout::Data, fields.value(1), dietName, "\n") !=
        CsvFileBytes(DataExportLines(table, fields.value(1), dietName), "\n"))
        return Failure("an export made a line at a time is not the file of its lines");
    for (const QStringList& l :
         DataExportLines(table, QLatin1String(NutrientDataAnalysisName), dietName)) {
        if (l.value(0) != dietName)
            return Failure("a data export line does not start with the diet name");
    }

    // The diet name never ends in half a surrogate pair, also for UTF-16 from elsewhere.
    QString utf16;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        utf16 += QChar(char16_t(uchar(bytes[i]) | uchar(bytes[i + 1]) << 8));
    const QString cut = DietNameForExport(utf16);
    if (!utf16.isEmpty() && !utf16.startsWith(cut))
        return Failure("the diet name is not a start of the file name");
    if (!cut.isEmpty() && cut.back().isHighSurrogate() && utf16.size() > cut.size() &&
        utf16[cut.size()].isLowSurrogate())
        return Failure("the diet name was cut inside a surrogate pair");
    return {};
}

} // namespace nx::fuzz
