/*
 * Reads the first worksheet of an .xlsx workbook, held wholly in memory, into a Sheet. A Zip
 * wrapper feeds minizip from the caller's byte array through the memory callbacks and unpacks each
 * part by name under a size cap. readXlsx follows the package's relationship parts to find the
 * workbook, then reads the 1904 flag and the relationship id of the first sheet. It loads the
 * shared strings and the date flags of the cell styles before it walks the sheet's cells into a
 * SheetBuilder. Damaged, oversized or foreign input is reported through EngineError and the fail
 * helpers.
 */
#include "dataset/engineerror.h"
#include "sheets/builder.h"
#include "sheets/sheet.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <minizip/unzip.h>

namespace sheets {

namespace {

// minizip reads the zip from memory through these: the file stays whole in
// the caller's buffer, so the same code serves files and the fuzzer.
struct Memory {
    // The array is pointed to, not copied, so it must outlive the Zip; the argument of readXlsx
    // does.
    const QByteArray *bytes = nullptr;
    ZPOS64_T position = 0;
};

// minizip opens its one stream through this. The Memory itself doubles as the stream handle, and
// each open rewinds it. A write mode gets null, so the archive can only be read.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void *, int mode)
{
    if (mode & ZLIB_FILEFUNC_MODE_WRITE)
        return nullptr;
    static_cast<Memory *>(opaque)->position = 0;
    return opaque;
}

// Copies at most size bytes from the current position and advances it. At or past the end it
// returns 0, which minizip takes as the end of data. Example: with 100 bytes in all, position 90
// and size 64, it copies 10.
uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *m = static_cast<Memory *>(stream);
    const ZPOS64_T total = ZPOS64_T(m->bytes->size());
    if (m->position >= total)
        return 0;
    const uLong n = uLong(std::min<ZPOS64_T>(size, total - m->position));
    std::memcpy(buf, m->bytes->constData() + m->position, n);
    m->position += n;
    return n;
}

// Writes are refused by reporting zero bytes written.
uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<Memory *>(stream)->position;
}

// Moves the position relative to the start, the current position or the end. Any other origin, or
// a target past the end, returns -1 and leaves the position unchanged.
long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *m = static_cast<Memory *>(stream);
    const ZPOS64_T total = ZPOS64_T(m->bytes->size());
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = m->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = total;
        break;
    default:
        return -1;
    }
    // Testing offset alone first keeps base + offset from wrapping around for a huge offset. A
    // target equal to total is allowed, since that is the end.
    if (offset > total || base + offset > total)
        return -1;
    m->position = base + offset;
    return 0;
}

// Nothing to release here: the bytes belong to the caller.
int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

