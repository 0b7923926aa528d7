// Food databases no one should hand the program: empty, not a database, cut short, missing a
// table or a column, NULL and numeric values, absurd numbers, names with TAB and line feeds, locked
// by a writer. Every handler that reads the database runs against each: it says the database
// couldn't be opened or couldn't be read, or shows a sane display, and never crashes, hangs or
// writes the file.
//
// Each situation is met twice: in this process, whose window was laid out from a sound
// database that is then replaced; and in a child process of this same program, whose window
// starts on the bad database (one process holds one main window).
#include "DatabaseWriter.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>

using nx::test::FixtureHome;
using nx::test::ScriptedModals;

using nx::test::Bytes;
using nx::test::DatabaseWriter;
using nx::test::FirstInsaneCell;
using nx::test::WriteBytes;

namespace {

const QString CouldNotOpen = QStringLiteral("The database couldn't be opened.");
const QString CouldNotRead = QStringLiteral("The database couldn't be read.\n\n");
const char SituationVariable[] = "NX_BAD_DATABASE";

const QList<QStringList> SmallDiet{
    {"150", "gm", "A", "7", "Apple, raw"},      {"250", "ml", "AB", "7", "Milk, whole"},
    {"-", "-", "$", "-20", "End of Breakfast"}, {"30", "gm", "5", "7", "Bread, white"},
    {"100", "gm", "12", "7", "Rice, boiled"},   {"-", "-", "$", "-40", "End of Midday Meal"},
    {"-", "-", "#", "-100", "End of Day 1"}};

const QStringList AnalysisButtons{
    "AnalyseMealSummary",  "AnalyseMealAverages",        "AnalyseDaySummary",
    "AnalyseDailyAverage", "AnalyseFoodGroupsAsAmounts", "AnalyseFoodGroupsAsPercentages",
    "AnalyseDiet"};

// The fixture with every column declared without a type, so values keep the storage class they
// are given, then NULLs, REALs and INTEGERs where the program expects texts. FoodCode 57 stored
// as an INTEGER no longer equals the text key the program binds, so Bread is not found.
QString NullAndNumericSql() {
    QString sql = nx::test::FixtureSql();
    sql.replace(QStringLiteral(" TEXT"), QString()).replace(QStringLiteral(" INTEGER"), QString());
    return sql + QStringLiteral(R"(
UPDATE Nutrients SET Nutrient = CAST(Nutrient AS REAL) WHERE Tag IN ('ENERC', 'FAT')
                                                         AND Nutrient <> '';
UPDATE Nutrients SET Nutrient = CAST(Nutrient AS INTEGER) WHERE Tag = 'PROT';
UPDATE Nutrients SET Nutrient = NULL WHERE Tag = 'NA';
UPDATE Nutrients SET Tag = NULL WHERE Tag = 'FE' AND FoodCode = 'A7';
UPDATE CSM SET Density = CAST(Density AS REAL) WHERE Density <> '';
UPDATE CSM SET Density = NULL WHERE Density = '';
UPDATE CSM SET Weight1 = CAST(Weight1 AS INTEGER), Portion2 = NULL, DeeBee = NULL;
UPDATE NutrNames SET DecPlaces = CAST(DecPlaces AS INTEGER) WHERE DecPlaces <> '';
UPDATE NutrNames SET DecPlaces = 2.0 WHERE Tag = 'FAT';
UPDATE NutrNames SET NutrOrder = 2.5 WHERE Tag = 'VITC';
UPDATE NutrNames SET NutrOrder = NULL WHERE Tag = 'WATER';
UPDATE NutrNames SET Unit = NULL WHERE Tag = 'NA';
UPDATE Categories SET CatColumn = CAST(CatColumn AS REAL) WHERE Category = 'FR';
UPDATE Categories SET CatColumn = CAST(CatColumn AS INTEGER) WHERE Category = 'DA';
UPDATE Categories SET CatColumn = NULL, CategoryName = NULL WHERE Category = 'SU';
UPDATE FoodNames SET CodeNumber = CAST(CodeNumber AS INTEGER) WHERE FoodCode = 'AB007';
UPDATE FoodNames SET FoodName = NULL WHERE FoodCode = 'B1';
UPDATE FoodNames SET CatGroup = NULL WHERE FoodCode = 'C9';
UPDATE FoodNames SET CodeLetter = NULL, CodeNumber = NULL WHERE FoodCode = 'D3';
UPDATE FoodNames SET FoodCode = 57 WHERE FoodCode = '57';
UPDATE CSM SET FoodCode = 57 WHERE FoodCode = '57';
UPDATE Nutrients SET FoodCode = 57 WHERE FoodCode = '57';
)");
}

const char HugeNutrientSql[] = R"(
UPDATE Nutrients SET Nutrient = '1e308' WHERE FoodCode = 'A7' AND Tag = 'ENERC';
UPDATE Nutrients SET Nutrient = '-1e308' WHERE FoodCode = 'A7' AND Tag = 'PROT';
UPDATE Nutrients SET Nutrient = '1e308' WHERE FoodCode = 'AB007';
UPDATE Nutrients SET Nutrient = 'inf' WHERE FoodCode = '12007' AND Tag = 'FAT';
UPDATE Nutrients SET Nutrient = 'nan' WHERE FoodCode = '57' AND Tag = 'FAT';
UPDATE CSM SET Density = '1e308' WHERE FoodCode = 'AB007';
UPDATE Categories SET CatColumn = '1e308' WHERE Category = 'CE';
)";

