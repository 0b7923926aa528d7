// The names of the backups of files written in place: each file's backups are told apart from
// every other file's by their beginning, or by the path they were saved under when the file's
// numbers have changed since, and keep the end of the file's name.
#include "platform/files/Backups.h"

#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(nx::BackupTie)

namespace {

const QByteArray Diet = "/home/ann/diets/week 1.nx2";

} // namespace

class TestBackupNames : public QObject {
    Q_OBJECT

  private slots:
    void aFilesBackupsBeginWithItsDeviceAndInode_data() {
        QTest::addColumn<dev_t>("device");
        QTest::addColumn<ino_t>("inode");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("small") << dev_t(0xfe00) << ino_t(12) << QByteArray("fe00-12-");
        QTest::newRow("largest") << dev_t(~dev_t(0)) << ino_t(~ino_t(0))
                                 << QByteArray("ffffffffffffffff-18446744073709551615-");
    }

    void aFilesBackupsBeginWithItsDeviceAndInode() {
        QFETCH(dev_t, device);
        QFETCH(ino_t, inode);
        QFETCH(QByteArray, prefix);
        QCOMPARE(nx::BackupPrefix(device, inode), prefix);
        QVERIFY(nx::BackupName(prefix, nx::BackupPathKey(Diet), "Ab12Cd", "diet.nx2")
                    .startsWith(prefix));
    }

    // The inode 12 must not claim the backups of 123, nor the device 1 those of 11.
    void noFilesPrefixBeginsAnothersName() {
        const QByteArray other =
            nx::BackupName(nx::BackupPrefix(0xfe00, 123), nx::BackupPathKey(Diet), "Ab12Cd", "a");
        QVERIFY(!other.startsWith(nx::BackupPrefix(0xfe00, 12)));
        QVERIFY(!nx::BackupPrefix(0x11, 5).startsWith(nx::BackupPrefix(0x1, 5)));
    }

    void theNameKeepsTheEndOfTheFilesName_data() {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("short") << QByteArray("Lunch.nx2") << QByteArray("Ab12Cd Lunch.nx2");
        QTest::newRow("longest") << QByteArray(251, 'n') + ".nx2"
                                 << QByteArray("Ab12Cd ") + QByteArray(60, 'n') + ".nx2";
    }

    void theNameKeepsTheEndOfTheFilesName() {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, end);
        const QByteArray name =
            nx::BackupName(nx::BackupPrefix(1, 2), nx::BackupPathKey(Diet), "Ab12Cd", fileName);
        QVERIFY2(name.endsWith('-' + end), name);
        QVERIFY(name.size() <= 255);
    }

    // A path's key is the same for the same bytes only, whatever the path's length, and can't
    // be taken for another part of the name.
    void aPathsKeyTellsPathsApart() {
        const QList<QByteArray> paths{Diet, "/home/ann/diets/week 1.nx", "/home/ann/diets/week 1",
                                      QByteArray(4095, '/'), QByteArray("/media/\xff\xfe.nx2")};
        QSet<QByteArray> keys;
        for (const QByteArray& path : paths) {
            const QByteArray key = nx::BackupPathKey(path);
            QCOMPARE(nx::BackupPathKey(QByteArray(path)), key);
            QVERIFY2(!key.isEmpty() && !key.contains('-') && !key.contains(' ') && key.size() <= 16,
                     key);
            keys << key;
        }
        QCOMPARE(keys.size(), paths.size());
    }

    // What ties a backup to a file: the file's device and inode, else the path it was saved
    // under, which a share mounted again or files numbered anew keep; neither, another file's.
    void aBackupIsTiedByIdentityOrPath_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<nx::BackupTie>("tie");
        const QByteArray key = nx::BackupPathKey(Diet);
        const QByteArray otherKey = nx::BackupPathKey("/home/ann/diets/week 2.nx2");
        QTest::newRow("same numbers, same path")
            << nx::BackupName("1f-3-", key, "Ab12Cd", "week 1.nx2") << nx::BackupTie::Identity;
        QTest::newRow("same numbers, another path (another link)")
            << nx::BackupName("1f-3-", otherKey, "Ab12Cd", "week 2.nx2") << nx::BackupTie::Identity;
        QTest::newRow("another device, same path (mounted again)")
            << nx::BackupName("21-3-", key, "Ab12Cd", "week 1.nx2") << nx::BackupTie::Path;
        QTest::newRow("another inode, same path (numbered anew)")
            << nx::BackupName("1f-9-", key, "Ab12Cd", "week 1.nx2") << nx::BackupTie::Path;
        QTest::newRow("another file")
            << nx::BackupName("1f-9-", otherKey, "Ab12Cd", "week 2.nx2") << nx::BackupTie::None;
        QTest::newRow("the key as the unique part")
            << QByteArray("1f-9-Ab12Cd-" + key + " week 1.nx2") << nx::BackupTie::None;
        QTest::newRow("the key in the file's name")
            << QByteArray("1f-9-Ab12Cd " + key + "-x-y week 1.nx2") << nx::BackupTie::None;
        QTest::newRow("named before paths were kept, same numbers")
            << QByteArray("1f-3-Ab12Cd week 1.nx2") << nx::BackupTie::Identity;
        QTest::newRow("a copy being written")
            << QByteArray(".nutrofex-Ab12Cd34") << nx::BackupTie::None;
    }

    void aBackupIsTiedByIdentityOrPath() {
        QFETCH(QByteArray, backup);
        QFETCH(nx::BackupTie, tie);
        QCOMPARE(nx::TieOf(backup, nx::BackupPrefix(0x1f, 3), nx::BackupPathKey(Diet)), tie);
    }
};

QTEST_GUILESS_MAIN(TestBackupNames)
#include "tst_backupnames.moc"
