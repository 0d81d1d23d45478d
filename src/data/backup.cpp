#include "data/backup.h"

#include "data/schema.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace backup {

namespace {

constexpr QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerFile = QFile::ReadOwner | QFile::WriteOwner;

const QString stampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Velmora-YYYYMMDD-HHMMSS.sqlite, with -2, -3 ... when two copies fall in one second.
const QRegularExpression &namePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^Velmora-(\\d{8}-\\d{6})(?:-(\\d+))?\\.sqlite$"));
    return re;
}

[[noreturn]] void failCopy(const QString &target, const QString &reason)
{
    throw EngineError(QStringLiteral("Veri dosyasının yedeği alınamadı: %1\n%2\nİşlem "
                                     "başlatılmadı; hiçbir kayıt değişmedi.")
                          .arg(QDir::toNativeSeparators(target), reason));
}

QString freeName(const QDir &dir)
{
    const QString stamp = QDateTime::currentDateTime().toString(stampFormat);
    QString name = QStringLiteral("Velmora-%1.sqlite").arg(stamp);
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("Velmora-%1-%2.sqlite").arg(stamp).arg(n);
    return dir.filePath(name);
}

void removeOldCopies(const QString &dataFolder)
{
    const QList<Entry> copies = list(dataFolder);
    for (qsizetype i = keptCopies; i < copies.size(); ++i)
        QFile::remove(copies[i].path);
}

} // namespace

QString folder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Yedekler"));
}

QString make(Database &db, const QString &dataFolder)
{
    const QString dirPath = folder(dataFolder);
    QDir dir(dirPath);
    if (!dir.exists()) {
        if (!QDir().mkpath(dirPath))
            failCopy(dirPath, QStringLiteral("Yedek klasörü oluşturulamadı. Veri klasörünün yazma "
                                             "iznini denetleyin."));
        QFile::setPermissions(dirPath, ownerFolder);
    }
    const QString target = freeName(dir);

    // The copy is created empty and owner-only first, so the engine never makes
    // it readable by others, not even for a moment.
    {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerFile))
            failCopy(target, file.errorString());
    }

    sqlite3 *out = nullptr;
    int rc = sqlite3_open_v2(target.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE, nullptr);
    QString reason;
    if (rc == SQLITE_OK) {
        sqlite3_backup *copy = sqlite3_backup_init(out, "main", db.handle(), "main");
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
    if (!reason.isEmpty()) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        failCopy(target, reason);
    }
    removeOldCopies(dataFolder);
    return target;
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
        out << Entry{dir.filePath(name), taken};
    }
    // Newest first; copies of the same second by their running number.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        auto n = [](const QString &path) {
            const QRegularExpressionMatch m = namePattern().match(QFileInfo(path).fileName());
            return m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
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
