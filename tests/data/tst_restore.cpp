#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "data/restore.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "dbui/dbgrid.h"
#include "reference/ogretmenler.h"
#include "tools/yedekler.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <sqlite3.h>

namespace {

QString snapshot(Database &db)
{
    QStringList rows;
    for (const char *sql : {"SELECT OB_OKUL_NO || '|' || OB_ADI_SOYADI || '|' || OB_SINIFI FROM "
                            "Veriler ORDER BY OB_OKUL_NO",
                            "SELECT OGRETMEN_ADI || '|' || SINIFI FROM ogretmenler ORDER BY rowid",
                            "SELECT SINIF_ADI FROM Siniflar ORDER BY rowid"}) {
        Statement st(db.sqliteHandle(), sql);
        while (st.step())
            rows << st.text(0);
    }
    return rows.join('\n');
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A school of three students, two classes and their teachers.
void school(Database &db)
{
    insertClass(db, "9-A");
    insertClass(db, "10-A");
    insertTeacher(db, "Ayten KORKMAZ", "9-A");
    insertTeacher(db, "Murat ÖZDEMİR", "10-A");
    insertStudent(db, 1, "Ayşe KAYA", "9-A");
    insertStudent(db, 2, "Çağrı ŞEN", "9-A");
    insertStudent(db, 3, "Ümit ÖZ", "10-A");
}

// Changes every table after the backup was taken.
void changeEverything(Database &db)
{
    db.execScript("DELETE FROM Veriler WHERE OB_OKUL_NO=2;"
                  "UPDATE Veriler SET OB_SINIFI='10-A' WHERE OB_OKUL_NO=1;"
                  "UPDATE ogretmenler SET SINIFI='11-A' WHERE OGRETMEN_ADI='Ayten KORKMAZ';"
                  "INSERT INTO Siniflar (SINIF_ADI) VALUES ('11-A');");
    db.notifyChanged();
}

// Files that must be refused, made without the program where they are not its own.
QString makeRefusedFile(const QString &kind, const QString &dir, Database &live,
                        const QString &dataFolder)
{
    const QString path = QDir(dir).filePath(kind + ".sqlite");
    auto raw = [&](const char *sql) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    if (kind == "foreign") {
        raw("CREATE TABLE kitaplar (ad TEXT, yazar TEXT); INSERT INTO kitaplar VALUES ('a', 'b');");
    } else if (kind == "text") {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("Bu bir veri dosyası değil.\n");
    } else if (kind == "folder") {
        QDir().mkpath(path);
    } else if (kind == "empty") {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    } else if (kind == "newer" || kind == "damaged" || kind == "truncated" ||
               kind == "damaged records") {
        QFile::copy(backup::make(live, dataFolder, backup::Reason::Unknown), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (kind == "newer") {
            raw("PRAGMA user_version=99");
        } else {
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            const qint64 size = f.size();
            if (kind == "truncated") {
                f.resize(size / 2);
            } else if (kind == "damaged records") {
                // The layout reads; the page of the students does not.
                f.close();
                sqlite3 *db = nullptr;
                sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                                nullptr);
                sqlite3_stmt *st = nullptr;
                sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name='Veriler'",
                                   -1, &st, nullptr);
                sqlite3_step(st);
                const int page = sqlite3_column_int(st, 0);
                sqlite3_finalize(st);
                sqlite3_close(db);
                f.open(QIODevice::ReadWrite);
                f.seek(qint64(page - 1) * 4096);
                f.write(QByteArray(4000, char(0x5A)));
            } else {
                // Garbage over the pages that hold the tables.
                f.seek(4096 * 2);
                f.write(QByteArray(int(size - 4096 * 3), char(0x5A)));
            }
        }
        // That copy was only the material: the backup folder stays empty.
        for (const backup::Entry &e : backup::list(dataFolder))
            QFile::remove(e.path);
    }
    return path;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void roundTripShowsInEveryWindow();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void earlierVersionIsBroughtUpToDate();
    void oldestOfTenCanBeRestored();
};

void TestRestore::roundTripShowsInEveryWindow()
{
    AppFixture f;
    school(f.db());
    const QString before = snapshot(f.db());
    const QString copy = backup::make(f.db(), f.data().dataFolder(), backup::Reason::Unknown);
    changeEverything(f.db());
    const QString changed = snapshot(f.db());
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    // A student half edited in a window belongs to the data being replaced.
    f.data().TKayitlar->first();
    f.data().TKayitlar->edit();
    f.data().TKayitlar->setValue("OB_ADI_SOYADI", "Yarım Kalan");

    QStringList menu;
    for (QAction *a : main->PopupMenu1->actions())
        menu << a->text();
    QCOMPARE(menu.mid(0, 2), (QStringList{"SERBEST SQL", "YEDEKTEN GERİ YÜKLE"}));

    QStringList listed;
    onNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<Tfrm_yedekler *>(modal);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("YEDEKTEN GERİ YÜKLE"));
        QCOMPARE(w->ListView1->topLevelItemCount(), 1);
        QTreeWidgetItem *item = w->ListView1->topLevelItem(0);
        listed << item->text(0) << item->text(1) << item->text(2);
        // No: nothing happens and the window stays.
        QTest::mouseClick(w->RzButton1, Qt::LeftButton);
        QCOMPARE(snapshot(f.db()), changed);
        QVERIFY(w->isVisible());
        f.messages.answer(MsgAnswer::Yes);
        QTest::mouseClick(w->RzButton1, Qt::LeftButton);
    });
    main->YEDEKTENGERIYUKLE1->trigger();

    const backup::Entry entry = backup::list(f.data().dataFolder()).last();
    QCOMPARE(entry.path, copy);
    QCOMPARE(listed, (QStringList{entry.taken.toString("dd.MM.yyyy"),
                                  entry.taken.toString("HH:mm:ss"), "3"}));
    const QString when = entry.taken.toString("dd.MM.yyyy HH:mm:ss");
    QCOMPARE(f.messages.boxes[0].caption, QString("ONAY"));
    QVERIFY2(
        f.messages.boxes[0].text.startsWith(when + " tarihli yedek (3 öğrenci) geri yüklenecek."),
        qPrintable(f.messages.boxes[0].text));
    QCOMPARE(f.messages.last().kind, MsgKind::Notice);

    QCOMPARE(snapshot(f.db()), before);
    // The data as it was before the restore was copied first.
    const QList<backup::Entry> copies = backup::list(f.data().dataFolder());
    QCOMPARE(copies.size(), 2);
    QVERIFY(f.messages.last().text.contains(QDir::toNativeSeparators(copies[0].path)));
    {
        Database previous(copies[0].path);
        QCOMPARE(snapshot(previous), changed);
    }

    // Every window reads the restored records.
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Browse);
    QCOMPARE(f.data().TKayitlar->recordCount(), 3);
    QCOMPARE(f.data().TKayitlar->asString("OB_ADI_SOYADI"), QString("Ayşe KAYA"));
    QCOMPARE(f.data().TSiniflar->recordCount(), 2);
    QCOMPARE(main->Sinif_List->itemText(1), QString("9-A"));
    DBGrid *teachers = f.context().frm_ogretmenler->DBGrid1;
    QTRY_COMPARE(teachers->model()->index(0, 1).data().toString(), QString("9-A"));
    // And the program goes on: a save lands in the restored data.
    f.data().TKayitlar->edit();
    f.data().TKayitlar->setValue("OB_ADI_SOYADI", "Ayşe KAYA YILMAZ");
    f.data().TKayitlar->post();
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=1").toString(),
             QString("Ayşe KAYA YILMAZ"));
}

