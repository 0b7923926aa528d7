// Builds the main window's controls at their design places for a 1000 x 600 window, scaled by the
// default font, and anchors them, so the maximised window moves and stretches them as designed.
#include "mainwindow/Nutrofex.h"

#include "platform/lists/ListBox.h"
#include "platform/window/Anchors.h"
#include "platform/window/Controls.h"
#include "platform/window/FittedLabel.h"
#include "platform/window/FontScale.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/ScrollingContent.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace nx;

namespace {

// Short names for the anchor flags, combined with "|"; 0 passes no flag, and a control put with it
// keeps its design place.
constexpr int L = LockLeft, T = LockTop, R = LockRight, B = LockBottom;

} // namespace

// The window's design font: its default font at 96 dpi. Its tightest captions set it: "Duplicate"
// at 12 points shows whole in its 73-pixel button only where the default font's average character
// is at most 6.75 pixels wide, and the 12-point captions of the 22-pixel buttons keep a pixel to
// spare where its line is at most 13 pixels high.
const DesignFont Nutrofex::DesignedFor{6.75, 13.0};

namespace {

// Design coordinates are the window's; a child of a page or of the group box is placed relative
// to that container's origin, in the window's scaled coordinates.
struct Container {
    // The parent that each control put through this container is created in.
    QWidget* widget;
    // The container's top-left in the window's scaled coordinates, subtracted from every scaled
    // design rectangle.
    QPoint origin;
    // The Anchors created on this container's widget with its scaled size.
    Anchors* anchors;
    FontScale scale;
    // Scales first, then shifts: a child at design x 611 in the group box at 601 lands at
    // scale(611) minus scale(601), about ten scaled units inside the box. The object name is set
    // before the control is placed.
    void put(QWidget* w, const char* name, int left, int top, int width, int height,
             int anchorFlags) const {
        w->setObjectName(QString::fromLatin1(name));
        anchors->place(w, scale(QRect(left, top, width, height)).translated(-origin), anchorFlags);
    }
};

// The new control belongs to its parent under Qt's parent ownership, so it is never deleted here.
template <class W> W* make(QWidget* parent) {
    return new W(parent);
}

// A copy of the widget's own font with only the point size changed, so family and style still
// follow the widget.
QFont pointFont(const QWidget* w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    return f;
}

} // namespace

