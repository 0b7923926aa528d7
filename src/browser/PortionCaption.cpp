#include "browser/PortionCaption.h"

#include "platform/text/TextNumber.h"

namespace nx {
namespace {

QString Entry(const QString& portion, const QString& weight) {
    return portion + QStringLiteral(" = ") + weight + QStringLiteral(" gm");
}

} // namespace

QString PortionCaption(const RecordSet& measures) {
    const int deeBee = measures.ColumnIndex(QStringLiteral("DeeBee"));
    const int portion1 = measures.ColumnIndex(QStringLiteral("Portion1"));
    const int weight1 = measures.ColumnIndex(QStringLiteral("Weight1"));
    const int portion2 = measures.ColumnIndex(QStringLiteral("Portion2"));
    const int weight2 = measures.ColumnIndex(QStringLiteral("Weight2"));
    const QString separator = QStringLiteral("; ");

    QString caption;
    if (!measures.Value(0, portion1).isEmpty())
        caption = Entry(measures.Value(0, portion1), measures.Value(0, weight1));
    if (TextEquals(measures.Value(0, deeBee), QStringLiteral("NZFfL"))) {
        if (!measures.Value(0, portion2).isEmpty())
            caption += separator + Entry(measures.Value(0, portion2), measures.Value(0, weight2));
        return caption;
    }
    // One portion per row; a later row adds its entry even with an empty description.
    for (int n = 1; n <= 6 && n < measures.RecordCount(); ++n)
        caption += separator + Entry(measures.Value(n, portion1), measures.Value(n, weight1));
    return caption;
}

} // namespace nx
