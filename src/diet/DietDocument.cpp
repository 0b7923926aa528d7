#include "diet/DietDocument.h"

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

// Splits at LF, dropping the CR of a CRLF. A final line end starts no further line.
QList<QByteArrayView> SplitLines(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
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

std::optional<QList<DietRowCells>> ReadDietDocument(const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    const QList<QByteArrayView> lines = SplitLines(text);
    if (lines.size() < 2 || lines[0] != DietSignatureLine1 || lines[1] != DietSignatureLine2)
        return std::nullopt;

    QList<DietRowCells> rows;
    rows.reserve(lines.size() - 2);
    for (qsizetype i = 2; i < lines.size(); ++i)
        rows.append(RowFromLine(lines[i]));
    return rows;
}

} // namespace nx