void Nutrofex::CreateControls() {
    // Every rectangle below goes through this one scale, the application's default font measured
    // against DesignedFor, so design units follow that font.
    const FontScale scale = FontScale::Of(QGuiApplication::font(), DesignedFor);
    const QSize design = scale(QSize(1000, 600));
    // In a window smaller than the grown design, as on a small screen, the controls keep their
    // places and the content scrolls.
    auto* content = new QWidget;
    setCentralWidget(new ScrollingContent(content, design));
    // These anchors hold only the tab panel, relative to the whole content at its scaled design
    // size.
    auto* windowAnchors = new Anchors(content, design);

    TabPanel1 = new QTabWidget(content);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    TabPanel1->addTab(page1, QStringLiteral("Enter Diet"));
    TabPanel1->addTab(page2, QStringLiteral("Analyse Diet"));
    // Kept, because the pages' origin and size are worked out from it below.
    const QRect panel = scale(QRect(10, 0, 980, 588));
    windowAnchors->place(TabPanel1, panel, L | T | R | B);
    // The page tabs are no Tab stop: Tab cycles through the controls of the shown page only.
    TabPanel1->tabBar()->setFocusPolicy(Qt::NoFocus);

    const int tabHeight = TabPanel1->tabBar()->sizeHint().height();
    const int frame = 2;
    // The pages sit inside a 2-pixel frame below the tab bar: at scale 1 with a 24-pixel bar the
    // origin is (10+2, 0+24+2) = (12, 26) and the page size (980-4) x (588-28) = 976 x 560.
    const QPoint pageOrigin = panel.topLeft() + QPoint(frame, tabHeight + frame);
    const QSize pageSize = panel.size() - QSize(2 * frame, tabHeight + 2 * frame);
    // Both pages fill the same panel, so they share one origin; each gets its own Anchors with the
    // page size.
    const Container p1{page1, pageOrigin, new Anchors(page1, pageSize), scale};
    const Container p2{page2, pageOrigin, new Anchors(page2, pageSize), scale};

    FoodList = make<ListBox>(page1);
    p1.put(FoodList, "FoodList", 21, 96, 560, 199, L | T | R | B);
    FoodList->SetColumnCount(3);
    FoodList->SetColumnWidths(QStringLiteral("12%,10%,145%"));

    DietList = make<ListBox>(page1);
    // Left, right and bottom without top: the diet list keeps its height and follows the bottom
    // edge, while FoodList above, locked on all four sides, stretches.
    p1.put(DietList, "DietList", 21, 357, 560, 213, L | R | B);
    DietList->SetColumnCount(5);
    DietList->SetColumnWidths(QStringLiteral("10%,10%,10%,10%,150%"));
    DietList->SetDragReorder(true);

    DetailsList = make<ListBox>(page1);
    // Top, right and bottom: the details list keeps its width, follows the right edge and
    // stretches down.
    p1.put(DetailsList, "DetailsList", 601, 180, 380, 390, T | R | B);
    DetailsList->SetColumnCount(3);
    DetailsList->SetColumnWidths(QStringLiteral("60%,30%,10%"));
    DetailsList->SetMultipleSelection(true);
    DetailsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Amount = make<AmountField>(page1);
    // Amount, the unit radios and the four row buttons are all left and bottom, so they move down
    // together with the window's bottom edge.
    p1.put(Amount, "Amount", 21, 303, 80, 22, L | B);
    Amount->setAlignment(Qt::AlignRight);

    CategoryPopUp = make<PopupMenu>(page1);
    p1.put(CategoryPopUp, "CategoryPopUp", 92, 69, 229, 24, 0);

    gm = new RadioButton(QStringLiteral("gm"), page1);
    p1.put(gm, "gm", 106, 304, 56, 20, L | B);
    gm->setChecked(true);
    ml = new RadioButton(QStringLiteral("ml"), page1);
    p1.put(ml, "ml", 165, 304, 56, 20, L | B);
    // gm and ml get a group of their own, apart from the analysis radios; checking gm above makes
    // grams the unit at start.
    auto* units = new QButtonGroup(this);
    units->addButton(gm);
    units->addButton(ml);

    GroupBox1 = new QGroupBox(QStringLiteral("Food Details"), page1);
    p1.put(GroupBox1, "GroupBox1", 601, 36, 380, 137, T | R);
    // The same rectangle put() was given, scaled again, so that the box's children are placed
    // relative to its origin.
    const QRect boxPlace = scale(QRect(601, 36, 380, 137));
    const Container box{GroupBox1, boxPlace.topLeft(), new Anchors(GroupBox1, boxPlace.size()),
                        scale};
    // Static captions take no anchor flag, so they keep their places in their container.
    auto label = [](const Container& c, const char* name, int l, int t, int w, int h,
                    const char* text = "") {
        auto* lab = new Label(c.widget);
        lab->setText(QString::fromLatin1(text));
        c.put(lab, name, l, t, w, h, 0);
        return lab;
    };
    // The labels filled at run time keep their place and fit their texts to it.
    auto shown = [](const Container& c, const char* name, int l, int t, int w, int h) {
        auto* lab = new FittedLabel(c.widget);
        c.put(lab, name, l, t, w, h, 0);
        return lab;
    };
    // Coordinates stay in window design units; the box container's origin turns them into places
    // inside the box.
    FoodNameDisplay = shown(box, "FoodNameDisplay", 611, 58, 361, 38);
    FoodNameDisplay->setWordWrap(true);
    FoodNameDisplay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CSMDisplay = shown(box, "CSMDisplay", 611, 119, 360, 46);
    CSMDisplay->setWordWrap(true);
    CSMDisplay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CodeLetterDisplay = shown(box, "CodeLetterDisplay", 611, 96, 58, 20);
    CodeNumberDisplay = shown(box, "CodeNumberDisplay", 673, 96, 58, 20);
    DensityDisplay = shown(box, "DensityDisplay", 814, 96, 51, 20);
    DensityDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DensityLabel = label(box, "DensityLabel", 743, 96, 59, 20, "Density:");
    StaticText1 = label(box, "StaticText1", 877, 96, 59, 20, "gm/ml");

    // points: the caption's size, 0 for the default.
    auto button = [](const Container& c, const char* name, const char* caption, int l, int t, int w,
                     int h, int anchorFlags, int points = 0) {
        auto* b = new QPushButton(QString::fromLatin1(caption), c.widget);
        b->setAutoDefault(false);
        // Only Add, Update, Duplicate and Delete pass 12 points, the 73 x 22 buttons whose
        // captions DesignedFor is measured for.
        if (points > 0)
            b->setFont(pointFont(b, points));
        c.put(b, name, l, t, w, h, anchorFlags);
        return b;
    };
    Add = button(p1, "Add", "Add", 222, 303, 73, 22, L | B, 12);
    // Add, Update, Duplicate and Delete all start disabled.
    Add->setEnabled(false);

    Summary = make<ListBox>(page2);
    p2.put(Summary, "Summary", 23, 103, 941, 426, L | T | R | B);
    // Summary and Analysis take nearly the same place on the second page, one over the other;
    // Analysis, created later, is the later sibling.
    Summary->SetColumnCount(56);
    Summary->SetHasHeading(true);

    SearchBox = make<TextField>(page1);
    p1.put(SearchBox, "SearchBox", 92, 36, 229, 22, L | T);
    Search = button(p1, "Search", "Search", 326, 37, 80, 20, L | T);

    auto radio = [](const Container& c, const char* name, const char* caption, int l, int t,
                    int w) {
        auto* r = new RadioButton(QString::fromLatin1(caption), c.widget);
        c.put(r, name, l, t, w, 20, L | T);
        return r;
    };
    AnalyseMealSummary = radio(p2, "AnalyseMealSummary", "Meal Summary", 163, 40, 135);
    AnalyseMealAverages = radio(p2, "AnalyseMealAverages", "Meal Averages", 163, 71, 113);
    AnalyseDaySummary = radio(p2, "AnalyseDaySummary", "Day Summary", 310, 40, 113);
    AnalyseDailyAverage = radio(p2, "AnalyseDailyAverage", "Daily Average", 310, 71, 113);
    AnalyseFoodGroupsAsAmounts =
        radio(p2, "AnalyseFoodGroupsAsAmounts", "FoodGroups as Amounts", 435, 40, 195);
    AnalyseFoodGroupsAsPercentages =
        radio(p2, "AnalyseFoodGroupsAsPercentages", "FoodGroups as %", 435, 71, 158);
    ExportData = button(p2, "ExportData", "Export data", 836, 71, 128, 20, T | R);

    Duplicate = button(p1, "Duplicate", "Duplicate", 388, 303, 73, 22, L | B, 12);
    Duplicate->setEnabled(false);

    auto* dietPath = make<FittedLabel>(page1);
    // Middle elision keeps both ends of a long path in view.
    dietPath->SetElideMode(Qt::ElideMiddle);
    DietPath = dietPath;
    p1.put(DietPath, "DietPath", 21, 332, 560, 18, L | R | B);

    BreakPopUp = make<PopupMenu>(page1);
    p1.put(BreakPopUp, "BreakPopUp", 388, 69, 193, 24, 0);
    CategoryLabel = label(p1, "CategoryLabel", 30, 70, 59, 20, "Category:");
    MarkerLabel = label(p1, "MarkerLabel", 333, 69, 45, 20, "Marker:");

    Update = button(p1, "Update", "Update", 305, 303, 73, 22, L | B, 12);
    Update->setEnabled(false);
    Delete = button(p1, "Delete", "Delete", 473, 303, 73, 22, L | B, 12);
    Delete->setEnabled(false);

    Analysis = make<ListBox>(page2);
    p2.put(Analysis, "Analysis", 21, 103, 943, 426, L | T | R | B);
    Analysis->SetColumnCount(200);
    Analysis->SetHasHeading(true);

    AnalyseDiet = radio(p2, "AnalyseDiet", "Nutrient Data", 23, 40, 135);
    AnalyseDiet->setChecked(true);
    ExportTable = button(p2, "ExportTable", "Export table", 836, 40, 128, 20, T | R);

    SearchLabel = label(p1, "SearchLabel", 30, 38, 59, 20, "Search:");

    // One group for all seven analysis radios, so checking one unchecks the rest. setChecked does
    // not emit clicked, so checking AnalyseDiet above ran no handler.
    auto* analyses = new QButtonGroup(this);
    for (QRadioButton* r :
         {AnalyseMealSummary, AnalyseMealAverages, AnalyseDaySummary, AnalyseDailyAverage,
          AnalyseFoodGroupsAsAmounts, AnalyseFoodGroupsAsPercentages, AnalyseDiet})
        analyses->addButton(r);

    // Keyboard focus order of each page.
    QWidget* order1[] = {FoodList,  DietList,   DetailsList, Amount,    CategoryPopUp,
                         gm,        ml,         Add,         SearchBox, Search,
                         Duplicate, BreakPopUp, Update,      Delete};
    // Each setTabOrder(a, b) makes b follow a; the calls in sequence give the whole order from
    // FoodList to Delete, and order2 does the same on the second page.
    for (size_t i = 1; i < std::size(order1); ++i)
        setTabOrder(order1[i - 1], order1[i]);
    QWidget* order2[] = {Summary,
                         AnalyseMealSummary,
                         AnalyseMealAverages,
                         AnalyseDaySummary,
                         AnalyseDailyAverage,
                         AnalyseFoodGroupsAsAmounts,
                         AnalyseFoodGroupsAsPercentages,
                         ExportData,
                         Analysis,
                         AnalyseDiet,
                         ExportTable};
    for (size_t i = 1; i < std::size(order2); ++i)
        setTabOrder(order2[i - 1], order2[i]);
    // The lists get the Across factor of the same scale that placed them.
    for (ListBox* list : {FoodList, DietList, DetailsList, Summary, Analysis})
        list->SetWidthScale(scale.Across());
    // All eleven labels take no focus, so Tab passes over them.
    for (Label* l :
         {FoodNameDisplay, CSMDisplay, CodeLetterDisplay, CodeNumberDisplay, DensityDisplay,
          DensityLabel, StaticText1, DietPath, CategoryLabel, MarkerLabel, SearchLabel})
        l->setFocusPolicy(Qt::NoFocus);
}

