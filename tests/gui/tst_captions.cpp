// Every caption of both windows is shown whole at the platform's default font: its width, from
// the font metrics, fits the room the style gives its text.
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "app/Splash.h"
#include "mainwindow/Nutrofex.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTest>

namespace {

struct Caption {
    QString name;
    QString text;
    QFont font;
    QSize room;
    bool wraps = false;
};

QString Shown(const QString& text) {
    QString shown = text;
    return shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

Caption ButtonCaption(QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (auto* push = qobject_cast<QPushButton*>(b)) {
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    return {b->objectName(), b->text(), b->font(), room.size()};
}

Caption LabelCaption(QLabel* l) {
    const int margin = l->margin() + qMax(0, l->indent());
    const QSize room = l->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    return {l->objectName(), l->text(), l->font(), room, l->wordWrap()};
}

QList<Caption> TabCaptions(QTabBar* bar) {
    QList<Caption> captions;
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.rect = bar->tabRect(i);
        opt.text = bar->tabText(i);
        opt.shape = bar->shape();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
        captions.append(
            {QStringLiteral("tab %1").arg(i), bar->tabText(i), bar->font(), room.size()});
    }
    return captions;
}

QList<Caption> CaptionsOf(QWidget* window) {
    QList<Caption> captions;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            captions << ButtonCaption(b);
    for (QLabel* l : window->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            captions << LabelCaption(l);
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        captions << TabCaptions(bar);
    return captions;
}

// What of a caption is cut, or "" when it shows whole.
QString Cut(const Caption& c) {
    const QFontMetrics fm(c.font);
    const QString text = Shown(c.text);
    const int flags = c.wraps ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QSize needed = fm.boundingRect(QRect(0, 0, c.room.width(), 10000), flags, text).size();
    if (needed.width() <= c.room.width() && needed.height() <= c.room.height())
        return {};
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(c.name, text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(c.room.width())
        .arg(c.room.height());
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;

  private slots:
    void everyCaptionOfBothWindowsIsShownWhole() {
        QVERIFY(home.isValid());
        Splash* splash = Splash::Instance();
        Nutrofex* main = Nutrofex::Instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QStringList cut;
        int walked = 0;
        for (QWidget* window : {static_cast<QWidget*>(splash), static_cast<QWidget*>(main)})
            for (const Caption& c : CaptionsOf(window)) {
                ++walked;
                if (const QString why = Cut(c); !why.isEmpty())
                    cut << why;
            }
        QVERIFY2(walked >= 29, qPrintable(QString::number(walked)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