const char ControlCharactersSql[] = R"(
UPDATE FoodNames SET FoodName = 'Apple,' || char(9) || 'raw' || char(10) || 'second line'
  WHERE FoodCode = 'A7';
UPDATE FoodNames SET FoodName = 'Milk' || char(13) || char(10) || 'whole' || char(9)
  WHERE FoodCode = 'AB007';
UPDATE NutrNames SET NutrientName = 'Energy' || char(9) || 'total', Unit = 'k' || char(10) || 'J'
  WHERE Tag = 'ENERC';
UPDATE Categories SET CategoryName = 'Fruit' || char(10) || 'and more' WHERE Category = 'FR';
UPDATE CSM SET Portion1 = '1' || char(9) || 'medium' WHERE FoodCode = 'A7';
)";

// Kinds of situation: unreadable ones must be reported at least once, as a connection that
// fails or as a statement failing on an open one; readable ones are shown without any message.
enum class Expect { NotOpened, NotRead, Shown };

struct Situation {
    const char* name;
    Expect expect;
};

const Situation Situations[] = {
    // SQLite takes an empty file for an empty database: its statements find no tables.
    {"empty file", Expect::NotRead},
    {"text file", Expect::NotOpened},
    // A file shorter than its header says fails at connecting.
    {"truncated to half", Expect::NotOpened},
    {"truncated inside the first page", Expect::NotOpened},
    {"without Categories", Expect::NotRead},
    {"without FoodNames", Expect::NotRead},
    {"without CSM", Expect::NotRead},
    {"without NutrNames", Expect::NotRead},
    {"without Nutrients", Expect::NotRead},
    // A column the program reads that is missing would read as empty texts: zeros and blanks.
    {"without Nutrients.Nutrient", Expect::NotRead},
    {"without NutrNames.Tag", Expect::NotRead},
    {"without Categories.CatColumn", Expect::NotRead},
    {"without CSM.Density", Expect::NotRead},
    {"NULL and numeric values", Expect::Shown},
    {"Nutrient of 1e308", Expect::Shown},
    {"TAB and line feeds in names", Expect::Shown},
    // The writer's lock keeps the schema from being read at connecting.
    {"locked by a writer", Expect::NotOpened},
    // Opening a pipe would wait for a writer for ever.
    {"named pipe", Expect::NotOpened},
    // Read without its -wal and -shm files, which are not created.
    {"WAL journal mode", Expect::Shown},
};

