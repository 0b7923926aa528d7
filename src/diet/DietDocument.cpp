#include "diet/DietDocument.h"

#include "platform/sqlite/SqliteDatabase.h"

#include <QBuffer>
#include <QLocale>
#include <QStringDecoder>

#include <cstring>

namespace nx {

namespace {

constexpr char Tab = '\t';
constexpr int FieldCount = 5;

// Document field i (0-based) holds this DietList cell.
constexpr int CellOfField[FieldCount] = {2, 3, 0, 1, 4};

// Every row the program can make fits a row's limit: Add takes three database texts, each no
// longer than the database's limit and up to three times that in UTF-8 once a byte that is no
// UTF-8 became U+FFFD; Update an amount of at most a line edit's 32,767 characters and a unit
// of two letters; and the five TABs of the re-save form.
static_assert(DietDocumentLimits.rowBytes >=
              3 * 3 * qint64(SqliteLimits{}.valueBytes) + 3 * 32767 + 2 + 5);
static_assert(DietDocumentLimits.documentBytes > DietDocumentLimits.rowBytes + 64);

QString MendedCell(const DietRowCells& row, int cell) {
    QString text = row.value(cell);
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QByteArray RowLine(const DietRowCells& row, DocumentForm form) {
    QByteArray line;
    for (int field = 0; field < FieldCount; ++field) {
        if (field > 0)
            line += Tab;
        line += MendedCell(row, CellOfField[field]).toUtf8();
    }
    if (form == DocumentForm::Resave)
        line += Tab;
    return line;
}

// The bytes QString::toUtf8 gives, without making them; a half of a surrogate pair alone is
// written as "?".
qint64 Utf8Bytes(QStringView text) {
    qint64 bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += QChar::isSurrogate(c) ? 1 : 3;
        }
    }
    return bytes;
}

// Only the five fields are split off: a row of millions of TABs makes no field per TAB. The
// bytes up to the fifth TAB, that TAB included, are decoded as one, as the whole line would be.
DietRowCells RowFromLine(QByteArrayView line) {
    qsizetype end = -1;
    for (int tab = 0; tab < FieldCount; ++tab) {
        end = line.indexOf(Tab, end + 1);
        if (end < 0)
            break;
    }
    const QByteArrayView kept = end < 0 ? line : line.first(end + 1);
    // QString::fromUtf8 would drop a U+FEFF that starts a line; only the document's first
    // bytes can be a byte-order mark, and ReadDiet skips those itself.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(kept);
    DietRowCells row(FieldCount);
    qsizetype from = 0;
    for (int field = 0; field < FieldCount && from <= text.size(); ++field) {
        qsizetype tab = text.indexOf(QLatin1Char(Tab), from);
        if (tab < 0)
            tab = text.size();
        row[CellOfField[field]] = text.mid(from, tab - from);
        from = tab + 1;
    }
    return row;
}

// One line without its line end: LF, or the CR LF the writer writes on Windows.
QByteArrayView WithoutLineEnd(QByteArrayView line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Each signature line is judged on this many bytes at most, so a file that is not a diet is
// refused at once whatever its size.
constexpr qint64 SignatureLineBound = 64;

constexpr qint64 LineEndBytes = qint64(sizeof PlatformLineEnd) - 1;
// The signature lines as the program writes them.
constexpr qint64 HeaderBytes =
    qint64(sizeof DietSignatureLine1 - 1 + sizeof DietSignatureLine2 - 1) + 2 * LineEndBytes;

// The lines after the signatures, taken from the device in chunks: a line is held only up to
// its room, and no more bytes are taken than the document may have, and one to tell.
class LineReader {
  public:
    enum class Step { Line, End, TooLong, TooLarge };

    LineReader(QIODevice& device, qint64 room, qint64 budget)
        : device_(device), room_(room), budget_(budget) {}

    // The next line without its LF.
    Step next(QByteArray& line) {
        for (;;) {
            const qsizetype lf = buffer_.indexOf('\n', qMax(start_, searched_));
            if (lf >= 0) {
                line = buffer_.mid(start_, lf - start_);
                start_ = lf + 1;
                return line.size() > room_ ? Step::TooLong : Step::Line;
            }
            searched_ = buffer_.size(); // a long line is searched once, not once a chunk
            if (buffer_.size() - start_ > room_)
                return Step::TooLong;
            if (ended_) {
                if (start_ == buffer_.size())
                    return Step::End;
                line = buffer_.mid(start_);
                start_ = buffer_.size();
                return Step::Line;
            }
            buffer_.remove(0, start_);
            searched_ -= start_;
            start_ = 0;
            const qint64 want = qMin<qint64>(Chunk, budget_ - taken_ + 1);
            const qsizetype had = buffer_.size();
            buffer_.resize(had + want);
            const qint64 got = device_.read(buffer_.data() + had, want);
            buffer_.resize(had + qMax<qint64>(got, 0));
            ended_ = got <= 0; // a read error ends the rows too
            taken_ += qMax<qint64>(got, 0);
            if (taken_ > budget_)
                return Step::TooLarge;
        }
    }

  private:
    static constexpr qint64 Chunk = 64 * 1024;
    QIODevice& device_;
    const qint64 room_;
    const qint64 budget_;
    qint64 taken_ = 0;
    QByteArray buffer_;
    qsizetype start_ = 0;
    qsizetype searched_ = 0;
    bool ended_ = false;
};

DietReading PastLimit(DietLimit limit, qint64 line = 0) {
    DietReading reading;
    reading.result = DietReading::Result::PastALimit;
    reading.limit = limit;
    reading.line = line;
    return reading;
}

} // namespace

QByteArray WriteDietDocument(const QList<DietRowCells>& rows, DocumentForm form,
                             const QByteArray& lineEnd) {
    QByteArray document;
    document += DietSignatureLine1;
    document += lineEnd;
    document += DietSignatureLine2;
    document += lineEnd;
    for (const DietRowCells& row : rows) {
        document += RowLine(row, form);
        document += lineEnd;
    }
    return document;
}

DietReading ReadDiet(QIODevice& device, const DietLimits& limits) {
    QByteArray first = device.readLine(SignatureLineBound);
    const qint64 signatureBytes = first.size();
    if (first.startsWith("\xEF\xBB\xBF"))
        first.remove(0, 3);
    if (WithoutLineEnd(first) != DietSignatureLine1)
        return {};
    const QByteArray second = device.readLine(SignatureLineBound);
    if (WithoutLineEnd(second) != DietSignatureLine2)
        return {};
    // A file whose size is known is judged by it, before a byte of its rows is read.
    const qint64 taken = signatureBytes + second.size();
    if (!device.isSequential() && device.size() > limits.documentBytes)
        return PastLimit(DietLimit::DocumentBytes);

    // Line by line: a final line end starts no further row. A line may end in CR LF.
    DietReading reading;
    reading.result = DietReading::Result::Read;
    LineReader lines(device, limits.rowBytes + 1, limits.documentBytes - taken);
    qint64 written = HeaderBytes;
    QByteArray line;
    for (qint64 number = 3;; ++number) {
        const LineReader::Step step = lines.next(line);
        if (step == LineReader::Step::End)
            return reading;
        if (step == LineReader::Step::TooLarge)
            return PastLimit(DietLimit::DocumentBytes);
        const QByteArrayView content = WithoutLineEnd(line);
        if (step == LineReader::Step::TooLong || content.size() > limits.rowBytes)
            return PastLimit(DietLimit::RowBytes, number);
        if (reading.rows.size() >= limits.rows)
            return PastLimit(DietLimit::Rows);
        DietRowCells row = RowFromLine(content);
        // As the program would write it, which may be longer than the line read (its last TAB,
        // a U+FFFD for a byte that is no UTF-8): what opens must save and open again.
        const qint64 rowBytes = DietRowLineBytes(row);
        if (rowBytes > limits.rowBytes)
            return PastLimit(DietLimit::RowBytes, number);
        written += rowBytes + LineEndBytes;
        if (written > limits.documentBytes)
            return PastLimit(DietLimit::DocumentBytes);
        reading.rows.append(std::move(row));
    }
}

std::optional<QList<DietRowCells>> ReadDietDocument(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DietReading reading = ReadDiet(buffer);
    if (reading.result != DietReading::Result::Read)
        return std::nullopt;
    return std::move(reading.rows);
}

qint64 DietRowLineBytes(const DietRowCells& row) {
    qint64 bytes = FieldCount; // four TABs between the fields and the re-save form's last
    for (int cell = 0; cell < FieldCount; ++cell)
        bytes += Utf8Bytes(row.value(cell));
    return bytes;
}

DietLimit DietLimitPassed(const QList<DietRowCells>& rows, qsizetype at, const DietRowCells& row,
                          const DietLimits& limits) {
    if (at >= rows.size() && rows.size() >= limits.rows)
        return DietLimit::Rows;
    const qint64 rowBytes = DietRowLineBytes(row);
    if (rowBytes > limits.rowBytes)
        return DietLimit::RowBytes;
    qint64 written = HeaderBytes + rowBytes + LineEndBytes;
    for (qsizetype r = 0; r < rows.size() && written <= limits.documentBytes; ++r)
        if (r != at)
            written += DietRowLineBytes(rows[r]) + LineEndBytes;
    return written > limits.documentBytes ? DietLimit::DocumentBytes : DietLimit::None;
}

QString DietLimitText(DietLimit limit, const DietLimits& limits) {
    switch (limit) {
    case DietLimit::Rows:
        return QStringLiteral("%1 rows").arg(QLocale(QLocale::English).toString(limits.rows));
    case DietLimit::RowBytes:
        return QStringLiteral("%1 MB").arg(limits.rowBytes >> 20);
    case DietLimit::DocumentBytes:
        return QStringLiteral("%1 MB").arg(limits.documentBytes >> 20);
    case DietLimit::None:
        break;
    }
    return {};
}

QString DietLimitReason(DietLimit limit, qint64 line, const DietLimits& limits) {
    const QString most = DietLimitText(limit, limits);
    switch (limit) {
    case DietLimit::Rows:
        return QStringLiteral("It has more than %1, the most a diet can have.").arg(most);
    case DietLimit::RowBytes:
        return QStringLiteral("Line %1 is longer than %2, the most a diet row can hold.")
            .arg(line)
            .arg(most);
    case DietLimit::DocumentBytes:
        return QStringLiteral("It holds more than %1, the most a diet file can hold.").arg(most);
    case DietLimit::None:
        break;
    }
    return {};
}

} // namespace nx
