// The real message boxes and file dialogs, pressed as a user presses them: no answers are
// scripted here, so what each real button gives and which file the real save dialog asks
// about is what is tested.
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "LockHolder.h"
#include "RealModals.h"
#include "app/NXMenuBar.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/FileLock.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/Modal.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using nx::test::Bytes;
using nx::test::LockHolder;
using nx::test::RealModals;
using nx::test::RowsOf;
using nx::test::WriteBytes;
using Rows = QList<QStringList>;

namespace {

const Rows Diet{{"150", "gm", "A", "7", "Apple, raw"}, {"-", "-", "$", "-20", "End of Breakfast"}};
const QByteArray Earlier("an earlier file, not a diet\n");

enum class Press { Ok, Cancel, Yes, No, Save, Escape, Return };

// Calls `seen` for each event of a kind that reaches an object.
class EventCounter final : public QObject {
  public:
    EventCounter(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_)
            seen_();
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

} // namespace

Q_DECLARE_METATYPE(Press)

class TestRealDialogs : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    QTemporaryDir dir;
    QTemporaryDir config; // the user's configuration folder
    RealModals real;
    Nutrofex* w = nullptr;

    void queue(Press press) {
        switch (press) {
        case Press::Ok:
            return real.thenPress(QMessageBox::Ok);
        case Press::Cancel:
            return real.thenPress(QMessageBox::Cancel);
        case Press::Yes:
            return real.thenPress(QMessageBox::Yes);
        case Press::No:
            return real.thenPress(QMessageBox::No);
        case Press::Save:
            return real.thenPress(QMessageBox::Save);
        case Press::Escape:
            return real.thenEscape();
        case Press::Return:
            return real.thenReturn();
        }
    }

    void setDiet(const Rows& rows, bool dirty) {
        nx::test::SetRows(w->DietList, rows);
        w->SetDirtyLaundry(dirty);
    }

