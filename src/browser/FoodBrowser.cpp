// Filling the food list: by category, by words, and the category chooser that drives it.
#include "mainwindow/Nutrofex.h"

#include "diet/MarkerRows.h"
#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "platform/files/FileStamp.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Replaces the list's rows by the foods of a FoodNames result, in the result's order, and
// shows the first row at the top.
void FoodFill(nx::ListBox& list, const nx::RecordSet& foods) {
    const int letter = foods.ColumnIndex(QStringLiteral("CodeLetter"));
    const int number = foods.ColumnIndex(QStringLiteral("CodeNumber"));
    const int name = foods.ColumnIndex(QStringLiteral("FoodName"));
    QVector<nx::ListModel::Row> rows;
    rows.reserve(foods.RecordCount());
    for (int r = 0; r < foods.RecordCount(); ++r)
        rows.append({foods.Value(r, letter), foods.Value(r, number), foods.Value(r, name)});
    list.SetRows(std::move(rows));
    list.scrollToTop();
}

// The blank entry, then "code name" of every category in the database's order.
QStringList CategoryEntries(const nx::RecordSet& categories) {
    QStringList entries{QString()};
    const int code = categories.ColumnIndex(QStringLiteral("Category"));
    const int name = categories.ColumnIndex(QStringLiteral("CategoryName"));
    for (int r = 0; r < categories.RecordCount(); ++r)
        entries << categories.Value(r, code) + QLatin1Char(' ') + categories.Value(r, name);
    return entries;
}

// The chooser filled at start-up; false, after telling the user, when the categories can't be
// read: the chooser then stays without entries.
bool FillCategoryChooser(nx::PopupMenu& chooser, nx::SqliteDatabase& db) {
    const std::optional<nx::RecordSet> categories = nx::SelectCategories(db);
    if (!categories) {
        db.Close();
        nx::ReportDatabaseNotRead(db, nx::WithBeep::Yes);
        return false;
    }
    for (const QString& entry : CategoryEntries(*categories))
        chooser.AddRow(entry);
    return true;
}

// Gives the chooser other entries, keeping the chosen one where it is still there and the blank
// one otherwise, without its Change: the food list stays as the handler that runs leaves it.
void ReplaceCategoryEntries(nx::PopupMenu& chooser, const QStringList& entries) {
    const QString chosen = chooser.Text();
    chooser.DeleteAllRows();
    const QSignalBlocker block(&chooser);
    for (const QString& entry : entries)
        chooser.AddRow(entry);
    chooser.setCurrentIndex(std::max(0, int(entries.indexOf(chosen))));
}

// The files whose change may change the categories: the database and its write-ahead log,
// beside the file a link leads to.
struct DatabaseFiles {
    nx::FileStamp file;
    nx::FileStamp log;
    bool operator==(const DatabaseFiles&) const = default;
};

DatabaseFiles StampOfDatabase() {
    const QString path = nx::FoodDatabasePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    const QByteArray name = QFile::encodeName(file.isEmpty() ? path : file);
    return {nx::StampOfPath(name), nx::StampOfPath(name + "-wal")};
}

// The look at the categories takes a tenth of a statement's time and a sixteenth of an action's
// memory at most, aside from the action's own: a real Categories table takes next to nothing.
constexpr int CategoryTimeShare = 10;
constexpr int CategoryMemoryShare = 16;

// The chooser follows the categories the database holds: every action that opens the database
// reads them first, aside from its own statements, and the chooser takes them when they differ.
// After a try that failed, the next try waits until the database's files have changed. A
// chooser without entries tells the failure as the action's one message.
class CategoryFollower {
  public:
    CategoryFollower(Nutrofex& window, std::optional<DatabaseFiles> failedAt)
        : window_(&window), failedAt_(std::move(failedAt)) {}

