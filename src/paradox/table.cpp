/*
 * Opens a Paradox table for reading. It first checks the path, refuses a table that has a lock
 * file beside it, and runs the fixed header through readHeader. Only then does it hand the file to
 * pxlib or, in builds without pxlib, to BlockFile, and it cross-checks what that reader reports
 * against the header. The field list comes from the header's codes and lengths, with names from
 * the reader and offsets laid end to end. record() fills one reused buffer per call, and
 * openMemoFile() loads the whole memo file into a MemoFile. Every failure becomes an EngineError
 * that names the file.
 */
#include "paradox/table.h"

#include "dataset/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef VELMORA_WITH_PXLIB
// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#endif

namespace paradox {

#ifdef VELMORA_WITH_PXLIB

// pxlib reports through this instead of printing; the last message is kept
// for the error the caller shows.
void collectError(pxdoc_t *, int level, const char *message, void *data)
{
    // data is the Table passed to PX_new3 in the constructor; warnings are dropped, so only error
    // messages replace m_lastError.
    auto *table = static_cast<Table *>(data);
    if (table && level != PX_Warning)
        table->m_lastError = QString::fromLocal8Bit(message);
}
#endif

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// The exact name is tried first so the folder is listed only when that misses; if several files
// differ only by letter case, the first in entryList order is returned.
QString Table::findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

Table::Table(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(QStringLiteral("Dosya bulunamadı."));
    if (!info.isFile())
        fail(QStringLiteral("Bu bir dosya değil."));

    // The program that owns the table keeps a lock file beside it while it
    // has the table open; reading then could catch a half-written record.
    const QString lockName = info.completeBaseName() + QStringLiteral(".LCK");
    // completeBaseName keeps everything before the last dot, so "VERILER.DB" looks for
    // "VERILER.LCK", matched in any letter case by findFile.
    const QString lock = findFile(info.absolutePath(), lockName);
    if (!lock.isEmpty())
        fail(QStringLiteral("Tablo başka bir program tarafından kilitli (%1 dosyası var). Tabloyu "
                            "kullanan programı kapatıp yeniden deneyin; program kapalıysa bu kilit "
                            "dosyası eski bir çalışmadan kalmıştır, silip yeniden deneyin.")
                 .arg(QFileInfo(lock).fileName()));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Dosya okunamadı: %1. Okuma izninizi denetleyin; başka bir program "
                            "dosyayı kilitlemişse o programı kapatın.")
                 .arg(file.errorString()));
    const qint64 size = file.size();
    // The header size sits little-endian in bytes 2 and 3; bytes 0x00 0x10 give 4096, so 2048 more
    // bytes are read after the first 0x800. A size beyond the file is not followed, and readHeader
    // judges whatever was read.
    QByteArray head = file.read(0x800);
    if (head.size() >= 4) {
        const int headerSize = quint8(head[2]) | (quint8(head[3]) << 8);
        if (headerSize > head.size() && headerSize <= size)
            head += file.read(headerSize - head.size());
    }
    file.close();

    // fail never returns, so each failing case needs no break.
    switch (readHeader(head, size, m_header)) {
    case HeaderCheck::Ok:
        break;
    case HeaderCheck::NotATable:
        fail(QStringLiteral("Bu dosya bir Paradox tablosu değil ya da başlığı bozuk."));
    case HeaderCheck::Truncated:
        fail(QStringLiteral("Dosya eksik: başlığının söylediği %1 bloktan bazıları dosyada yok "
                            "(dosya %2 bayt). Dosyanın tam bir kopyasıyla yeniden deneyin.")
                 .arg(m_header.fileBlocks)
                 .arg(size));
    case HeaderCheck::Encrypted:
        fail(QStringLiteral("Tablo parolayla korunuyor. Eski programda parolayı kaldırıp yeniden "
                            "deneyin."));
    }

#ifdef VELMORA_WITH_PXLIB
    // this is the user data collectError receives; warnings are then turned off so pxlib reports
    // only errors.
    m_doc.reset(PX_new3(collectError, nullptr, nullptr, nullptr, this));
    if (!m_doc)
        fail(QStringLiteral("Paradox okuyucusu başlatılamadı."));
    m_doc->warnings = 0;
    if (PX_open_file(m_doc.get(), QFile::encodeName(path).constData()) < 0)
        fail(QStringLiteral("Dosya Paradox tablosu olarak açılamadı (%1).").arg(m_lastError));

    // pxlib's field list must agree with our own header parse in count, type code and length, or
    // the table is refused rather than read with two different layouts.
    const int count = PX_get_num_fields(m_doc.get());
    if (count != m_header.codes.size())
        fail(QStringLiteral("Alan sayısı başlıkta tutarsız."));
    // Offsets are the running sum of lengths: lengths 10, 4 and 8 give offsets 0, 10 and 14.
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        const pxfield_t *f = PX_get_field(m_doc.get(), i);
        if (!f || quint8(f->px_ftype) != m_header.codes[i] || f->px_flen != m_header.lengths[i])
            fail(QStringLiteral("%1. alanın tanımı okunamadı.").arg(i + 1));
        Field field;
        field.name = QString::fromLatin1(f->px_fname ? f->px_fname : "").trimmed();
        field.code = m_header.codes[i];
        field.length = m_header.lengths[i];
        field.offset = offset;
        offset += field.length;
        m_fields << field;
    }
    m_records = PX_get_num_records(m_doc.get());
    if (m_records < 0 || PX_get_recordsize(m_doc.get()) != m_header.recordSize)
        fail(QStringLiteral("Kayıt bilgileri başlıkta tutarsız."));