Expect ExpectationOf(const QString& name) {
    for (const Situation& s : Situations)
        if (name == QLatin1String(s.name))
            return s.expect;
    return Expect::NotOpened;
}

// Whether a prompt is the situation's message; a failing statement's ends with SQLite's reason.
bool IsMessageFor(Expect expect, const QString& prompt) {
    switch (expect) {
    case Expect::NotOpened:
        return prompt == CouldNotOpen;
    case Expect::NotRead:
        return prompt.startsWith(CouldNotRead) && prompt.size() > CouldNotRead.size();
    case Expect::Shown:
        break;
    }
    return false;
}

// Another program switches the database to WAL mode; closing, it leaves no -wal or -shm file.
bool SwitchToWal(const QString& path) {
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done && Bytes(path).mid(18, 2) == QByteArray("\x02\x02");
}

// What a handler could have changed: the database's bytes (a pipe is never read) and the
// names in its folder, so no file is created beside it.
QByteArray DatabaseState(const FixtureHome& home) {
    const QString path = home.databasePath();
    const QFileInfo info(path);
    QByteArray state = QDir(info.path())
                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System)
                           .join(u'/')
                           .toUtf8();
    return state + '\n' + (info.isFile() ? Bytes(path) : QByteArray("not a regular file"));
}

bool BuildFixture(FixtureHome& home, const QString& extraSql = {}) {
    return home.buildDatabase(QStringLiteral("BEGIN;") + nx::test::FixtureSql() + extraSql +
                              QStringLiteral("COMMIT;"));
}

bool MakeSituation(const QString& name, FixtureHome& home, DatabaseWriter& writer) {
    const QString path = home.databasePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (name == u"empty file")
        return home.removeDatabase() && WriteBytes(path, QByteArray());
    if (name == u"text file")
        return home.removeDatabase() &&
               WriteBytes(path, "Category,Name\nFR,Fruit\nThis is not a database.\n");
    if (name.startsWith(u"truncated")) {
        if (!BuildFixture(home))
            return false;
        const QByteArray whole = Bytes(path);
        const qsizetype keep = name.endsWith(u"half") ? whole.size() / 2 : 1000;
        return whole.size() > 8192 && WriteBytes(path, whole.left(keep));
    }
    if (name.startsWith(u"without ")) {
        const QStringList table = name.mid(8).split(u'.');
        return BuildFixture(
            home, table.size() == 2
                      ? QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(table[0], table[1])
                      : QStringLiteral("DROP TABLE %1;").arg(table[0]));
    }
    if (name == u"NULL and numeric values")
        return home.buildDatabase(QStringLiteral("BEGIN;") + NullAndNumericSql() +
                                  QStringLiteral("COMMIT;"));
    if (name == u"Nutrient of 1e308")
        return BuildFixture(home, QString::fromLatin1(HugeNutrientSql));
    if (name == u"TAB and line feeds in names")
        return BuildFixture(home, QString::fromLatin1(ControlCharactersSql));
    if (name == u"locked by a writer")
        return BuildFixture(home) &&
               writer.lock(path, "UPDATE Categories SET CategoryName = 'Locked';"
                                 "INSERT INTO Categories VALUES ('LO', 'Locked', '5');");
    if (name == u"named pipe")
        return home.removeDatabase() && ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    if (name == u"WAL journal mode")
        return BuildFixture(home) && SwitchToWal(path);
    return false;
}

// Reads a CSV file as written by the exports: quoted fields, doubled quotes, CRLF or LF.
QList<QStringList> ParseCsv(const QString& text) {
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    return records;
}

// Runs every handler that reads the food database, as a user would reach it, checking after
// each that only the database message was shown and that every number is a plain decimal.
class HandlerRun {
  public:
    HandlerRun(Nutrofex* w, ScriptedModals& modals, const QString& scratch, Expect expect)
        : w_(w), modals_(modals), scratch_(scratch), expect_(expect) {}

    int messages = 0;

