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

void EachTransposedLine(const ShownTable& table, const QString& analysisName,
                        const QString& dietName, const ExportLineSink& take) {
    const int nutrientCount = table.rowCount();
    QStringList labels{QStringLiteral("Diet Name"), analysisName};
    for (int r = 0; r < nutrientCount; ++r)
        labels.append(table.cell(r, 0) + QStringLiteral(" [") + table.cell(r, 1) + u']');
    take(labels);

    for (int c = 2; c < table.columnCount; ++c) {
        QStringList fields{dietName, table.heading(c)};
        for (int r = 0; r < nutrientCount; ++r)
            fields.append(table.cell(r, c));
        take(fields);
    }
}

QList<QStringList> Collected(const std::function<void(const ExportLineSink&)>& each) {
    QList<QStringList> lines;
    each([&lines](const QStringList& fields) { lines.append(fields); });
    return lines;
}

void AppendCsvLine(QByteArray& bytes, const QStringList& fields, const QByteArray& lineEnd) {
    bytes += CsvLine(fields).toUtf8();
    bytes += lineEnd;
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

void EachTableExportLine(const ShownTable& table, const ExportLineSink& take) {
    take(HeadingFields(table));
    for (int r = 0; r < table.rowCount(); ++r)
        take(RowFields(table, r));
}

QList<QStringList> TableExportLines(const ShownTable& table) {
    return Collected([&](const ExportLineSink& take) { EachTableExportLine(table, take); });
}

void EachDataExportLine(const ShownTable& table, const QString& analysisName,
                        const QString& dietName, const ExportLineSink& take) {
    if (analysisName != QLatin1String(NutrientDataAnalysisName)) {
        EachTransposedLine(table, analysisName, dietName, take);
        return;
    }
    EachTableExportLine(table, [&](const QStringList& fields) {
        QStringList named = fields;
        named.prepend(dietName);
        take(named);
    });
}

QList<QStringList> DataExportLines(const ShownTable& table, const QString& analysisName,
                                   const QString& dietName) {
    return Collected([&](const ExportLineSink& take) {
        EachDataExportLine(table, analysisName, dietName, take);
    });
}

QByteArray CsvFileBytes(const QList<QStringList>& lines, const QByteArray& lineEnd) {
    QByteArray bytes;
    for (const QStringList& fields : lines)
        AppendCsvLine(bytes, fields, lineEnd);
    return bytes;
}

QByteArray ExportFileBytes(const ShownTable& table, ExportLayout layout,
                           const QString& analysisName, const QString& dietName,
                           const QByteArray& lineEnd) {
    QByteArray bytes;
    const ExportLineSink append = [&](const QStringList& fields) {
        AppendCsvLine(bytes, fields, lineEnd);
    };
    if (layout == ExportLayout::Table)
        EachTableExportLine(table, append);
    else
        EachDataExportLine(table, analysisName, dietName, append);
    return bytes;
}

} // namespace nx
