/*
 * Checks the start of the program on an empty home, and the Qt dialog translations. AppFixture
 * starts the program on a fresh folder; the database file, the help folder and five tables must
 * then exist, and Veriler must have 130 columns. The second test installs the Turkish translations
 * and checks that standard Qt button texts come out in Turkish.
 */
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "app/startup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void freshFolderGetsDatabaseAndHelp();
    void qtDialogsSpeakTurkish();
};

void TestStartup::freshFolderGetsDatabaseAndHelp()
{
    AppFixture f;
    const QString data = f.home.paths().data();
    QVERIFY(QFileInfo::exists(QDir(data).filePath("Velmora.sqlite")));
    QVERIFY(QFileInfo::exists(QDir(data).filePath("yardim")));
    for (const char *table : {"Veriler", "Okul_Blg", "Siniflar", "ogretmenler", "yilsonu"})
        QVERIFY2(f.db().tableExists(QString::fromLatin1(table)), table);
    QCOMPARE(f.db().columnNames("Veriler").size(), 130);
}

void TestStartup::qtDialogsSpeakTurkish()
{
    installTurkishTranslations(*qApp);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
}

VELMORA_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