    void run() {
        browse();
        if (QTest::currentTestFailed())
            return;
        showDietRows();
        if (QTest::currentTestFailed())
            return;
        analyse();
        if (QTest::currentTestFailed())
            return;
        saveAndReopen();
    }

  private:
    void takeMessages(const char* where) {
        const QStringList prompts = modals_.takePrompts();
        for (const QString& prompt : prompts)
            QVERIFY2(IsMessageFor(expect_, prompt),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(where), prompt)));
        messages += int(prompts.size());
        modals_.takeBeeps();
        QVERIFY2(modals_.leftovers().isEmpty(), qPrintable(modals_.leftovers()));
    }

    void browse() {
        for (int i = 0; i < w_->CategoryPopUp->ListCount(); ++i) {
            w_->CategoryPopUp->SetListIndex(i);
            takeMessages("category");
            selectSomeFoods();
        }
        for (const char* text : {"a", "", "%_'\"", "raw milk"}) {
            w_->SearchBox->SetText(QString::fromLatin1(text));
            w_->Search_Action();
            takeMessages("search");
            selectSomeFoods();
        }
        // The first food found goes into the diet, as a user adds it.
        w_->SearchBox->SetText(QString());
        w_->Search_Action();
        takeMessages("search");
        if (w_->FoodList->ListCount() > 0) {
            w_->FoodList->SetListIndex(0);
            takeMessages("food");
            w_->Amount->SetText(QStringLiteral("100"));
            w_->gm->setChecked(true);
            const int before = w_->DietList->ListCount();
            w_->Add_Action();
            takeMessages("add");
            QCOMPARE(w_->DietList->ListCount(), before + 1);
        }
    }

    // The food details show the stored texts as they are, so only the messages are checked.
    void selectSomeFoods() {
        for (int r = 0; r < qMin(4, w_->FoodList->ListCount()); ++r) {
            w_->FoodList->SetListIndex(r);
            takeMessages("food details");
        }
    }

    void showDietRows() {
        for (int r = 0; r < w_->DietList->ListCount(); ++r) {
            w_->DietList->SetListIndex(r);
            takeMessages("diet row");
            const QString insane = FirstInsaneCell(w_->DetailsList, 1, 1);
            QVERIFY2(insane.isEmpty(), qPrintable(QStringLiteral("row details, ") + insane));
        }
        w_->DietList->SetListIndex(-1);
    }

    void analyse() {
        w_->TabPanel1->setCurrentIndex(1);
        takeMessages("Nutrient Data");
        QString insane = FirstInsaneCell(w_->Analysis, 5, w_->Analysis->ColumnCount() - 1);
        QVERIFY2(insane.isEmpty(), qPrintable(QStringLiteral("Nutrient Data, ") + insane));
        for (const QString& name : AnalysisButtons) {
            w_->findChild<QRadioButton*>(name)->click();
            takeMessages("analysis");
            insane = FirstInsaneCell(w_->Summary, 2, w_->Summary->ColumnCount() - 1);
            QVERIFY2(insane.isEmpty(), qPrintable(name + QStringLiteral(", ") + insane));
        }
        // The Nutrient Data table exports to a CSV file with one record per row, whatever the
        // names hold.
        const QString csv = scratch_ + QStringLiteral("/export.csv");
        modals_.answerFile(csv);
        w_->ExportTable_Action();
        takeMessages("export");
        const QList<QStringList> records = ParseCsv(QString::fromUtf8(Bytes(csv)));
        QCOMPARE(records.size(), w_->Analysis->ListCount() + 1);
        for (const QStringList& record : records)
            QCOMPARE(record.size(), w_->Analysis->ColumnCount());
        QFile::remove(csv);
        w_->TabPanel1->setCurrentIndex(0);
        takeMessages("back to the diet");
    }

    // The diet, with the food added from this database, is saved and read back whole; a TAB or
    // line break that came with a food name is written as a blank.
    void saveAndReopen() {
        QList<QStringList> expected;
        for (int r = 0; r < w_->DietList->ListCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) {
                QString cell = w_->DietList->Cell(r, c);
                for (QChar& ch : cell)
                    if (ch == u'\t' || ch == u'\r' || ch == u'\n')
                        ch = u' ';
                cells << cell;
            }
            expected << cells;
        }
        const QString path = scratch_ + QStringLiteral("/diet.nx2");
        modals_.answerFile(path);
        w_->SaveDietAs();
        takeMessages("save");
        QVERIFY(!w_->SaveDietAsCancelled);
        w_->DietList->DeleteAllRows();
        modals_.answerFile(path);
        w_->OpenDiet();
        takeMessages("open");
        QCOMPARE(w_->DietList->ListCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 5; ++c)
                QCOMPARE(w_->DietList->Cell(r, c), expected[r][c]);
        QFile::remove(path);
    }

    Nutrofex* w_;
    ScriptedModals& modals_;
    QString scratch_;
    Expect expect_;
};

