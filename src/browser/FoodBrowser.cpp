// Filling the food list: by category, by words, and the category chooser that drives it.
#include "mainwindow/Nutrofex.h"

#include "diet/MarkerRows.h"
#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QEvent>
#include <QPointer>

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

// The blank entry, then "code name" of every category in the database's order; false, after
// telling the user, when the categories can't be read: the chooser then stays without entries.
bool FillCategoryChooser(nx::PopupMenu& chooser, nx::SqliteDatabase& db) {
    const std::optional<nx::RecordSet> categories = nx::SelectCategories(db);
    if (!categories) {
        db.Close();
        nx::ReportDatabaseNotRead(db, nx::WithBeep::Yes);
        return false;
    }
    chooser.AddRow(QString());
    const int code = categories->ColumnIndex(QStringLiteral("Category"));
    const int name = categories->ColumnIndex(QStringLiteral("CategoryName"));
    for (int r = 0; r < categories->RecordCount(); ++r)
        chooser.AddRow(categories->Value(r, code) + QLatin1Char(' ') + categories->Value(r, name));
    return true;
}

// The chooser filled by the first action that opens the database after a start-up that left
// it empty, on that action's connection; true once filled. The blank entry is shown without
// its Change, which would empty the food list under the handler that is running.
bool FillCategoryChooserLate(Nutrofex& window, nx::SqliteDatabase& db) {
    return window.CategoryPopUp->ListCount() > 0 || FillCategoryChooser(*window.CategoryPopUp, db);
}

// Until then, a press on the empty chooser tries the database, without a message when it is
// still missing: the press asked for no food.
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

// The chooser left empty is filled by the next action that can read the categories.
void FillCategoryChooserWhenReadable(Nutrofex& window) {
    QPointer<Nutrofex> target(&window);
    nx::WhenFoodDatabaseOpens([target](nx::SqliteDatabase& db) {
        return !target || FillCategoryChooserLate(*target, db);
    });
    nx::PopupMenu& chooser = *window.CategoryPopUp;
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
    if (!db || !FillCategoryChooser(*CategoryPopUp, *db)) {
        // A newcomer installs the database while the window is open.
        FillCategoryChooserWhenReadable(*this);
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