// No error state is kept; failures show through the return values of read and seek.
int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// Owns the minizip handle over an in-memory archive. Copying is deleted so that only the
// destructor closes the handle, and only once.
class Zip {
public:
    explicit Zip(const QByteArray &bytes)
    {
        m_memory.bytes = &bytes;
        zlib_filefunc64_def io{};
        io.zopen64_file = memoryOpen;
        io.zread_file = memoryRead;
        io.zwrite_file = memoryWrite;
        io.ztell64_file = memoryTell;
        io.zseek64_file = memorySeek;
        io.zclose_file = memoryClose;
        io.zerror_file = memoryError;
        io.opaque = &m_memory;
        // The file name is not used by memoryOpen; the opaque pointer in io carries the Memory
        // instead.
        m_zip = unzOpen2_64("", &io);
        if (!m_zip)
            failDamaged(QStringLiteral("Zip arşivinin dizini okunamadı."));
    }
    ~Zip() { unzClose(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool has(const QString &name)
    {
        // The 1 asks for a case-sensitive match. On success the entry also becomes minizip's
        // current file, which read() relies on.
        return unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK;
    }

    // The unpacked part, or a null array when the zip has no such part.
    QByteArray read(const QString &name)
    {
        // has() also moves minizip to the entry, so the info and open calls below act on it.
        if (!has(name))
            return QByteArray();
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            failDamaged();
        // Bit 0 of a zip entry's general purpose flag marks an encrypted entry.
        if (info.flag & 1)
            throw EngineError(QStringLiteral("Çalışma kitabı parola ile korunuyor; okunamaz. "
                                             "Excel'de açıp parolasını kaldırarak yeniden "
                                             "kaydedin."));
        // The first cap comes from the directory's declared size. The loop below enforces the same
        // cap on the bytes actually unpacked.
        if (qint64(info.uncompressed_size) > maxPartBytes)
            failTooLarge();
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            failDamaged(QStringLiteral("%1 açılamadı.").arg(name));
        QByteArray out;
        // The size the directory gives is a hint only: reading stops at the
        // limit whatever it says.
        out.reserve(qsizetype(std::min<ZPOS64_T>(info.uncompressed_size, 1 << 20)));
        char buffer[65536];
        int n = 0;
        // unzReadCurrentFile returns the bytes read, 0 at the end of the entry and a negative code
        // on error. The loop leaves n holding that last result for the check after it.
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (out.size() + n > maxPartBytes) {
                // The entry is closed before the size is reported, so minizip is not left with an
                // open entry.
                unzCloseCurrentFile(m_zip);
                failTooLarge();
            }
            out.append(buffer, n);
        }
        const int closed = unzCloseCurrentFile(m_zip);
        // A negative last read or a failed close, which is how minizip reports a CRC mismatch,
        // marks the part as unreadable.
        if (n < 0 || closed != UNZ_OK)
            failDamaged(QStringLiteral("%1 açılamadı.").arg(name));
        // An entry with no bytes leaves out null. Making it empty but non-null keeps "present but
        // empty" apart from the null that means "missing".
        if (out.isNull())
            out = QByteArray("");
        return out;
    }

private:
    Memory m_memory;
    unzFile m_zip = nullptr;
};

// "xl/worksheets/sheet1.xml" from a relationship's target, relative to the
// folder of the part that names it, or absolute from the package's root.
QString resolve(const QString &folder, const QString &target)
{
    // A leading slash means the package root: "/xl/styles.xml" gives "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // Otherwise the target's segments are applied to the folder's: ".." drops the last segment,
    // and "." and empty segments are skipped. Example: folder "xl" with "../docProps/app.xml"
    // gives "docProps/app.xml".
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(QLatin1Char('/'));
    for (const QString &p : target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (!p.isEmpty() && p != QLatin1String("."))
            parts << p;
        // Once the path grows past 32 segments, the rest of the target is dropped.
        if (parts.size() > 32)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Everything before the last slash, or empty for a part at the root: "xl/workbook.xml" gives "xl".
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships part that belongs to a part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". The empty name, which stands for the package itself, gives
// "_rels/.rels".
QString relsOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           name + QStringLiteral(".rels");
}

// Called once a reader has stopped, so an XML error anywhere in the part is reported under the
// part's name.
void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        failDamaged(QStringLiteral("%1 okunamadı: %2").arg(part, xml.errorString()));
}

// One entry of a .rels part, kept under its Id in the hash that relationships() returns.
struct Relationship {
    QString type; // the last word of its type: "officeDocument", "worksheet", ...
    QString target;
};

// Maps each relationship Id of part to the last path segment of its type and to its raw target,
// which callers still pass through resolve(). A part with no .rels gives an empty hash. For a
// duplicate Id the later entry wins, since QHash::insert replaces.
QHash<QString, Relationship> relationships(Zip &zip, const QString &part)
{
    QHash<QString, Relationship> out;
    const QString path = relsOf(part);
    const QByteArray bytes = zip.read(path);
    if (bytes.isNull())
        return out;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                        a.value(QLatin1String("Target")).toString()});
            // More than 4096 relationships is taken as damage, which caps the hash.
            if (out.size() > 4096)
                failDamaged();
        }
    }
    checkXml(xml, path);
    return out;
}

// Number formats that show a date: the built-in ones and those whose code
// holds day, month or year letters outside quotes and brackets.
bool isDateFormat(int id, const QString &code)
{
    // These built-in ids count as dates whatever code, if any, the styles part gives them.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Scans the code once. A backslash, underscore or asterisk hides the character after it, and
    // text in double quotes or square brackets is skipped. Only d, y, g and e count, so "h:mm:ss"
    // gives false, "dd.mm.yyyy" gives true, and "[Red]0.00" and "\"Day\" 0" both give false.
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'[') {
            bracket = true;
        } else if (!quoted && c == u']') {
            bracket = false;
        } else if (!quoted && !bracket) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y' || l == u'g' || l == u'e')
                return true;
        }
    }
    return false;
}

// Gives one flag per <xf> inside <cellXfs>, in document order, so a cell's s attribute indexes the
// list directly. numFmt codes are collected as they are met, so only those before cellXfs are
// seen, and an id with no code falls back to the built-in list. The xf entries outside cellXfs are
// ignored. With no styles part the list is empty, and no cell then counts as a date.
QList<bool> dateStyles(Zip &zip, const QString &part)
{
    QList<bool> styles;
    if (part.isEmpty())
        return styles;
    const QByteArray bytes = zip.read(part);
    QHash<int, QString> codes;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                styles << isDateFormat(id, codes.value(id));
                // More than 65536 styles is taken as damage.
                if (styles.size() > 65536)
                    failDamaged();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    checkXml(xml, part);
    return styles;
}

