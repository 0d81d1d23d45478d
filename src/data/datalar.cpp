#include "data/datalar.h"

#include "data/classlist.h"

#include "data/backup.h"
#include "data/classorder.h"
#include "data/privatefolder.h"
#include "data/schema.h"
#include "data/sqlhelp.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <sqlite3.h>

namespace {

FieldDef &byName(FieldList &fields, const char *name)
{
    return fields[indexOfField(fields, QString::fromLatin1(name))];
}

FieldList only(const FieldList &all, const QStringList &names)
{
    FieldList out;
    for (const QString &n : names)
        out << all[indexOfField(all, n)];
    return out;
}

FieldList kayitlarFields()
{
    FieldList fields = schema::studentFields();
    // The four reserved fields are kept in the file but shown nowhere.
    for (const char *reserved : {"YENI_1", "YENI_2", "YENI_3", "YENI_4"})
        fields.erase(fields.begin() + indexOfField(fields, QString::fromLatin1(reserved)));
    byName(fields, "OB_OKUL_NO").displayLabel = QStringLiteral("OKUL NO");
    byName(fields, "OB_ADI_SOYADI").displayLabel = QStringLiteral("ADI SOYADI");
    byName(fields, "OB_SINIFI").displayLabel = QStringLiteral("SINIFI");
    byName(fields, "OB_CINSIYETI").displayLabel = QStringLiteral("CİNSİYETİ");
    // A new student has passed until the teacher ticks that they stay back:
    // the year-end run moves every student not ticked.
    byName(fields, "OB_GECDI_KALDI").defaultValue = false;
    byName(fields, "OB_GECDI_KALDI").boolTexts = QStringLiteral("Kaldı;Geçti");
    for (const char *income : {"AN_AYLIK_GELIR", "BA_AYLIK_GELIR"}) {
        byName(fields, income).displayFormat = QStringLiteral("###,###,### TL");
        byName(fields, income).editFormat = QStringLiteral("###");
    }
    byName(fields, "OS_BOY").displayFormat = QStringLiteral("### CM");
    byName(fields, "OS_BOY").editFormat = QStringLiteral("###");
    byName(fields, "OS_AGIRLIK").displayFormat = QStringLiteral("### KG");
    byName(fields, "OS_AGIRLIK").editFormat = QStringLiteral("###");
    return fields;
}

FieldList sorgulamaFields()
{
    FieldList fields =
        only(schema::studentFields(), {"OB_SINIFI", "OB_OKUL_NO", "OB_ADI_SOYADI", "OB_CINSIYETI",
                                       "OB_GECDI_KALDI", "ONAY", "OG1_SINIF_OGRETMENI"});
    const struct {
        const char *label;
        int width;
    } look[] = {{"Sınıfı", 7},    {"Okul No", 8},      {"Adı Soyadı", 33},
                {"Cinsiyeti", 8}, {"Geçti/Kaldı", 10}, {"", 7},
                {"", 0}};
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].displayLabel = QString::fromUtf8(look[i].label);
        fields[i].displayWidth = look[i].width;
    }
    // The lists of this cursor go class by class in the school's order.
    fields[0].orderFunction = QString::fromLatin1(classOrderFunction);
    fields[4].boolTexts = QStringLiteral("Kaldı;Geçti");
    fields[6].visible = false;
    return fields;
}

FieldList okulFields()
{
    FieldList fields = schema::schoolFields();
    byName(fields, "OKUL_KODU").displayLabel = QStringLiteral("OKUL KODU");
    byName(fields, "ILCE_KODU").displayLabel = QStringLiteral("İLÇE KODU");
    byName(fields, "OKUL_ADI").displayLabel = QStringLiteral("OKUL ADI");
    byName(fields, "MUDUR").displayLabel = QStringLiteral("MÜDÜR");
    byName(fields, "MUDUR_YUDR").displayLabel = QStringLiteral("MÜDÜR YARDIMCISI");
    return fields;
}