    // False while the window is there, so that it runs again at the next opening.
    bool operator()(nx::SqliteDatabase& db) {
        if (!window_)
            return true;
        const DatabaseFiles files = StampOfDatabase();
        if (failedAt_ && *failedAt_ == files)
            return false;
        const nx::SqliteLimits& limits = nx::SqliteDatabase::Limits();
        const std::optional<nx::RecordSet> categories = nx::SelectCategoriesAside(
            db, limits.statementTime / CategoryTimeShare, limits.resultBytes / CategoryMemoryShare);
        nx::PopupMenu& chooser = *window_->CategoryPopUp;
        if (!categories) {
            failedAt_ = files;
            if (chooser.ListCount() == 0)
                nx::ReportDatabaseNotRead(db, nx::WithBeep::Yes);
            return false;
        }
        failedAt_.reset();
        const QStringList entries = CategoryEntries(*categories);
        QStringList shown;
        for (int i = 0; i < chooser.ListCount(); ++i)
            shown << chooser.List(i);
        if (shown != entries)
            ReplaceCategoryEntries(chooser, entries);
        return false;
    }

  private:
    QPointer<Nutrofex> window_;
    std::optional<DatabaseFiles> failedAt_;
};

// Until it has entries, a press on the empty chooser tries the database, without a message when
// it is still missing: the press asked for no food.
class EmptyChooserWatch : public QObject {
  public:
    explicit EmptyChooserWatch(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("EmptyChooserWatch"));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* chooser = static_cast<nx::PopupMenu*>(watched);
        const bool press =
            event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
        if (press && chooser->ListCount() == 0) {
            const nx::DatabaseAction action;
            nx::OpenFoodDatabase();
        }
        if (chooser->ListCount() > 0)
            deleteLater();
        return false;
    }
};

void WatchEmptyChooser(nx::PopupMenu& chooser) {
    if (!chooser.findChild<QObject*>(QStringLiteral("EmptyChooserWatch"),
                                     Qt::FindDirectChildrenOnly))
        chooser.installEventFilter(new EmptyChooserWatch(&chooser));
}

} // namespace

void Nutrofex::FoodList_Open() {
    FoodList->SetColumnAlignment(1, nx::ColumnAlign::Right);
}

void Nutrofex::CategoryPopUp_Open() {
    const nx::DatabaseAction action;
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    const bool filled = db && FillCategoryChooser(*CategoryPopUp, *db);
    // A database that didn't open is tried by the next action; categories that couldn't be read
    // from an open one, once the database has changed.
    nx::WhenFoodDatabaseOpens(
        CategoryFollower(*this, db && !filled ? std::optional(StampOfDatabase()) : std::nullopt));
    if (!filled) {
        // A newcomer installs the database while the window is open.
        WatchEmptyChooser(*CategoryPopUp);
        return;
    }
    // The blank entry's Change runs now, from the same reading.
    CategoryPopUp->SetListIndex(0);
    db->Close();
}

void Nutrofex::CategoryPopUp_Change() {
    if (!TakeChooserTurn(BreakPopUp))
        return;

    // The category code is the entry's first word, as a marker chooser entry's kind is.
    const QString code = nx::MarkerKindOfEntry(CategoryPopUp->Text());
    if (nx::IsMarkerSymbol(code)) {
        nx::FillWithMarkerRows(*FoodList, code);
        return;
    }
    const nx::DatabaseAction action;
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    if (!db)
        return;
    const std::optional<nx::RecordSet> foods = nx::SelectFoodsOfCategory(*db, code);
    db->Close();
    if (!foods) {
        nx::ReportDatabaseNotRead(*db, nx::WithBeep::Yes);
        return;
    }
    FoodFill(*FoodList, *foods);
}

void Nutrofex::Search_Action() {
    const nx::DatabaseAction action;
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    if (!db)
        return;
    const std::optional<nx::RecordSet> foods =
        nx::SelectFoodsByWords(*db, nx::SearchWords(SearchBox->Text()));
    db->Close();
    if (!foods) {
        nx::ReportDatabaseNotRead(*db, nx::WithBeep::Yes);
        return;
    }
    FoodFill(*FoodList, *foods);
}
