// At the default font of 96, 120 and 144 dpi, every caption of both windows shows whole inside
// its control, as the style lays the control out, and no control with a caption overlaps another
// control; the windows and their controls grow with the font, whichever font the machine has.
// The dpi is read when the application starts, so each dpi runs this test's own check in a
// process of its own.
#include "ChildRun.h"
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "WindowStates.h"
#include "app/Splash.h"
#include "mainwindow/Nutrofex.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A caption and the room its control's style gives it, in the control's coordinates.
struct Caption {
    QWidget* control;
    QString text;
    QRect room;
    int flags;
};

QRect ButtonRoom(QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (auto* push = qobject_cast<QPushButton*>(b)) {
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return b->style()->subElementRect(contents, &opt, b);
}

QRect GroupBoxTitleRoom(QGroupBox* box) {
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = box->alignment();
    // The title is drawn in the label's place, clipped to the box.
    return box->style()
        ->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box)
        .intersected(box->rect());
}

QList<Caption> CaptionsOf(QWidget* window) {
    QList<Caption> captions;
    const int line = Qt::TextSingleLine | Qt::TextShowMnemonic;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window) && !b->text().isEmpty())
            captions.append({b, b->text(), ButtonRoom(b), line});
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty())
            continue;
        const int margin = l->margin() + qMax(0, l->indent());
        captions.append({l, l->text(), l->contentsRect().adjusted(margin, margin, -margin, -margin),
                         l->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)});
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->isVisibleTo(window))
            captions.append({box, box->title(), GroupBoxTitleRoom(box), line});
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.rect = bar->tabRect(i);
            opt.text = bar->tabText(i);
            opt.shape = bar->shape();
            captions.append({bar, bar->tabText(i),
                             bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar),
                             line});
        }
    return captions;
}

// What of a caption is cut, or "" when its text, measured in its control's font, fits its room.
QString Cut(const Caption& c) {
    const QFontMetrics fm(c.control->font());
    const QSize needed =
        fm.boundingRect(QRect(0, 0, qMax(1, c.room.width()), 10000), c.flags, c.text).size();
    if (needed.width() <= c.room.width() && needed.height() <= c.room.height())
        return {};
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(c.control->objectName(), c.text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(c.room.width())
        .arg(c.room.height());
}

// The window's controls, each made by the window under its name, that are shown.
QList<QWidget*> ControlsOf(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) &&
            w->isVisibleTo(window))
            controls << w;
    return controls;
}

QRect InWindow(QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint()), w->size());
}

// Each control with a caption whose rectangle overlaps another control's.
QStringList Overlaps(QWidget* window) {
    QStringList overlaps;
    const QList<QWidget*> controls = ControlsOf(window);
    QSet<QWidget*> captioned;
    for (const Caption& c : CaptionsOf(window))
        captioned << c.control;
    for (QWidget* a : controls) {
        if (!captioned.contains(a))
            continue;
        for (QWidget* b : controls)
            if (a != b && !a->isAncestorOf(b) && !b->isAncestorOf(a) &&
                InWindow(a).intersects(InWindow(b)))
                overlaps << a->objectName() + " overlaps " + b->objectName();
    }
    return overlaps;
}