// The text of an <si> or <is>: its runs' <t> joined, the phonetic runs left out.
QString richText(QXmlStreamReader &xml)
{
    // Reads from the current start element to its matching end tag and leaves the reader there.
    // rPh elements are counted rather than flagged, so text stays hidden until every open phonetic
    // run has ended. A <t> is consumed whole by readElementText, so its own end tag never reaches
    // this loop.
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
        // Text longer than 32767 * 4 characters is taken as damage.
        if (text.size() > 32767 * 4)
            failDamaged();
    }
    return text;
}

// Entry i of the list is the text that a cell of type s with value i shows, so the order of the
// <si> elements is kept. With no strings part the list is empty, and every s cell then fails its
// index check.
QStringList sharedStrings(Zip &zip, const QString &part)
{
    QStringList strings;
    if (part.isEmpty())
        return strings;
    const QByteArray bytes = zip.read(part);
    QXmlStreamReader xml(bytes);
    qint64 characters = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            strings << richText(xml);
            // Each string is charged 16 on top of its length, so a flood of empty entries also
            // reaches the limit: 1000 empty strings count as 16000.
            characters += strings.last().size() + 16;
            if (characters > maxPartBytes)
                failTooLarge();
        }
    }
    checkXml(xml, part);
    return strings;
}

// "BC12" to row 11, column 54; false when it is no cell reference.
bool parseReference(QStringView ref, int &row, int &column)
{
    int c = 0, i = 0;
    // Letters are read as base-26 digits with A as 1: "BC" gives 2 * 26 + 3 = 55, which becomes
    // column 54. isLetter also admits non-Latin letters, and the range test below rejects them.
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t l = ref[i].toUpper().unicode();
        if (l < u'A' || l > u'Z')
            return false;
        c = c * 26 + (l - u'A' + 1);
        if (c > maxColumns)
            return false;
    }
    // No letters, or nothing after the letters, is not a reference.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    // The rest must be a whole number from 1 to maxRows.
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > maxRows)
        return false;
    // Row and column are returned zero-based.
    row = r - 1;
    column = c - 1;
    return true;
}

} // namespace