FieldList siniflarFields()
{
    FieldList fields = schema::classFields();
    fields[0].displayLabel = QStringLiteral("SINIF ADI");
    fields[0].displayWidth = 11;
    return fields;
}

FieldList ogretmenlerFields()
{
    FieldList fields = only(schema::teacherFields(),
                            {"OGRETMEN_ADI", "ESKI_ADI_SOYADI", "KAYIT_DURUMU", "SINIFI"});
    fields[0].displayLabel = QStringLiteral("ADI SOYADI");
    fields[0].displayWidth = 48;
    fields[2].defaultValue = false;
    fields[3].displayWidth = 9;
    return fields;
}

void prepareFolder(const QString &folder)
{
    prepareDataFolder(folder);
    const QFileInfo info(folder);
    if (!info.isWritable())
        throw EngineError(QStringLiteral("Veri klasörüne yazılamıyor: %1\nKlasör salt okunur. "
                                         "Yazma iznini verin ya da --home ile başka bir klasör "
                                         "gösterin.")
                              .arg(QDir::toNativeSeparators(folder)));
}

// An empty file is a valid empty database; made with owner-only rights before
// the engine opens it, so the journal files it creates beside it get the same.
void createPrivateFile(const QString &path)
{
    QFile file(path);
    if (!privatefile::create(file))
        throw EngineError(QStringLiteral("Veri dosyası oluşturulamadı: %1\n%2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Write access is checked before the engine touches the file: opening a
// write-protected file would leave journal files beside it that keep their
// protection after the file itself is made writable again.
void checkWritable(const QString &file)
{
    if (!QFileInfo(file).isWritable())
        throw EngineError(QStringLiteral("Veri dosyasına yazılamıyor: %1\nDosya salt okunur. "
                                         "Dosyanın yazma iznini verin ya da --home ile başka bir "
                                         "klasör gösterin.")
                              .arg(QDir::toNativeSeparators(file)));
}

// Journal files left write-protected by an earlier start (they take the
// rights the data file had then) are given back to their owner; the engine
// could not open the file through them.
void repairSideFiles(const QString &file)
{
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = file + QLatin1String(suffix);
        const QFileInfo info(side);
        if (!info.exists() || info.isWritable())
            continue;
        if (!QFile::setPermissions(side, privatefile::fileRights))
            throw EngineError(QStringLiteral("Veri dosyasının yanındaki %1 dosyasına yazılamıyor. "
                                             "Dosya başka bir kullanıcıya ait ya da salt okunur; "
                                             "yazma iznini verin.")
                                  .arg(QDir::toNativeSeparators(side)));
    }
}

QString upgradeText(const QString &backupPath, const QStringList &overlong)
{
    QString text = QStringLiteral("Veri dosyası programın bu sürümüne göre yenilendi. Önceki "
                                  "hâlinin yedeği: %1")
                       .arg(QDir::toNativeSeparators(backupPath));
    if (overlong.isEmpty())
        return text;
    text += QStringLiteral("\n\nAşağıdaki kayıtlarda alanına sığmayan metinler var. Değerler "
                           "olduğu gibi korundu; bu alanları değiştirirken metni alanın boyuna "
                           "göre kısaltın:\n");
    constexpr int shown = 10;
    text += overlong.mid(0, shown).join(QLatin1Char('\n'));
    if (overlong.size() > shown)
        text += QStringLiteral("\n... ve %1 değer daha.").arg(overlong.size() - shown);
    return text;
}

void writeHelpFileIfMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QSaveFile file(path);
    if (!privatefile::open(file))
        return; // the help window reports a missing file when it is opened
    file.write(defaultSqlHelpText().toUtf8());
    file.commit();
}

} // namespace

