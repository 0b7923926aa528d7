#include "analysis/CsvExport.h"

namespace nx {

namespace {

QStringList HeadingFields(const ShownTable& table) {
    QStringList fields;
    for (int c = 0; c < table.columnCount; ++c)
        fields.append(table.heading(c));
    return fields;
}

QStringList RowFields(const ShownTable& table, int row) {
    QStringList fields;
    for (int c = 0; c < table.columnCount; ++c)
        fields.append(table.cell(row, c));
    return fields;
}

QList<QStringList> TransposedLines(const ShownTable& table, const QString& analysisName,
                                   const QString& dietName) {
    const int nutrientCount = int(table.rows.size());
    QStringList labels{QStringLiteral("Diet Name"), analysisName};
    for (int r = 0; r < nutrientCount; ++r)
        labels.append(table.cell(r, 0) + QStringLiteral(" [") + table.cell(r, 1) + u']');

    QList<QStringList> lines{labels};
    for (int c = 2; c < table.columnCount; ++c) {
        QStringList fields{dietName, table.heading(c)};
        for (int r = 0; r < nutrientCount; ++r)
            fields.append(table.cell(r, c));
        lines.append(fields);
    }
    return lines;
}

} // namespace

QString CsvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        QString field = fields[i];
        line += u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return line;
}

QString DietNameForExport(const QString& dietFileName) {
    if (dietFileName.isEmpty())
        return QString::fromLatin1(UntitledDietName);
    // Count characters, not UTF-16 units, so a name is never cut inside a surrogate pair.
    qsizetype end = dietFileName.size();
    for (int dropped = 0; dropped < 4 && end > 0; ++dropped) {
        --end;
        if (end > 0 && dietFileName[end].isLowSurrogate() &&
            dietFileName[end - 1].isHighSurrogate())
            --end;
    }
    return dietFileName.left(end);
}

QString AnalysisNameForCaption(const QString& radioCaption) {
    if (radioCaption == u"FoodGroups as Amounts")
        return QString::fromLatin1(FoodGroupsAsAmountsAnalysisName);
    if (radioCaption == u"FoodGroups as %")
        return QString::fromLatin1(FoodGroupsAsPercentagesAnalysisName);
    return radioCaption;
}

QString SuggestedExportFileName(ExportLayout layout, const QString& dietName,
                                const QString& analysisName) {
    const QString suffix =
        layout == ExportLayout::Table ? QStringLiteral(" - Table.csv") : QStringLiteral(".csv");
    return dietName + u' ' + analysisName + suffix;
}

QList<QStringList> TableExportLines(const ShownTable& table) {
    QList<QStringList> lines{HeadingFields(table)};
    for (int r = 0; r < int(table.rows.size()); ++r)
        lines.append(RowFields(table, r));
    return lines;
}

QList<QStringList> DataExportLines(const ShownTable& table, const QString& analysisName,
                                   const QString& dietName) {
    if (analysisName != QLatin1String(NutrientDataAnalysisName))
        return TransposedLines(table, analysisName, dietName);
    QList<QStringList> lines = TableExportLines(table);
    for (QStringList& fields : lines)
        fields.prepend(dietName);
    return lines;
}

QByteArray CsvFileBytes(const QList<QStringList>& lines, const QByteArray& lineEnd) {
    QByteArray bytes;
    for (const QStringList& fields : lines) {
        bytes += CsvLine(fields).toUtf8();
        bytes += lineEnd;
    }
    return bytes;
}

} // namespace nx