void SetDiet(Nutrofex* w) {
    w->DietList->DeleteAllRows();
    for (const QStringList& row : SmallDiet)
        w->DietList->AddRow(row);
    w->SetDirtyLaundry(false);
}

} // namespace

// In a child process: the window starts on the bad database of NX_BAD_DATABASE.
class StartOnBadDatabase : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    ScriptedModals modals;
    DatabaseWriter writer;
    QString situation = qEnvironmentVariable(SituationVariable);
    QByteArray before;
    Nutrofex* w = nullptr;

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY2(MakeSituation(situation, home, writer), qPrintable(situation));
        before = DatabaseState(home);
        w = Nutrofex::Instance();
        const QStringList prompts = modals.takePrompts();
        for (const QString& prompt : prompts)
            QVERIFY2(IsMessageFor(ExpectationOf(situation), prompt), qPrintable(prompt));
        // Start-up is one action: a database that can't be read is told at most once.
        if (ExpectationOf(situation) == Expect::NotRead)
            QVERIFY2(prompts.size() <= 1, qPrintable(prompts.join(u'|')));
        modals.takeBeeps();
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    void everyHandlerCopes() {
        SetDiet(w);
        HandlerRun run(w, modals, home.dataHome(), ExpectationOf(situation));
        run.run();
        if (ExpectationOf(situation) == Expect::Shown)
            QCOMPARE(run.messages, 0);
        else
            QVERIFY(run.messages > 0);
        QCOMPARE(DatabaseState(home), before);
    }
};

class TestBadInputDatabases : public QObject {
    Q_OBJECT
    FixtureHome home;
    ScriptedModals modals;
    Nutrofex* w = nullptr;

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    void situations_data() {
        QTest::addColumn<QString>("situation");
        for (const Situation& s : Situations)
            QTest::newRow(s.name) << QString::fromLatin1(s.name);
    }

    // The window was laid out from the sound database; then the file is replaced.
    void laterOn_data() { situations_data(); }
    void laterOn() {
        QFETCH(QString, situation);
        DatabaseWriter writer;
        QVERIFY(MakeSituation(situation, home, writer));
        const QByteArray before = DatabaseState(home);
        SetDiet(w);
        QElapsedTimer timer;
        timer.start();
        HandlerRun run(w, modals, home.dataHome(), ExpectationOf(situation));
        run.run();
        if (QTest::currentTestFailed())
            return;
        qInfo("every handler ran in %lld ms, %d messages", timer.elapsed(), run.messages);
        if (ExpectationOf(situation) == Expect::Shown)
            QCOMPARE(run.messages, 0);
        else
            QVERIFY(run.messages > 0);
        QCOMPARE(DatabaseState(home), before);
        writer.release();
        QVERIFY(BuildFixture(home));
    }

    // A child process of this program whose window starts on the bad database.
    void atStart_data() { situations_data(); }
    void atStart() {
        QFETCH(QString, situation);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SituationVariable), situation);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(100000), "the window did not finish in time");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(SituationVariable)) {
        StartOnBadDatabase test;
        return QTest::qExec(&test, argc, argv);
    }
    TestBadInputDatabases test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badinputs_databases.moc"
