// The names of the backups of files written in place: each file's backups are told apart from
// every other file's by their beginning, and keep the end of the file's name.
#include "platform/Backups.h"

#include <QTest>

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
        QVERIFY(nx::BackupName(prefix, "Ab12Cd", "diet.nx2").startsWith(prefix));
    }

    // The inode 12 must not claim the backups of 123, nor the device 1 those of 11.
    void noFilesPrefixBeginsAnothersName() {
        const QByteArray other = nx::BackupName(nx::BackupPrefix(0xfe00, 123), "Ab12Cd", "a.nx2");
        QVERIFY(!other.startsWith(nx::BackupPrefix(0xfe00, 12)));
        QVERIFY(!nx::BackupPrefix(0x11, 5).startsWith(nx::BackupPrefix(0x1, 5)));
    }

    void theNameKeepsTheEndOfTheFilesName_data() {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("short") << QByteArray("Lunch.nx2") << QByteArray("1-2-Ab12Cd Lunch.nx2");
        QTest::newRow("longest") << QByteArray(251, 'n') + ".nx2"
                                 << QByteArray("1-2-Ab12Cd ") + QByteArray(60, 'n') + ".nx2";
    }

    void theNameKeepsTheEndOfTheFilesName() {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, name);
        QCOMPARE(nx::BackupName(nx::BackupPrefix(1, 2), "Ab12Cd", fileName), name);
    }
};

QTEST_GUILESS_MAIN(TestBackupNames)
#include "tst_backupnames.moc"
