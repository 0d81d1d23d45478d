#include "data/restore.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "dataset/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace restore {

namespace {

const QString otherCopy = QStringLiteral("Bu yedek geri yüklenemez; başka bir yedek seçin.");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw EngineError(QStringLiteral("Yedek geri yüklenemedi: %1\n%2\nVeriler değişmedi.")
                          .arg(native(path), reason));
}

// Copies a file byte for byte into a new owner-only file.
void copyPrivately(const QString &from, const QString &to, const QString &shownPath)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        refuse(shownPath, QStringLiteral("Dosya okunamadı: %1").arg(in.errorString()));
    QFile out(to);
    if (!privatefile::create(out))
        refuse(shownPath, QStringLiteral("Geçici kopya yazılamadı: %1").arg(out.errorString()));
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFile::NoError)
            refuse(shownPath, QStringLiteral("Dosya okunamadı: %1").arg(in.errorString()));
        if (out.write(block) != block.size())
            refuse(shownPath, QStringLiteral("Geçici kopya yazılamadı: %1").arg(out.errorString()));
    }
}

} // namespace

Source::Source(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    if (info.isDir())
        refuse(path, QStringLiteral("Bu bir klasör, yedek dosyası değil. Klasördeki yedek "
                                    "dosyalarından birini gösterin (Velmora-….sqlite)."));
    if (!info.isFile())
        refuse(path, QStringLiteral("Böyle bir dosya yok."));
    // Everything works on a private copy: the chosen file stays exactly as it
    // is, nothing is left beside it (reading a file marked for a journal
    // would make one), and it stays usable even when a new backup pushes it
    // out of the kept ten.
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        refuse(path, QStringLiteral("Geçici klasör oluşturulamadı."));
    QFile::setPermissions(m_dir->path(), privatefile::folderRights);
    const QString copy = m_dir->filePath(Tdatalar::databaseFileName());
    copyPrivately(path, copy, path);
    // A file still in use keeps its latest changes in its journal.
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        copyPrivately(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"), path);

    const schema::FileIdentity identity = schema::inspect(copy);
    switch (identity.kind) {
    case schema::FileIdentity::Current:
    case schema::FileIdentity::Older:
        break;
    case schema::FileIdentity::Empty:
        refuse(path, QStringLiteral("Dosyada Velmora verisi yok."));
    case schema::FileIdentity::Damaged:
        refuse(path, QStringLiteral("Yedek dosyası bozuk ya da bir veri tabanı dosyası değil. ") +
                         otherCopy);
    case schema::FileIdentity::Foreign:
        refuse(path, QStringLiteral("Dosya Velmora'nın veri dosyası değil; başka bir programın "
                                    "veri tabanı olabilir."));
    default:
        refuse(path, QString(identity.reason).replace(native(copy), native(path)));
    }

    QString problem;
    try {
        m_db = std::make_unique<Database>(copy);
        // Every page is read: a damaged copy is found before anything changes.
        Statement check(*m_db, QStringLiteral("PRAGMA quick_check"));
        QStringList findings;
        while (check.step() && findings.size() < 3)
            findings << check.text(0);
        if (findings != QStringList{QStringLiteral("ok")}) {
            problem = QStringLiteral("Yedek dosyası bozuk: %1\n%2")
                          .arg(findings.join(QStringLiteral("; ")), otherCopy);
        } else {
            if (identity.kind == schema::FileIdentity::Older) {
                WriteTransaction transaction(*m_db);
                schema::upgrade(*m_db);
                transaction.commit();
            }
            Statement count(*m_db,
                            QStringLiteral("SELECT count(*) FROM \"%1\"").arg(schema::students));
            count.step();
            m_students = int(count.int64(0));
        }
    } catch (const EngineError &e) {
        // A damaged copy stays damaged however often it is read: the way out
        // is another copy, not the advice given for the data file itself.
        const int primary = e.sqliteCode() & 0xFF;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            problem = QStringLiteral("Yedek dosyası bozuk. ") + otherCopy;
        else // the user knows the file, not the private copy
            problem = QString(e.message()).replace(native(copy), native(path));
    }
    if (!problem.isEmpty()) {
        m_db.reset();
        refuse(path, problem);
    }
}

Source::~Source() = default;

Result apply(Tdatalar &data, Source &source)
{
    Database &db = data.database();
    Result result;
    result.students = source.students();
    result.previousData = backup::make(db, data.dataFolder(), backup::Reason::Restore);

    // Changes still being typed belong to the data that is being replaced.
    const QList<Dataset *> datasets = data.findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
    for (Dataset *ds : datasets)
        ds->cancel();
    db.replaceContent(source.database().sqliteHandle());
    for (Dataset *ds : datasets)
        ds->refresh();
    return result;
}

} // namespace restore