#else
    if (!m_blocks.open(path, m_header, head, m_lastError))
        fail(QStringLiteral("Dosya Paradox tablosu olarak açılamadı (%1).").arg(m_lastError));
    int offset = 0;
    for (int i = 0; i < m_header.codes.size(); ++i) {
        Field field;
        field.name = QString::fromLatin1(m_blocks.names()[i]).trimmed();
        field.code = m_header.codes[i];
        field.length = m_header.lengths[i];
        // pxlib gives a BCD field 17 bytes whatever its header says.
        if (field.code == Bcd && field.length != 17)
            fail(QStringLiteral("%1. alanın tanımı okunamadı.").arg(i + 1));
        field.offset = offset;
        offset += field.length;
        m_fields << field;
    }
    m_records = int(m_header.records);
#endif
    // One buffer sized to the header's record size is reused, which is why a pointer from record()
    // lasts only until the next call.
    m_record.resize(m_header.recordSize);
}

Table::~Table() = default;

// Deleter for m_doc; without pxlib nothing is ever allocated, so there is nothing to free.
void Table::Closer::operator()(px_doc *doc) const
{
#ifdef VELMORA_WITH_PXLIB
    PX_delete(doc);
#else
    Q_UNUSED(doc);
#endif
}

QString Table::fileName() const
{
    return QFileInfo(m_path).fileName();
}

// Returns the first field whose name matches.
int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Table::hasBlobFields() const
{
    for (const Field &f : m_fields) {
        if (isBlobCode(f.code))
            return true;
    }
    return false;
}

const char *Table::record(int index)
{
    // The message counts from 1, so index 0 is reported as record 1.
    if (index < 0 || index >= m_records)
        fail(QStringLiteral("%1. kayıt yok.").arg(index + 1));
#ifdef VELMORA_WITH_PXLIB
    int deleted = 0;
    pxdatablockinfo_t block;
    const bool read = PX_get_record2(m_doc.get(), index, m_record.data(), &deleted, &block);
#else
    const bool read = m_blocks.read(index, m_record.data(), m_lastError);
#endif
    if (!read)
        fail(QStringLiteral("%1. kayıt okunamadı; dosya bozuk olabilir (%2).")
                 .arg(index + 1)
                 .arg(m_lastError));
    return m_record.constData();
}

void Table::openMemoFile()
{
    const QFileInfo info(m_path);
    const QString suffix = info.suffix();
    // The memo file's extension follows the table's letter case: .DB -> .MB.
    QString name = info.completeBaseName() + QStringLiteral(".MB");
    // A lowercase first letter of the suffix gives ".mb", so "veri.db" looks for "veri.mb";
    // findFile ignores case anyway, so the choice shows only in the path reported when the file is
    // missing.
    if (!suffix.isEmpty() && suffix[0].isLower())
        name = info.completeBaseName() + QStringLiteral(".mb");
    m_memoPath = findFile(info.absolutePath(), name);
    if (m_memoPath.isEmpty()) {
        // The expected path is kept even on failure, so both the message and memoPath() name the
        // file that was looked for.
        m_memoPath = QDir(info.absolutePath()).filePath(name);
        throw EngineError(QStringLiteral("%1\nNot dosyası bulunamadı. %2 tablosunun not "
                                         "alanları bu dosyada tutulur; tablo ile birlikte "
                                         "kopyalayıp yeniden deneyin.")
                              .arg(native(m_memoPath), info.fileName()));
    }
    QFile file(m_memoPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("%1\nNot dosyası okunamadı: %2.")
                              .arg(native(m_memoPath), file.errorString()));
    // The whole memo file is held in memory; isValid then checks it starts with a memo header
    // block.
    m_memo = MemoFile(file.readAll());
    if (!m_memo.isValid())
        throw EngineError(QStringLiteral("%1\nBu dosya bir Paradox not dosyası değil ya da bozuk.")
                              .arg(native(m_memoPath)));
}

void Table::fail(const QString &reason) const
{
    // The message is the native path, a line break, then the reason.
    throw EngineError(QStringLiteral("%1\n%2").arg(native(m_path), reason));
}

} // namespace paradox