Tdatalar::Tdatalar(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(dataFolder)
{
    setDamagedFileAdvice(backup::damagedFileAdvice());
    prepareFolder(dataFolder);
    backup::removeLeftovers(dataFolder);
    const QString file = QDir(dataFolder).filePath(databaseFileName());
    if (!QFileInfo::exists(file))
        createPrivateFile(file);
    checkWritable(file);
    // Nothing is written before the file is known to be this program's: a
    // foreign, damaged or newer file is refused exactly as it was.
    const schema::FileIdentity identity = schema::inspect(file);
    if (!identity.opens())
        throw EngineError(identity.reason);
    repairSideFiles(file);
    m_db = std::make_unique<Database>(file);
    registerClassOrder(m_db->sqliteHandle());
    // The engine opens a write-protected file for reading only; every save
    // would then fail, so the program does not start on it.
    if (m_db->sqliteHandle() && sqlite3_db_readonly(m_db->sqliteHandle(), "main") == 1)
        throw EngineError(QStringLiteral("Veri dosyasına yazılamıyor: %1\nDosya salt okunur. "
                                         "Dosyanın yazma iznini verin ya da --home ile başka bir "
                                         "klasör gösterin.")
                              .arg(QDir::toNativeSeparators(file)));
    // A file of an earlier version is copied before it is brought up to date;
    // without the copy nothing changes.
    const bool upgrading = identity.kind == schema::FileIdentity::Older;
    const QString backupPath =
        upgrading ? backup::make(*m_db, dataFolder, backup::Reason::SchemaUpgrade) : QString();

    // Setting up or upgrading the tables and opening the datasets is one
    // transaction: a failure leaves the file exactly as it was.
    QStringList overlong;
    try {
        WriteTransaction transaction(*m_db);
        if (upgrading)
            overlong = schema::upgrade(*m_db);
        else
            schema::create(*m_db);
        TOkul_Blg = new Dataset(*m_db, schema::school, okulFields(), QString(), this);
        TSiniflar = new Dataset(*m_db, schema::classes, siniflarFields(), QString(), this);
        TOgretmenler = new Dataset(*m_db, schema::teachers, ogretmenlerFields(), QString(), this);
        TKayitlar = new Dataset(*m_db, schema::students, kayitlarFields(),
                                QStringLiteral("OB_OKUL_NO"), this);
        TSorgulama = new Dataset(*m_db, schema::students, sorgulamaFields(),
                                 QStringLiteral("OB_OKUL_NO"), this);
        TOkul_Blg->setObjectName(QStringLiteral("TOkul_Blg"));
        TSiniflar->setObjectName(QStringLiteral("TSiniflar"));
        TOgretmenler->setObjectName(QStringLiteral("TOgretmenler"));
        TKayitlar->setObjectName(QStringLiteral("TKayitlar"));
        TSorgulama->setObjectName(QStringLiteral("TSorgulama"));
        for (Dataset *ds : {TOkul_Blg, TSiniflar, TOgretmenler, TKayitlar, TSorgulama})
            ds->open();
        transaction.commit();
    } catch (...) {
        // The datasets go before the connection they were made on.
        qDeleteAll(findChildren<Dataset *>(Qt::FindDirectChildrenOnly));
        throw;
    }
    writeHelpFileIfMissing(helpFile());
    if (upgrading) {
        m_upgradeNotice = upgradeText(backupPath, overlong);
        std::fprintf(stderr, "%s\n", m_upgradeNotice.toUtf8().constData());
        for (const QString &line : overlong.mid(10))
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }

    DOkul_Blg = new DataSource(TOkul_Blg, this);
    DSiniflar = new DataSource(TSiniflar, this);
    DOgretmenler = new DataSource(TOgretmenler, this);
    DKayitlar = new DataSource(TKayitlar, this);
    DSorgulama = new DataSource(TSorgulama, this);
    m_classList = new ClassList(*m_db, this);
}

Tdatalar::~Tdatalar()
{
    // The datasets go before the connection they read through.
    for (QObject *child : children())
        delete child;
}

QString Tdatalar::helpFile() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("yardim"));
}