Sheet readXlsx(const QByteArray &bytes)
{
    // Checked before unzipping, because the whole file stays in memory for the entire read.
    if (bytes.size() > maxFileBytes)
        failTooLarge();
    Zip zip(bytes);
    // An Office Open XML package always has [Content_Types].xml. Without it, the zip is told apart
    // as an OpenDocument file, whose packages carry mimetype or content.xml, or as some other
    // archive.
    if (!zip.has(QStringLiteral("[Content_Types].xml"))) {
        if (zip.has(QStringLiteral("mimetype")) || zip.has(QStringLiteral("content.xml")))
            throw EngineError(QStringLiteral("Bu dosya bir OpenDocument belgesi (.ods); "
                                             "okunamaz. LibreOffice'te açıp Excel Çalışma Kitabı "
                                             "(.xlsx) olarak kaydedin."));
        throw EngineError(QStringLiteral("Bu dosya bir zip arşivi, Excel çalışma kitabı değil. "
                                         "Okunamaz."));
    }

    QString workbook;
    // The package-level relationships (_rels/.rels) name the main document. With none, the usual
    // path xl/workbook.xml is tried.
    for (const Relationship &r : relationships(zip, QString())) {
        if (r.type == QLatin1String("officeDocument"))
            workbook = resolve(QString(), r.target);
    }
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    const QByteArray workbookXml = zip.read(workbook);
    // A null array means the part is missing; an empty part would not be null.
    if (workbookXml.isNull())
        throw EngineError(QStringLiteral("Bu dosya bir Excel çalışma kitabı değil (Word ya da "
                                         "başka bir Office belgesi olabilir); okunamaz."));

    QString firstSheetId;
    bool from1904 = false;
    {
        // One pass collects the date system and the relationship id of the first <sheet>; the
        // sheets after it are ignored.
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                // date1904 is an XML boolean, so both "1" and "true" turn it on. The flag is
                // passed to serialDate for every date cell below.
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                // The attribute is matched by its local name, so r:id is found whatever prefix the
                // workbook binds to its namespace. sheetId has another local name and is not mixed
                // up with it.
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        firstSheetId = a.value().toString();
                }
            }
        }
        checkXml(xml, workbook);
    }
    if (firstSheetId.isEmpty())
        failDamaged(QStringLiteral("Çalışma kitabında çalışma sayfası yok."));

    // The workbook's own relationships give the paths of the first sheet, the shared strings and
    // the styles, each resolved against the workbook's folder, for example "xl".
    const QHash<QString, Relationship> rels = relationships(zip, workbook);
    const QString folder = folderOf(workbook);
    QString sheetPart, stringsPart, stylesPart;
    for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
        // The first sheet is matched by id before any type test, so its entry is never taken as
        // strings or styles.
        if (it.key() == firstSheetId)
            sheetPart = resolve(folder, it->target);
        else if (it->type == QLatin1String("sharedStrings"))
            stringsPart = resolve(folder, it->target);
        else if (it->type == QLatin1String("styles"))
            stylesPart = resolve(folder, it->target);
    }
    if (sheetPart.isEmpty())
        failDamaged(QStringLiteral("İlk çalışma sayfası bulunamadı."));
    // Strings and styles are loaded before the sheet because each cell is converted as soon as it
    // is read.
    const QStringList strings = sharedStrings(zip, stringsPart);
    const QList<bool> dates = dateStyles(zip, stylesPart);
    const QByteArray sheetXml = zip.read(sheetPart);
    if (sheetXml.isNull())
        failDamaged(QStringLiteral("İlk çalışma sayfası bulunamadı."));

    SheetBuilder out;
    QXmlStreamReader xml(sheetXml);
    // row and column hold the last cell's position, so rows and cells without an r attribute can
    // continue from it; -1 means none yet.
    int row = -1, column = -1;
    bool inData = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Rows and cells count only inside sheetData; elements with the same names elsewhere in
        // the sheet are passed over.
        if (xml.isEndElement() && xml.name() == QLatin1String("sheetData"))
            inData = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("sheetData")) {
            inData = true;
        } else if (inData && xml.name() == QLatin1String("row")) {
            bool ok = false;
            // A row without r follows the previous one. An r that is present but out of range is
            // damage.
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            if (ok && (r < 1 || r > maxRows))
                failDamaged(QStringLiteral("Satır numarası geçersiz."));
            row = ok ? r - 1 : row + 1;
            // Reset so that the first cell of a row without references falls in column 0.
            column = -1;
        } else if (inData && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            // Defaults for a cell without r: the current row (0 before any row) and the column
            // after the last cell. Example: after B3, a bare <c> becomes C3, which is row 2,
            // column 2.
            int r = row < 0 ? 0 : row, c = column + 1;
            if (!ref.isEmpty() && !parseReference(ref, r, c))
                failDamaged(QStringLiteral("Hücre adresi geçersiz: %1").arg(ref.left(16)));
            row = r;
            column = c;
            const QStringView type = a.value(QLatin1String("t"));
            // A missing or non-numeric s reads as 0 through toInt, so such a cell takes the first
            // style.
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // Reads the cell's children up to its end tag. The last <v> is the raw value, an <is>
            // is inline rich text, and anything else, such as <f>, is skipped whole so its content
            // cannot be taken for a value.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v")) {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (xml.name() == QLatin1String("is")) {
                        inlineText = richText(xml);
                        hasInline = true;
                    } else {
                        xml.skipCurrentElement();
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            Cell cell;
            // Type s: the value is an index into the shared strings, and a bad index stops the
            // read with the cell's name.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    failDamaged(QStringLiteral("%1 hücresinin metni bulunamadı.")
                                    .arg(Sheet::cellName(row, column)));
                cell.kind = Cell::Kind::Text;
                cell.text = strings[index];
            } else if (type == QLatin1String("inlineStr") || hasInline) {
                cell.kind = Cell::Kind::Text;
                cell.text = hasInline ? inlineText : value;
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                cell.kind = Cell::Kind::Text;
                cell.text = value;
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                if (!ok) {
                    cell.kind = Cell::Kind::Text;
                    cell.text = value;
                } else if (type != QLatin1String("b") && style >= 0 && style < dates.size() &&
                           dates[style] && serialDate(number, from1904).isValid()) {
                    cell.kind = Cell::Kind::Date;
                    cell.date = serialDate(number, from1904);
                } else {
                    cell.kind = Cell::Kind::Number;
                    cell.number = number;
                }
            }
            // Every <c> inside sheetData reaches the builder, empty ones included.
            out.set(row, column, std::move(cell));
        }
    }
    checkXml(xml, sheetPart);
    return out.take();
}

} // namespace sheets