// Must run after CreateControls, which sets every pointer connected here.
void Nutrofex::AttachHandlers() {
    // Tab changes arrive through Qt's currentChanged signal; the lists and popups call their
    // onChange callbacks instead.
    connect(TabPanel1, &QTabWidget::currentChanged, this, [this] { TabPanel1_Change(); });
    FoodList->onChange = [this] { FoodList_Change(); };
    DietList->onChange = [this] { DietList_Change(); };
    // The list receives whatever the drag handler returns.
    DietList->onDragReorderRows = [this](int from, int to) {
        return DietList_DragReorderRows(from, to);
    };
    // A moved row can close another meal or day: the selected row's details are worked out again.
    DietList->onRowMoved = [this] { ShowDietRowDetails(); };
    CategoryPopUp->onChange = [this] { CategoryPopUp_Change(); };
    // Connects a button's clicked signal to a member handler; with the window as context, the
    // connection ends when the window is destroyed.
    auto onClick = [this](QAbstractButton* b, void (Nutrofex::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(Add, &Nutrofex::Add_Action);
    onClick(Search, &Nutrofex::Search_Action);
    onClick(AnalyseMealSummary, &Nutrofex::AnalyseMealSummary_Action);
    onClick(AnalyseMealAverages, &Nutrofex::AnalyseMealAverages_Action);
    onClick(AnalyseDaySummary, &Nutrofex::AnalyseDaySummary_Action);
    onClick(AnalyseDailyAverage, &Nutrofex::AnalyseDailyAverage_Action);
    onClick(AnalyseFoodGroupsAsAmounts, &Nutrofex::AnalyseFoodGroupsAsAmounts_Action);
    onClick(AnalyseFoodGroupsAsPercentages, &Nutrofex::AnalyseFoodGroupsAsPercentages_Action);
    onClick(ExportData, &Nutrofex::ExportData_Action);
    onClick(Duplicate, &Nutrofex::Duplicate_Action);
    BreakPopUp->onChange = [this] { BreakPopUp_Change(); };
    onClick(Update, &Nutrofex::Update_Action);
    onClick(Delete, &Nutrofex::Delete_Action);
    onClick(AnalyseDiet, &Nutrofex::AnalyseDiet_Action);
    onClick(ExportTable, &Nutrofex::ExportTable_Action);
}
