#include "data/backup.h"

#include "data/schema.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace backup {

namespace {

const QString stampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Velmora-YYYYMMDD-HHMMSS[-reason][-N].sqlite: N = 2, 3 ... when two copies
// fall in one second.
const QRegularExpression &namePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^Velmora-(\\d{8}-\\d{6})(?:-([a-z]+))?(?:-(\\d+))?\\.sqlite$"));
    return re;
}

// The word of each reason in a copy's name.
struct ReasonName {
    Reason reason;
    const char *word;
    const char *text;
};
const ReasonName reasonNames[] = {
    {Reason::YearEnd, "yilsonu", "Yıl sonu sınıf geçirmeden önce"},
    {Reason::FreePromotion, "serbest", "Serbest sınıf geçirmeden önce"},
    {Reason::Restore, "geriyukleme", "Yedekten geri yüklemeden önce"},
    {Reason::Import, "aktarim", "Paradox verilerini aktarmadan önce"},
    {Reason::SchemaUpgrade, "surum", "Yeni sürüme geçmeden önce"},
    {Reason::ClassList, "liste", "Sınıf listesi almadan önce"},
};

QString wordOf(Reason reason)
{
    for (const ReasonName &r : reasonNames) {
        if (r.reason == reason)
            return QString::fromLatin1(r.word);
    }
    return QString();
}

Reason reasonOf(const QString &word)
{
    for (const ReasonName &r : reasonNames) {
        if (word == QLatin1String(r.word))
            return r.reason;
    }
    return Reason::Unknown;
}

int sequenceOf(const QRegularExpressionMatch &m)
{
    return m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
}

[[noreturn]] void failCopy(const QString &target, const QString &reason)
{
    throw EngineError(QStringLiteral("Veri dosyasının yedeği alınamadı: %1\n%2\nİşlem "
                                     "başlatılmadı; hiçbir kayıt değişmedi.")
                          .arg(QDir::toNativeSeparators(target), reason));
}

// A copy is written under its name with this ending and gets its own name
// only once it is complete: a copy cut short by a kill is never listed.
const QString partSuffix = QStringLiteral(".part");

QString freeName(const QDir &dir, Reason reason)
{
    const QString stamp = QDateTime::currentDateTime().toString(stampFormat);
    // Copies of one second are told apart by their number, whatever their
    // reason. A new copy comes after every copy of its second, even one
    // removed since, so it always sorts as the newest.
    int last = 0;
    for (QString name : dir.entryList(QDir::Files)) {
        if (name.endsWith(partSuffix))
            name.chop(partSuffix.size());
        const QRegularExpressionMatch m = namePattern().match(name);
        if (m.hasMatch() && m.captured(1) == stamp)
            last = std::max(last, sequenceOf(m));
    }
    QString name = QStringLiteral("Velmora-") + stamp;
    const QString word = wordOf(reason);
    if (!word.isEmpty())
        name += QLatin1Char('-') + word;
    if (last > 0)
        name += QStringLiteral("-%1").arg(last + 1);
    return dir.filePath(name + QStringLiteral(".sqlite"));
}

// Keeps the year-end copies of the last year and the newest ten readable
// copies of the rest. A copy that cannot be read is removed only once ten
// newer readable copies stand beside it: it never pushes a good one out.
void removeOldCopies(const QString &dataFolder, const QString &justTaken)
{
    const QDateTime yearAgo = QDateTime::currentDateTime().addYears(-yearEndKeptYears);
    int readable = 0;
    for (const Entry &copy : list(dataFolder)) {
        if (copy.reason == Reason::YearEnd && copy.taken >= yearAgo)
            continue;
        // The copy just taken is the one the caller names to the user.
        if (copy.path == justTaken) {
            ++readable;
            continue;
        }
        if (readable >= keptCopies)
            QFile::remove(copy.path);
        else if (students(copy.path) >= 0)
            ++readable;
    }
}

} // namespace

QString whereToRestore()
{
    return QStringLiteral("Geri yüklemek için: ana sayfada farenin sağ tuşuyla açılan menüden "
                          "YEDEKTEN GERİ YÜKLE.");
}

