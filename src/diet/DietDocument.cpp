#include "diet/DietDocument.h"

#include <QBuffer>
#include <QStringDecoder>

namespace nx {

namespace {

constexpr char Tab = '\t';
constexpr int FieldCount = 5;

// Document field i (0-based) holds this DietList cell.
constexpr int CellOfField[FieldCount] = {2, 3, 0, 1, 4};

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

DietRowCells RowFromLine(QByteArrayView line) {
    // QString::fromUtf8 would drop a U+FEFF that starts a line; only the document's first
    // bytes can be a byte-order mark, and ReadDietDocument skips those itself.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QStringList fields = QString(decoder.decode(line)).split(QLatin1Char(Tab));
    DietRowCells row(FieldCount);
    for (int field = 0; field < FieldCount; ++field)
        row[CellOfField[field]] = fields.value(field);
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

std::optional<QList<DietRowCells>> ReadDietDocument(QIODevice& device) {
    QByteArray first = device.readLine(SignatureLineBound);
    if (first.startsWith("\xEF\xBB\xBF"))
        first.remove(0, 3);
    if (WithoutLineEnd(first) != DietSignatureLine1)
        return std::nullopt;
    if (WithoutLineEnd(device.readLine(SignatureLineBound)) != DietSignatureLine2)
        return std::nullopt;

    // Line by line: a final line end starts no further row.
    QList<DietRowCells> rows;
    while (!device.atEnd()) {
        const QByteArray line = device.readLine();
        if (line.isEmpty()) // a read error: every line holds at least its line end
            break;
        rows.append(RowFromLine(WithoutLineEnd(line)));
    }
    return rows;
}

std::optional<QList<DietRowCells>> ReadDietDocument(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDietDocument(buffer);
}

} // namespace nx