void TestRestore::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another program's") << "foreign"
                                       << "Velmora'nın veri dosyası değil";
    QTest::newRow("not a database") << "text"
                                    << "bir veri tabanı dosyası değil";
    QTest::newRow("empty") << "empty"
                           << "Velmora verisi yok";
    QTest::newRow("later version") << "newer"
                                   << "daha yeni bir sürümüyle";
    // The copy chosen is the damaged one: another copy is the way out.
    QTest::newRow("damaged pages") << "damaged"
                                   << "Yedek dosyası bozuk";
    QTest::newRow("cut short") << "truncated"
                               << "Yedek dosyası bozuk";
    QTest::newRow("damaged records") << "damaged records"
                                     << "Yedek dosyası bozuk";
    QTest::newRow("missing") << "missing"
                             << "Böyle bir dosya yok";
    QTest::newRow("a folder") << "folder"
                              << "Bu bir klasör, yedek dosyası değil";
}

void TestRestore::refusedFilesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    DataFixture f;
    school(f.db());
    QTemporaryDir dir;
    const QString file = makeRefusedFile(kind, dir.path(), f.db(), f.data().dataFolder());
    const QByteArray fileBefore = digest(file);
    const QString before = snapshot(f.db());
    try {
        restore::Source source(file);
        restore::apply(f.data(), source);
        QFAIL("the file must be refused");
    } catch (const EngineError &e) {
        QVERIFY2(
            e.message().startsWith("Yedek geri yüklenemedi: " + QDir::toNativeSeparators(file)),
            qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        // Restoring the copy's own backup is no advice for a copy.
        QVERIFY2(!e.message().contains("yedeğini geri yükleyin"), qPrintable(e.message()));
        QVERIFY(e.message().endsWith("Veriler değişmedi."));
        QVERIFY(!e.message().contains("/tmp/velmora-") || file.startsWith("/tmp/velmora-"));
    }
    QCOMPARE(snapshot(f.db()), before);
    QVERIFY(backup::list(f.data().dataFolder()).isEmpty());
    // The refused file itself is left exactly as it was, nothing beside it.
    QCOMPARE(digest(file), fileBefore);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(),
             kind == "missing" || kind == "folder" ? 0 : 1);
}