QString damagedFileAdvice()
{
    return QStringLiteral("Bir yedeği geri yükleyin: ana sayfada farenin sağ tuşuyla açılan "
                          "menüden YEDEKTEN GERİ YÜKLE; program açılmıyorsa komut satırından "
                          "velmora --restore YEDEK_DOSYASI (yedekler veri klasörünün Yedekler "
                          "klasöründedir).");
}

QString reasonText(Reason reason)
{
    for (const ReasonName &r : reasonNames) {
        if (r.reason == reason)
            return QString::fromUtf8(r.text);
    }
    return QStringLiteral("Belirtilmemiş");
}

QString folder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Yedekler"));
}

QString make(Database &db, const QString &dataFolder, Reason why)
{
    const QString dirPath = folder(dataFolder);
    QDir dir(dirPath);
    if (QFileInfo::exists(dirPath) && !QFileInfo(dirPath).isDir())
        failCopy(dirPath,
                 QStringLiteral("Yedek klasörünün yerinde aynı adlı bir dosya var. Yedekler "
                                "bu adla bir klasöre yazılır: dosyayı başka bir yere "
                                "taşıyın ya da adını değiştirin."));
    if (!dir.exists()) {
        if (!QDir().mkpath(dirPath))
            failCopy(dirPath, QStringLiteral("Yedek klasörü oluşturulamadı. Veri klasörünün yazma "
                                             "iznini denetleyin."));
        QFile::setPermissions(dirPath, privatefile::folderRights);
    }
    const QString target = freeName(dir, why);
    const QString part = target + partSuffix;

    // The copy is created empty and owner-only first, so the engine never makes
    // it readable by others, not even for a moment.
    {
        QFile file(part);
        if (!privatefile::create(file))
            failCopy(target, file.errorString());
    }

    sqlite3 *out = nullptr;
    int rc = sqlite3_open_v2(part.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE, nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        sqlite3_backup *copy = sqlite3_backup_init(out, "main", db.sqliteHandle(), "main");
        if (copy) {
            rc = sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(out);
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            reason = sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(out)));
    } else {
        reason = sqliteErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (sqlite3_close(out) != SQLITE_OK && reason.isEmpty())
        reason = QStringLiteral("Yedek dosyası kapatılamadı.");
    if (reason.isEmpty() && !QFile::rename(part, target))
        reason = QStringLiteral("Tamamlanan kopyaya adı verilemedi.");
    if (!reason.isEmpty()) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        failCopy(target, reason);
    }
    privatefile::syncFolder(dirPath);
    removeOldCopies(dataFolder, target);
    return target;
}

void removeLeftovers(const QString &dataFolder)
{
    const QDir dir(folder(dataFolder));
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("Velmora-")))
            continue;
        // A copy being written, or its journal.
        if (name.endsWith(partSuffix) || name.endsWith(partSuffix + QStringLiteral("-journal"))) {
            QFile::remove(dir.filePath(name));
            continue;
        }
        // A copy is closed without a journal; one beside it means the copy
        // was cut short (copies were once written under their own name).
        if (namePattern().match(name).hasMatch() &&
            names.contains(name + QStringLiteral("-journal"))) {
            QFile::remove(dir.filePath(name));
            QFile::remove(dir.filePath(name + QStringLiteral("-journal")));
        }
    }
}

QList<Entry> list(const QString &dataFolder)
{
    QList<Entry> out;
    const QDir dir(folder(dataFolder));
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = namePattern().match(name);
        if (!m.hasMatch())
            continue;
        const QDateTime taken = QDateTime::fromString(m.captured(1), stampFormat);
        if (!taken.isValid())
            continue;
        out << Entry{dir.filePath(name), taken, reasonOf(m.captured(2))};
    }
    // Newest first; copies of the same second by their running number.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        auto n = [](const QString &path) {
            return sequenceOf(namePattern().match(QFileInfo(path).fileName()));
        };
        return n(a.path) > n(b.path);
    });
    return out;
}

int students(const QString &copyPath)
{
    const schema::FileIdentity identity = schema::inspect(copyPath);
    if (identity.kind != schema::FileIdentity::Current &&
        identity.kind != schema::FileIdentity::Older)
        return -1;
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM \"%1\"").arg(schema::students).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

} // namespace backup