// The line a child process prints for a control's place in its window's content, below the
// menu bar.
QString PlaceLine(QWidget* w) {
    auto* main = qobject_cast<QMainWindow*>(w->window());
    QWidget* content = main ? main->centralWidget() : w->window();
    const QRect r(w->mapTo(content, QPoint()), w->size());
    return QStringLiteral("PLACE %1.%2 %3 %4 %5 %6")
        .arg(w->window()->objectName(), w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The line a child process prints for the font a window is drawn for: the average width of the
// letters and the line height, which scale by font follows. A font's hinting makes them grow
// unlike its dpi.
QString FontLine(const QString& window, const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return QStringLiteral("FONT %1 %2 %3")
        .arg(window)
        .arg(metrics.horizontalAdvance(letters) / letters.size(), 0, 'g', 10)
        .arg(metrics.height(), 0, 'g', 10);
}

struct Run {
    nx::test::ChildRun child;
    QMap<QString, QRect> places;
    QMap<QString, QSizeF> fonts; // by window: letter width, line height
};

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    QMap<int, Run> runs_;

    // This test's captionsAtThisFont, in a process of its own at the dpi.
    const Run& runAt(int dpi) {
        if (runs_.contains(dpi))
            return runs_[dpi];
        Run& run = runs_[dpi];
        run.child = nx::test::RunAtFontDpi(QStringLiteral("captionsAtThisFont"), dpi);
        for (const QString& line : run.child.Lines(QStringLiteral("PLACE "))) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() == 5)
                run.places[f[0]] = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
        }
        for (const QString& line : run.child.Lines(QStringLiteral("FONT "))) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() == 3)
                run.fonts[f[0]] = QSizeF(f[1].toDouble(), f[2].toDouble());
        }
        return run;
    }

    // What of the window as it is now has a caption cut or overlapping, "" when nothing.
    static QString Faults(QWidget* window, const QString& state) {
        QStringList faults;
        const QList<Caption> captions = CaptionsOf(window);
        for (const Caption& c : captions)
            if (const QString why = Cut(c); !why.isEmpty())
                faults << why;
        faults << Overlaps(window);
        if (captions.size() < 4)
            faults << QStringLiteral("only %1 captions").arg(captions.size());
        return faults.isEmpty() ? QString() : state + ":\n" + faults.join(QLatin1Char('\n'));
    }

  private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    // The check each child process runs, at the default font it was started with.
    void captionsAtThisFont() {
        // Started by everyCaptionIsWholeAndApartAtEveryFont, it also tells the places.
        const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
        const bool child = dpi > 0;
        if (child)
            QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), dpi);
        // The main window is drawn for the default font, the splash for it at 12 points, the
        // size of its captions.
        QFont splashFont = QGuiApplication::font();
        splashFont.setPointSize(12);
        if (child)
            printf("%s\n%s\n", qPrintable(FontLine(QStringLiteral("Splash"), splashFont)),
                   qPrintable(FontLine(QStringLiteral("Nutrofex"), QGuiApplication::font())));
        Splash* splash = Splash::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QStringList faults{Faults(splash, QStringLiteral("splash"))};
        for (QWidget* w : ControlsOf(splash))
            if (child)
                printf("%s\n", qPrintable(PlaceLine(w)));

        Nutrofex* main = Nutrofex::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(nx::test::ForEachWindowState(main, [&](const QString& state, bool maximised) {
            faults << Faults(main, state);
            if (child && !maximised)
                for (QWidget* w : ControlsOf(main))
                    printf("%s\n", qPrintable(PlaceLine(w)));
        }));
        fflush(stdout);
        faults.removeAll(QString());
        if (child)
            nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyCaptionIsWholeAndApartAtEveryFont_data() {
        QTest::addColumn<int>("dpi");
        for (int dpi : {96, 120, 144})
            QTest::newRow(qPrintable(QStringLiteral("%1 dpi").arg(dpi))) << dpi;
    }

    void everyCaptionIsWholeAndApartAtEveryFont() {
        QFETCH(int, dpi);
        const Run& run = runAt(dpi);
        QVERIFY2(nx::test::Passed(run.child), qPrintable(run.child.Report()));
        QVERIFY2(run.places.size() >= 40, qPrintable(run.child.output));
    }

    // At a larger font, each window and every control in it is the one at 96 dpi scaled as its
    // font grew from 96 dpi: across as the letters' average width, down as the line height. The
    // splash, and the main window at its default size.
    void theWindowsGrowWithTheFont_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("120 dpi") << 120;
        QTest::newRow("144 dpi") << 144;
    }

    void theWindowsGrowWithTheFont() {
        QFETCH(int, dpi);
        const Run& base = runAt(96);
        const Run& run = runAt(dpi);
        QVERIFY2(nx::test::Passed(base.child), qPrintable(base.child.Report()));
        QVERIFY2(nx::test::Passed(run.child), qPrintable(run.child.Report()));
        for (const Run* r : {&base, &run})
            for (const QString& window : {QStringLiteral("Splash"), QStringLiteral("Nutrofex")})
                QVERIFY2(!r->fonts.value(window).isEmpty(), qPrintable(r->child.output));
        QStringList faults;
        for (auto it = base.places.cbegin(); it != base.places.cend(); ++it) {
            const QString window = it.key().section(QLatin1Char('.'), 0, 0);
            const QSizeF from = base.fonts.value(window), to = run.fonts.value(window);
            const double across = to.width() / from.width(), down = to.height() / from.height();
            const QRect at96 = it.value();
            const QRect expected(qRound(at96.x() * across), qRound(at96.y() * down),
                                 qRound(at96.width() * across), qRound(at96.height() * down));
            const QRect got = run.places.value(it.key());
            const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
            if (!near(got.x(), expected.x()) || !near(got.y(), expected.y()) ||
                !near(got.width(), expected.width()) || !near(got.height(), expected.height()))
                faults << QStringLiteral("%1: %2,%3 %4x%5, expected about %6,%7 %8x%9")
                              .arg(it.key())
                              .arg(got.x())
                              .arg(got.y())
                              .arg(got.width())
                              .arg(got.height())
                              .arg(expected.x())
                              .arg(expected.y())
                              .arg(expected.width())
                              .arg(expected.height());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(base.places.contains(QStringLiteral("Nutrofex.TabPanel1")));
        QVERIFY(base.places.contains(QStringLiteral("Splash.BevelButton1")));
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