void TestRestore::earlierVersionIsBroughtUpToDate()
{
    DataFixture f;
    school(f.db());
    const QString before = snapshot(f.db());
    QTemporaryDir dir;
    // A copy as an earlier build wrote it: no mark, version 0.
    const QString old = QDir(dir.path()).filePath("eski.sqlite");
    QVERIFY(QFile::copy(backup::make(f.db(), f.data().dataFolder(), backup::Reason::Unknown), old));
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(old).constData(), &db);
        sqlite3_exec(db, "PRAGMA application_id=0; PRAGMA user_version=0;", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    QCOMPARE(schema::inspect(old).kind, schema::FileIdentity::Older);
    const QByteArray oldBytes = digest(old);
    changeEverything(f.db());

    restore::Source source(old);
    QCOMPARE(source.students(), 3);
    restore::apply(f.data(), source);
    QCOMPARE(snapshot(f.db()), before);
    QCOMPARE(sqlCount(f.db(), "PRAGMA application_id"), schema::applicationId);
    QCOMPARE(sqlCount(f.db(), "PRAGMA user_version"), schema::schemaVersion);
    QCOMPARE(digest(old), oldBytes);
}

void TestRestore::oldestOfTenCanBeRestored()
{
    DataFixture f;
    school(f.db());
    const QString before = snapshot(f.db());
    const QString folder = backup::folder(f.data().dataFolder());
    // The copy to restore is the oldest of the ten kept.
    const QString oldest = QDir(folder).filePath("Velmora-20200101-080000.sqlite");
    QVERIFY(QFile::rename(backup::make(f.db(), f.data().dataFolder(), backup::Reason::Unknown),
                          oldest));
    changeEverything(f.db());
    for (int day = 2; day <= 10; ++day)
        QVERIFY(QFile::copy(
            oldest, QDir(folder).filePath(
                        QString("Velmora-202001%1-080000.sqlite").arg(day, 2, 10, QChar('0')))));
    QCOMPARE(backup::list(f.data().dataFolder()).size(), 10);
    QCOMPARE(backup::students(oldest), 3);

    restore::Source source(oldest);
    const restore::Result result = restore::apply(f.data(), source);
    // The new copy pushed the chosen one out; the restore still took it whole.
    QVERIFY(!QFile::exists(oldest));
    QCOMPARE(backup::list(f.data().dataFolder()).size(), 10);
    QCOMPARE(result.students, 3);
    QCOMPARE(snapshot(f.db()), before);
}

VELMORA_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
