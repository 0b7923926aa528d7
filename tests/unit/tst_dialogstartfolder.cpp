// Where the file dialogs start: the diet's own folder, else the documents folder, else home.
#include "platform/window/Modal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestDialogStartFolder : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    QString at(const QString& relative) const {
        return relative.isEmpty() ? QString() : home.filePath(relative);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("diets")));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    }

    void startFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("documentsThere");
        QTest::addColumn<QString>("start");
        QTest::newRow("the diet's folder") << "diets" << true << "diets";
        QTest::newRow("no diet file yet") << "" << true << "Documents";
        QTest::newRow("diet's folder gone") << "gone" << true << "Documents";
        QTest::newRow("no documents folder") << "" << false << "";
    }

    void startFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, documentsThere);
        QFETCH(QString, start);
        QDir dir(home.path());
        QVERIFY(documentsThere ? dir.mkpath(QStringLiteral("Documents"))
                               : dir.rmdir(QStringLiteral("Documents")));
        QCOMPARE(QDir(nx::DialogStartFolder(at(folder))).absolutePath(),
                 QDir(start.isEmpty() ? home.path() : at(start)).absolutePath());
    }
};

QTEST_MAIN(TestDialogStartFolder)
#include "tst_dialogstartfolder.moc"
