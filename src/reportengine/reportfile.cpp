/*
 * Turns a page list into the bytes of a saved report file and back, and saves and loads such
 * files. serialize writes, in order, the mark, the format version, a zero option word, the title,
 * the paper size, the fonts, the strings from index 1 on, the images as PNG and each page's
 * primitives, then appends a SHA-256 digest of all of that. parse reads the same order through
 * Reader, whose every read first checks the bytes left. Damage found in the body is thrown as
 * Damaged and turned into one EngineError by refuse; a foreign mark or a newer version gets its
 * own message.
 */
#include "reportengine/reportfile.h"

#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "reportengine/pagelist.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>

namespace report::reportfile {

namespace {

// The digest is compared over exactly digestSize trailing bytes, so changing the hash kind also
// means changing digestSize to its output length.
constexpr auto digestKind = QCryptographicHash::Sha256;
constexpr int digestSize = 32;

// Limits no real report comes near; a file claiming more is damaged.
constexpr quint32 maxPages = 100000;
constexpr quint32 maxItemsPerPage = 100000;
constexpr quint32 maxFonts = 4096;
constexpr quint32 maxImages = 4096;
constexpr quint32 maxTextBytes = 1024 * 1024;
constexpr quint32 maxImageBytes = 32 * 1024 * 1024;
// Checked against the width and height a PNG header claims, before any pixels are decoded, so a
// small file cannot ask for a huge image.
constexpr int maxImageSide = 4096;
constexpr quint32 maxStrings = 4 * 1024 * 1024;
// Reader::coordinate rejects any value whose magnitude exceeds this, and any infinity or NaN.
constexpr float maxCoordinate = 10000.0f; // millimetres
// Bytes of one primitive in the file.
constexpr int itemBytes = 4 * 4 + 4 + 2 + 1 + 1;

// The writer and Reader must use the same stream version, byte order (big-endian) and float
// precision (single), or the fields would be read with other sizes.
QDataStream::Version streamVersion = QDataStream::Qt_6_0;

// Thrown only inside parse, where the catch turns its reason into the EngineError that refuse
// builds.
class Damaged : public std::exception {
public:
    explicit Damaged(QString why) : reason(std::move(why)) {}
    QString reason;
};

// The length prefix counts UTF-8 bytes, not characters: "ğ" is written as a prefix of 2 and two
// bytes.
void writeText(QDataStream &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out << quint32(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

// Reads from the bytes of the file; every read is checked against what is left.
class Reader {
public:
    // Holds a reference to bytes, so the array must outlive the Reader; parse keeps it for the
    // whole call.
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes)
    {
        m_buffer.setData(m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_in.setDevice(&m_buffer);
        m_in.setVersion(streamVersion);
        m_in.setByteOrder(QDataStream::BigEndian);
        m_in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    }

    qint64 left() const { return m_buffer.size() - m_buffer.pos(); }
    qint64 position() const { return m_buffer.pos(); }

    // A negative size is refused as well as one past the end, so no later read can run off the
    // buffer.
    void need(qint64 bytes)
    {
        if (bytes < 0 || bytes > left())
            throw Damaged(QStringLiteral("Dosya beklenenden kısa"));
    }

    // sizeof(T) matches what the stream reads for the fixed-size integers and, in single
    // precision, for float, so need() covers the whole read.
    template <typename T> T get()
    {
        need(sizeof(T));
        T v{};
        m_in >> v;
        return v;
    }

    float coordinate()
    {
        const float v = get<float>();
        if (!std::isfinite(v) || std::fabs(v) > maxCoordinate)
            throw Damaged(QStringLiteral("Geçersiz bir ölçü var"));
        return v;
    }

    // A count of things at least `each` bytes long, never more than `limit`.
    quint32 count(qint64 each, quint32 limit, const QString &what)
    {
        // Checked before anything is reserved: 1000 primitives of 24 bytes need 24000 bytes left,
        // so a damaged count cannot make reserve allocate more than the file could hold.
        const auto n = get<quint32>();
        if (n > limit || qint64(n) * each > left())
            throw Damaged(QStringLiteral("%1 sayısı (%2) geçersiz").arg(what).arg(n));
        return n;
    }

    // Copies the slice straight from the array and moves the buffer past it, so the stream's next
    // read continues after the raw bytes.
    QByteArray raw(quint32 size)
    {
        need(size);
        QByteArray out = m_bytes.mid(m_buffer.pos(), size);
        m_buffer.seek(m_buffer.pos() + size);
        return out;
    }

    QString text()
    {
        const auto size = get<quint32>();
        if (size > maxTextBytes)
            throw Damaged(QStringLiteral("Bir metin çok uzun"));
        const QByteArray utf8 = raw(size);
        QString s = QString::fromUtf8(utf8);
        // Invalid UTF-8 decodes with replacement characters, so re-encoding differs from the bytes
        // read and the text is refused.
        if (s.toUtf8() != utf8)
            throw Damaged(QStringLiteral("Bir metin bozuk"));
        return s;
    }

private:
    const QByteArray &m_bytes;
    QBuffer m_buffer;
    QDataStream m_in;
};

// Empty for an empty path, so messages from deserialize carry no file line.
QString fileText(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::toNativeSeparators(path) + QLatin1Char('\n');
}

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw EngineError(QStringLiteral("Rapor dosyası açılamadı: %1%2.\nDosya bozuk ya da eksik "
                                     "kaydedilmiş; raporu yeniden hazırlayıp kaydedin.")
                          .arg(fileText(path), why));
}

// Checks run in file order and the list is handed out only once the digest matches, so a caller
// never receives a partly read list.
std::unique_ptr<PageList> parse(const QByteArray &bytes, const QString &path)
{
    Reader in(bytes);
    // The size test comes first, so get is never reached on fewer than four bytes.
    if (bytes.size() < 4 || in.get<quint32>() != magic)
        throw EngineError(QStringLiteral("%1Bu dosya bir Velmora rapor dosyası (.QRP) değil.")
                              .arg(fileText(path)));
    // Damaged thrown here would escape the catch below; checking for the two version bytes first
    // keeps the version read from throwing outside the try.
    if (bytes.size() < 6)
        refuse(path, QStringLiteral("Dosya beklenenden kısa"));
    const auto version = in.get<quint16>();
    // A newer version is reported before version 0, so the message asks for an update rather than
    // calling the file damaged.
    if (version > formatVersion)
        throw EngineError(QStringLiteral("%1Bu rapor dosyası programın daha yeni bir sürümüyle "
                                         "kaydedilmiş (biçim %2; bu sürüm en çok %3 biçimini "
                                         "okuyabilir). Programı güncelleyin.")
                              .arg(fileText(path))
                              .arg(version)
                              .arg(formatVersion));
    if (version == 0)
        refuse(path, QStringLiteral("Biçim sürümü geçersiz"));

    auto list = std::make_unique<PageList>();
    try {
        // The option word is always written as 0; any other value means an unknown option and is
        // refused.
        if (in.get<quint16>() != 0)
            throw Damaged(QStringLiteral("Bilinmeyen bir seçenek var"));
        list->title = in.text();
        const float width = in.coordinate();
        const float height = in.coordinate();
        // Paper from 10 to 2000 mm on each side; A4 at 210 by 297 passes.
        if (!(width >= 10 && width <= 2000 && height >= 10 && height <= 2000))
            throw Damaged(QStringLiteral("Kâğıt boyutu geçersiz"));
        list->paperSize = QSizeF(width, height);

        // Each font takes at least 9 bytes: a 4-byte length for an empty family name, a 4-byte
        // size and a style byte.
        const quint32 fonts = in.count(4 + 4 + 1, maxFonts, QStringLiteral("Yazı tipi"));
        list->fonts.reserve(fonts);
        for (quint32 i = 0; i < fonts; ++i) {
            FontSpec f;
            f.family = in.text();
            f.pointSize = in.get<float>();
            const auto style = in.get<quint8>();
            // Only style bits 1, 2 and 4 may be set: 5 is bold and underlined, while 8 is refused.
            if (f.family.isEmpty() || !(f.pointSize >= 1 && f.pointSize <= 500) || (style & ~7))
                throw Damaged(QStringLiteral("Bir yazı tipi geçersiz"));
            f.bold = style & 1;
            f.italic = style & 2;
            f.underline = style & 4;
            list->fonts.push_back(f);
        }

        // String 0, the empty text, is not stored.
        const quint32 strings = in.count(4, maxStrings, QStringLiteral("Metin"));
        for (quint32 i = 0; i < strings; ++i)
            list->strings.push_back(in.text());

        // Each image takes at least its 4-byte size prefix.
        const quint32 images = in.count(4, maxImages, QStringLiteral("Resim"));
        for (quint32 i = 0; i < images; ++i) {
            const auto size = in.get<quint32>();
            if (size > maxImageBytes)
                throw Damaged(QStringLiteral("Bir resim çok büyük"));
            QByteArray png = in.raw(size);
            QBuffer buffer(&png);
            buffer.open(QIODevice::ReadOnly);
            // The reader takes the size from the PNG header alone, so the side limits are checked
            // before read() decodes anything.
            QImageReader reader(&buffer, "png");
            const QSize side = reader.size();
            if (!side.isValid() || side.width() > maxImageSide || side.height() > maxImageSide)
                throw Damaged(QStringLiteral("Bir resim bozuk"));
            QImage image = reader.read();
            if (image.isNull())
                throw Damaged(QStringLiteral("Bir resim bozuk"));
            list->images.push_back(image);
        }

        const quint32 pages = in.count(4, maxPages, QStringLiteral("Sayfa"));
        list->pages.reserve(pages);
        for (quint32 p = 0; p < pages; ++p) {
            Page &page = list->pages.emplace_back();
            // Each primitive is 24 bytes: four 4-byte coordinates, a 4-byte reference, a 2-byte
            // font, a kind byte and a flags byte.
            const quint32 items =
                in.count(itemBytes, maxItemsPerPage, QStringLiteral("Çizim öğesi"));
            page.items.reserve(items);
            for (quint32 k = 0; k < items; ++k) {
                Primitive pr;
                pr.x = in.coordinate();
                pr.y = in.coordinate();
                pr.w = in.coordinate();
                pr.h = in.coordinate();
                pr.ref = in.get<quint32>();
                pr.font = in.get<quint16>();
                const auto kind = in.get<quint8>();
                pr.flags = in.get<quint8>();
                // Kinds outside the range Text to Picture, or flags outside primflag::known, are
                // refused.
                if (kind < quint8(PrimitiveKind::Text) || kind > quint8(PrimitiveKind::Picture) ||
                    (pr.flags & ~primflag::known))
                    throw Damaged(QStringLiteral("Bilinmeyen bir çizim öğesi var"));
                pr.kind = PrimitiveKind(kind);
                const bool textual =
                    pr.kind == PrimitiveKind::Text || pr.kind == PrimitiveKind::RotatedText;
                // String and font references are checked against what has already been read, so a
                // later draw cannot index past them.
                if (textual && (pr.ref >= list->strings.size() || pr.font >= list->fonts.size()))
                    throw Damaged(QStringLiteral("Bir metin ya da yazı tipi başvurusu geçersiz"));
                if (pr.kind == PrimitiveKind::Picture && pr.ref >= list->images.size())
                    throw Damaged(QStringLiteral("Bir resim başvurusu geçersiz"));
                // Shapes that use neither a string, a font nor an image must carry zero in both
                // fields.
                if (!textual && pr.kind != PrimitiveKind::Picture && (pr.ref || pr.font))
                    throw Damaged(QStringLiteral("Bir çizim öğesi bozuk"));
                page.items.push_back(pr);
            }
        }

        // The body ends here; exactly digestSize bytes must follow it, and the digest covers every
        // byte before it.
        const qint64 body = in.position();
        if (in.left() != digestSize)
            throw Damaged(in.left() < digestSize ? QStringLiteral("Dosya beklenenden kısa")
                                                 : QStringLiteral("Dosyanın sonunda fazladan "
                                                                  "bilgi var"));
        const QByteArray digest =
            QCryptographicHash::hash(QByteArrayView(bytes.constData(), body), digestKind);
        if (digest != bytes.mid(body))
            throw Damaged(QStringLiteral("Dosyanın içeriği değişmiş"));
    } catch (const Damaged &d) {
        // Every Damaged reason becomes the same EngineError, naming the file when parse was given
        // a path.
        refuse(path, d.reason);
    }
    // Reached only after every check and the digest have passed.
    list->finishBuilding();
    return list;
}

} // namespace

// Writes the fields in the order parse reads them, then appends the digest of everything written.
QByteArray serialize(const PageList &list)
{
    QByteArray bytes;
    {
        // The stream and buffer live in their own block, so they are done with the bytes before
        // the digest is computed over them.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(streamVersion);
        out.setByteOrder(QDataStream::BigEndian);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << magic << formatVersion << quint16(0);
        writeText(out, list.title);
        out << float(list.paperSize.width()) << float(list.paperSize.height());
        out << quint32(list.fonts.size());
        for (const FontSpec &f : list.fonts) {
            writeText(out, f.family);
            out << float(f.pointSize)
                << quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
        }
        // String 0 is skipped: a list of 5 strings writes a count of 4 and strings 1 to 4.
        out << quint32(list.strings.empty() ? 0 : list.strings.size() - 1);
        for (size_t i = 1; i < list.strings.size(); ++i)
            writeText(out, list.strings[i]);
        out << quint32(list.images.size());
        for (const QImage &image : list.images) {
            QByteArray png;
            QBuffer pngBuffer(&png);
            pngBuffer.open(QIODevice::WriteOnly);
            image.save(&pngBuffer, "PNG");
            out << quint32(png.size());
            out.writeRawData(png.constData(), int(png.size()));
        }
        out << quint32(list.pages.size());
        for (const Page &page : list.pages) {
            out << quint32(page.items.size());
            for (const Primitive &pr : page.items)
                out << pr.x << pr.y << pr.w << pr.h << pr.ref << pr.font << quint8(pr.kind)
                    << pr.flags;
        }
    }
    bytes += QCryptographicHash::hash(bytes, digestKind);
    return bytes;
}

// An empty path gives messages without a file line.
std::unique_ptr<PageList> deserialize(const QByteArray &bytes)
{
    return parse(bytes, QString());
}

void save(const PageList &list, const QString &path)
{
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves any
    // earlier file as it was.
    QSaveFile file(path);
    if (!privatefile::open(file))
        throw EngineError(QStringLiteral("Rapor dosyası kaydedilemedi: %1\n%2\nBaşka bir klasör ya "
                                         "da dosya adı seçin.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = serialize(list);
    // A short write is treated as a failure before commit, so an incomplete file never takes the
    // place of the old one.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EngineError(QStringLiteral("Rapor dosyası kaydedilemedi: %1\n%2\nDiskte yer olduğunu "
                                         "denetleyin.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
}

std::unique_ptr<PageList> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Rapor dosyası açılamadı: %1\n%2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    if (file.size() > maxFileSize)
        refuse(path, QStringLiteral("Dosya bir rapor için fazla büyük"));
    const QByteArray bytes = file.readAll();
    // A read error gets its own message rather than being parsed as a short file.
    if (file.error() != QFileDevice::NoError)
        throw EngineError(QStringLiteral("Rapor dosyası okunamadı: %1\n%2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(bytes, path);
}

} // namespace report::reportfile
