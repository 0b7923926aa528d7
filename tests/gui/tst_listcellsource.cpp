// A list whose cells a source works out when asked: the view asks for the cells it shows, not
// for every cell of the table, and a change to the list holds as it would on stored rows.
#include "platform/lists/ListBox.h"

#include <QScrollBar>
#include <QTest>

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// "r,c" in every cell, and a count of what was asked.
class CountingSource final : public nx::CellSource {
  public:
    CountingSource(int rows, int columns) : rows_(rows), columns_(columns) {}
    int rowCount() const override { return rows_; }
    QString cell(int row, int column) const override {
        ++cellsAsked;
        return column < columns_ ? QStringLiteral("%1,%2").arg(row).arg(column) : QString();
    }
    QVector<QString> row(int row) const override {
        ++rowsAsked;
        QVector<QString> cells;
        for (int c = 0; c < columns_; ++c)
            cells << QStringLiteral("%1,%2").arg(row).arg(c);
        return cells;
    }
    mutable qint64 cellsAsked = 0;
    mutable qint64 rowsAsked = 0;

  private:
    int rows_;
    int columns_;
};

QList<QStringList> RowsOf(const nx::ListBox& list, int columns) {
    QList<QStringList> rows;
    for (int r = 0; r < list.ListCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << list.Cell(r, c);
        rows << row;
    }
    return rows;
}

} // namespace

class TestListCellSource : public QObject {
    Q_OBJECT

  private slots:
    // A table of 100,000 rows and 200 columns, shown and painted at its top, in its middle and
    // at its far side: every paint asks for a few times the cells in view at most, of the 20
    // million.
    void onlyTheCellsShownAreAsked() {
        nx::ListBox list;
        list.SetColumnCount(200);
        QStringList widths;
        for (int c = 0; c < 200; ++c)
            widths << QStringLiteral("60");
        list.SetColumnWidths(widths.join(QLatin1Char(',')));
        list.resize(600, 400);
        auto source = std::make_shared<CountingSource>(100000, 200);
        list.SetRowSource(source);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const qint64 cellsOnScreen = qint64(list.viewport()->height() / list.rowHeight(0) + 2) *
                                     (list.viewport()->width() / 60 + 2);
        for (const QPoint at : {QPoint(0, 0), QPoint(0, 50000), QPoint(100, 99990)}) {
            list.horizontalScrollBar()->setValue(at.x() ? list.horizontalScrollBar()->maximum()
                                                        : 0);
            list.verticalScrollBar()->setValue(at.y());
            source->cellsAsked = 0;
            list.viewport()->repaint();
            QVERIFY2(source->cellsAsked > 0 && source->cellsAsked <= 4 * cellsOnScreen,
                     qPrintable(QString::number(source->cellsAsked)));
        }
        QCOMPARE(source->rowsAsked, 0);
        QCOMPARE(list.Cell(99999, 199), QStringLiteral("99999,199"));
        QCOMPARE(list.Cell(99999, 200), QString());
        QCOMPARE(list.Cell(100000, 0), QString());
    }

    void changesHoldAsOnStoredRows_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("a cell set")
            << "set"
            << QList<QStringList>{
                   {"0,0", "0,1", "0,2"}, {"1,0", "new", "1,2"}, {"2,0", "2,1", "2,2"}};
        QTest::newRow("a cell past the row's end")
            << "set past the end"
            << QList<QStringList>{
                   {"0,0", "0,1", "0,2"}, {"1,0", "1,1", "1,2"}, {"2,0", "2,1", "2,2"}};
        QTest::newRow("a row added") << "add"
                                     << QList<QStringList>{{"0,0", "0,1", "0,2"},
                                                           {"1,0", "1,1", "1,2"},
                                                           {"2,0", "2,1", "2,2"},
                                                           {"new", "", ""}};
        QTest::newRow("a row inserted") << "insert"
                                        << QList<QStringList>{{"new", "", ""},
                                                              {"0,0", "0,1", "0,2"},
                                                              {"1,0", "1,1", "1,2"},
                                                              {"2,0", "2,1", "2,2"}};
        QTest::newRow("a row removed")
            << "remove" << QList<QStringList>{{"0,0", "0,1", "0,2"}, {"2,0", "2,1", "2,2"}};
        QTest::newRow("a row moved")
            << "move"
            << QList<QStringList>{
                   {"1,0", "1,1", "1,2"}, {"2,0", "2,1", "2,2"}, {"0,0", "0,1", "0,2"}};
    }

    void changesHoldAsOnStoredRows() {
        QFETCH(QString, change);
        QFETCH(QList<QStringList>, rows);
        nx::ListBox list;
        list.SetColumnCount(3);
        list.SetRowSource(std::make_shared<CountingSource>(3, 3));
        if (change == u"set")
            list.SetCell(1, 1, QStringLiteral("new"));
        if (change == u"set past the end") {
            list.SetCell(2, 5, QStringLiteral("kept"));
            QCOMPARE(list.Cell(2, 5), QStringLiteral("kept"));
        }
        if (change == u"add")
            list.AddRow(QStringLiteral("new"));
        if (change == u"insert")
            list.InsertRow(0, {QStringLiteral("new")});
        if (change == u"remove")
            list.RemoveRow(1);
        if (change == u"move")
            list.DropRow(0, 3);
        QCOMPARE(list.model().source(), nullptr);
        QCOMPARE(RowsOf(list, 3), rows);
    }

    // Rows stored or set anew replace the source.
    void storedRowsReplaceASource() {
        nx::ListBox list;
        list.SetRowSource(std::make_shared<CountingSource>(3, 3));
        list.SetRows({{"a"}});
        QCOMPARE(list.ListCount(), 1);
        QCOMPARE(list.Cell(0, 0), QStringLiteral("a"));
        list.SetRowSource(std::make_shared<CountingSource>(2, 3));
        QCOMPARE(list.ListCount(), 2);
        QCOMPARE(list.Cell(1, 2), QStringLiteral("1,2"));
        list.DeleteAllRows();
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.model().source(), nullptr);
    }
};

QTEST_MAIN(TestListCellSource)
#include "tst_listcellsource.moc"