    // Bound to a file in the test folder, so the dialogs start there.
    void bindToTestFolder() {
        w->DietFile = dir.filePath(QStringLiteral("bound.nx2"));
        w->FileHasGotName = true;
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        w = Nutrofex::Instance();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void cleanup() {
        const QString leftovers = real.leftovers();
        real.reset();
        w->SetDirtyLaundry(false);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    void everyButtonGivesItsOwnAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK of OK") << int(nx::MsgOk) << Press::Ok << int(nx::AnswerOk);
        QTest::newRow("OK of stop, OK") << int(nx::MsgStopOk) << Press::Ok << int(nx::AnswerOk);
        QTest::newRow("Escape of OK") << int(nx::MsgOk) << Press::Escape << int(nx::AnswerOk);
        QTest::newRow("OK of OK, Cancel") << int(nx::MsgOkCancel) << Press::Ok << int(nx::AnswerOk);
        QTest::newRow("Cancel of OK, Cancel")
            << int(nx::MsgOkCancel) << Press::Cancel << int(nx::AnswerCancel);
        QTest::newRow("Escape of OK, Cancel")
            << int(nx::MsgOkCancel) << Press::Escape << int(nx::AnswerCancel);
        QTest::newRow("Yes of Yes, No, Cancel")
            << int(nx::MsgYesNoCancel) << Press::Yes << int(nx::AnswerYes);
        QTest::newRow("No of Yes, No, Cancel")
            << int(nx::MsgYesNoCancel) << Press::No << int(nx::AnswerNo);
        QTest::newRow("Cancel of Yes, No, Cancel")
            << int(nx::MsgYesNoCancel) << Press::Cancel << int(nx::AnswerCancel);
        QTest::newRow("Escape of Yes, No, Cancel")
            << int(nx::MsgYesNoCancel) << Press::Escape << int(nx::AnswerCancel);
        QTest::newRow("Save of Save, Cancel")
            << int(nx::MsgSaveCancel) << Press::Save << int(nx::AnswerSave);
        QTest::newRow("Cancel of Save, Cancel")
            << int(nx::MsgSaveCancel) << Press::Cancel << int(nx::AnswerCancel);
        QTest::newRow("Escape of Save, Cancel")
            << int(nx::MsgSaveCancel) << Press::Escape << int(nx::AnswerCancel);
        QTest::newRow("Return of Save, Cancel")
            << int(nx::MsgSaveCancel) << Press::Return << int(nx::AnswerCancel);
    }

    void everyButtonGivesItsOwnAnswer() {
        QFETCH(int, buttons);
        QFETCH(Press, press);
        QFETCH(int, answer);
        queue(press);
        QCOMPARE(nx::MsgBox(QStringLiteral("Go on?"), buttons), answer);
        QCOMPARE(real.takeSeen(), QStringList{"Go on?"});
    }

    // Delete asks through the real box: OK removes the row, Cancel and Escape keep it.
    void deleteRemovesTheRowOnlyOnOk_data() {
        QTest::addColumn<Press>("press");
        QTest::addColumn<Rows>("left");
        QTest::newRow("OK") << Press::Ok << Rows{Diet[1]};
        QTest::newRow("Cancel") << Press::Cancel << Diet;
        QTest::newRow("Escape") << Press::Escape << Diet;
    }

    void deleteRemovesTheRowOnlyOnOk() {
        QFETCH(Press, press);
        QFETCH(Rows, left);
        setDiet(Diet, false);
        w->DietList->SetListIndex(0);
        QVERIFY(w->Delete->isEnabled());
        queue(press);
        QTest::mouseClick(w->Delete, Qt::LeftButton);
        QCOMPARE(real.takeSeen(),
                 QStringList{"Are you sure you want to delete the selected item?"});
        QCOMPARE(RowsOf(w->DietList, 5), left);
        QCOMPARE(w->DirtyLaundry(), left != Diet);
    }

    // A name typed without ".nx2" over an existing "<name>.nx2": the question names that file,
    // "No" goes back to the dialog and leaves the file alone, "Yes" replaces it. Save As and
    // the save prompt of New Diet take the same road.
    void replacingAFileAsksAboutTheFileWritten_data() {
        QTest::addColumn<bool>("fromNewDiet");
        QTest::addColumn<bool>("replace");
        QTest::newRow("Save As, No") << false << false;
        QTest::newRow("Save As, Yes") << false << true;
        QTest::newRow("New Diet, save first, No") << true << false;
        QTest::newRow("New Diet, save first, Yes") << true << true;
    }

    void replacingAFileAsksAboutTheFileWritten() {
        QFETCH(bool, fromNewDiet);
        QFETCH(bool, replace);
        const QString target = dir.filePath(QStringLiteral("x.nx2"));
        QVERIFY(WriteBytes(target, Earlier));
        bindToTestFolder();
        setDiet(Diet, true);

        if (fromNewDiet) {
            w->FileHasGotName = false; // unbound, with a file held: Yes asks for a file
            queue(Press::Yes);
        }
        real.thenSaveAs(QStringLiteral("x"));
        real.thenPress(replace ? QMessageBox::Yes : QMessageBox::No);
        if (!replace)
            real.thenCancelDialog();
        QAction* command = fromNewDiet ? NXMenuBar::Instance().FileNewDiet()
                                       : NXMenuBar::Instance().FileSaveDietAs();
        command->trigger();

        const QString folder = QDir(dir.path()).absolutePath();
        QStringList expected{folder, "x.nx2 already exists.\nDo you want to replace it?"};
        if (fromNewDiet)
            expected.prepend(QStringLiteral("Do you want to save the current diet?"));
        if (!replace)
            expected << folder;
        QCOMPARE(real.takeSeen(), expected);

        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
        if (replace) {
            QVERIFY(Bytes(target).startsWith("Kestrelbay"));
            QVERIFY(!w->DirtyLaundry());
            QCOMPARE(w->DietFile, target);
            QCOMPARE(RowsOf(w->DietList, 5), fromNewDiet ? Rows{} : Diet);
        } else {
            QCOMPARE(Bytes(target), Earlier);
            QVERIFY(w->DirtyLaundry());
            QCOMPARE(RowsOf(w->DietList, 5), Diet);
            QCOMPARE(w->DietFile, dir.filePath(QStringLiteral("bound.nx2")));
        }
        QVERIFY(QFile::remove(target));
    }

    // A typed name that is a folder once ".nx2" is added is never offered for replacing: the
    // user is told and is back in the dialog, where another name saves.
    void aFolderIsNeverOfferedForReplacing() {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dir.nx2")));
        bindToTestFolder();
        setDiet(Diet, true);
        real.thenSaveAs(QStringLiteral("dir"));
        real.thenPress(QMessageBox::Ok);
        real.thenSaveAs(QStringLiteral("plain"));
        NXMenuBar::Instance().FileSaveDietAs()->trigger();

        const QString folder = QDir(dir.path()).absolutePath();
        QCOMPARE(
            real.takeSeen(),
            (QStringList{folder, "dir.nx2 is a folder.\nPlease choose another name.", folder}));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("dir.nx2"))).isDir());
        const QString plain = dir.filePath(QStringLiteral("plain.nx2"));
        QVERIFY(Bytes(plain).startsWith("Kestrelbay"));
        QCOMPARE(w->DietFile, plain);
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(QFile::remove(plain));
    }

    // The program keeps no settings: the real open and save dialogs, shown and done with,
    // leave nothing in the user's configuration, also after this whole run of dialogs.
    void dialogsWriteNoSettings() {
        bindToTestFolder();
        setDiet(Diet, false);
        real.thenCancelDialog();
        NXMenuBar::Instance().FileOpenDiet()->trigger();
        real.thenCancelDialog();
        NXMenuBar::Instance().FileSaveDietAs()->trigger();
        const QString folder = QDir(dir.path()).absolutePath();
        QCOMPARE(real.takeSeen(), (QStringList{folder, folder}));
        QCOMPARE(
            QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // The longest name the file system takes, typed into the real save dialog without its
    // extension, saves.
    void theLongestNameSaves() {
        bindToTestFolder();
        setDiet(Diet, true);
        const QString typed(251, QLatin1Char('n'));
        real.thenSaveAs(typed);
        NXMenuBar::Instance().FileSaveDietAs()->trigger();
        QCOMPARE(real.takeSeen(), QStringList{QDir(dir.path()).absolutePath()});
        const QString saved = dir.filePath(typed + QStringLiteral(".nx2"));
        QVERIFY(Bytes(saved).startsWith("Kestrelbay"));
        QCOMPARE(w->DietFile, saved);
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(QFile::remove(saved));
    }

    // Double quotes typed in the real dialogs are part of the name: a diet saved under a full path
    // with quotes is written there, and opened again by the same name; an export typed with
    // quotes in the dialog's folder is written under exactly that name.
    void quotedNamesAreOneName() {
        bindToTestFolder();
        setDiet(Diet, true);
        const QString folder = QDir(dir.path()).absolutePath();
        const QString diet = folder + QStringLiteral("/my \"low salt\" diet.nx2");
        real.thenSaveAs(folder + QStringLiteral("/my \"low salt\" diet"));
        NXMenuBar::Instance().FileSaveDietAs()->trigger();
        QVERIFY(Bytes(diet).startsWith("Kestrelbay"));
        QCOMPARE(w->DietFile, diet);

        nx::test::SetRows(w->DietList, {});
        w->SetDirtyLaundry(false);
        real.thenSaveAs(QStringLiteral("my \"low salt\" diet.nx2"));
        NXMenuBar::Instance().FileOpenDiet()->trigger();
        QCOMPARE(RowsOf(w->DietList, 5), Diet);
        QCOMPARE(w->DietFile, diet);

        w->TabPanel1->setCurrentIndex(1);
        real.thenSaveAs(QStringLiteral("week 1 \"draft\".csv"));
        QTest::mouseClick(w->ExportTable, Qt::LeftButton);
        w->TabPanel1->setCurrentIndex(0);
        QCOMPARE(real.takeSeen(), (QStringList{folder, folder, folder}));
        QVERIFY(Bytes(folder + QStringLiteral("/week 1 \"draft\".csv")).startsWith("\"Amount\""));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*low*"), QStringLiteral("*draft*")}),
                 (QStringList{"my \"low salt\" diet.nx2", "week 1 \"draft\".csv"}));
        QVERIFY(QFile::remove(diet) &&
                QFile::remove(folder + QStringLiteral("/week 1 \"draft\".csv")));
    }

    // While a save waits for another program's lock, the window shows a wait cursor and is
    // painted, but takes no input: Ctrl+N, a click on "Delete", a digit typed into the amount
    // and the window manager's close meanwhile start nothing (the close would ask about the
    // unsaved diet in a real box).
    void aSaveWaitingForALockIsBusyButPainted() {
        const QString path = dir.filePath(QStringLiteral("waiting.nx2"));
        QVERIFY(WriteBytes(path, Earlier));
        w->DietFile = path;
        w->FileHasGotName = true;
        w->DietFileVersion.reset();
        setDiet(Diet, true);
        w->DietList->SetListIndex(0);
        QVERIFY(w->Delete->isEnabled());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Amount->SetText(QString());
        w->Amount->setFocus();
        QCOMPARE(QApplication::focusWidget(), w->Amount);
        LockHolder other;
        QVERIFY(other.start(path, 400));

        bool saving = true;
        int ticks = 0, paints = 0, otherCursors = 0;
        EventCounter painted(w->DietList->viewport(), QEvent::Paint, [&] { paints += saving; });
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            otherCursors += !cursor || cursor->shape() != Qt::WaitCursor;
            if (++ticks == 1) {
                w->DietList->viewport()->update();
                QTest::keyClick(w->windowHandle(), Qt::Key_N, Qt::ControlModifier);
                QTest::mouseClick(w->Delete, Qt::LeftButton);
                // Through the window, as typed, and straight to the field, past the shortcut
                // check a typed key meets first.
                QTest::keyClick(w->windowHandle(), Qt::Key_7);
                QTest::keyClick(w->Amount, Qt::Key_8);
                // As the window manager asks: through the platform's window, not the widget.
                w->windowHandle()->close();
            }
        });
        tick.start(50);
        w->SaveDiet();
        saving = false;
        tick.stop();

        QVERIFY(ticks > 0);
        QCOMPARE(otherCursors, 0);
        QVERIFY(paints > 0);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(RowsOf(w->DietList, 5), Diet);
        QCOMPARE(w->Amount->text(), QString());
        QVERIFY(w->isVisible());
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(other.seenBeforeLettingGo(), Earlier);
        QVERIFY(Bytes(path).startsWith("Kestrelbay"));
        QVERIFY(QFile::remove(path));
    }

    // Ctrl+S while another program writes the file: after the wait, the real message box says
    // so, OK closes it, and the diet stays unsaved.
    void aSaveOfAFileInUseSaysSo() {
        const QString path = dir.filePath(QStringLiteral("inuse.nx2"));
        QVERIFY(WriteBytes(path, Earlier));
        w->DietFile = path;
        w->FileHasGotName = true;
        setDiet(Diet, true);
        LockHolder other;
        QVERIFY(other.start(path, 0));
        nx::LockWait = std::chrono::milliseconds(200);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(NXMenuBar::Instance().FileSaveDiet()->isEnabled());
        real.thenPress(QMessageBox::Ok);
        QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        nx::LockWait = nx::DefaultLockWait;
        const QStringList seen = real.takeSeen();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].endsWith(QLatin1Char('\n') + QLatin1String(nx::FileInUseReason)),
                 qPrintable(seen[0]));
        QCOMPARE(Bytes(path), Earlier);
        QVERIFY(w->DirtyLaundry());
        QVERIFY(QFile::remove(path));
    }
};

QTEST_MAIN(TestRealDialogs)
#include "tst_realdialogs.moc"
