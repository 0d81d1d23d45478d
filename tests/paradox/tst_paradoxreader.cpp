// The byte-level reading of Paradox tables and memo files, against bytes laid
// out by hand and tables written with pxlib.

#include "support/paradoxwriter.h"
#include "support/testsupport.h"

#include "dataset/engineerror.h"
#include "paradox/blocks.h"
#include "paradox/codepage.h"
#include "paradox/format.h"
#include "paradox/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using paradox::Value;
using Kind = paradox::Value::Kind;
namespace px = paradoxfixture;

// Registers the value-kind enum with Qt's meta-type system so data rows can carry it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Value::Kind)

class TestParadoxReader : public QObject {
    Q_OBJECT

private slots:
    void fieldBytes_data();
    void fieldBytes();
    void memoInTheLeader();
    void memoBlocks();
    void damagedMemoPointers_data();
    void damagedMemoPointers();
    void codePages_data();
    void codePages();
    void headerChecks();
    void tableFromPxlib();
    void blocksReadAsPxlib();
    void badFiles_data();
    void badFiles();
};

// Each row gives a field code, the raw bytes as they sit in a record, and the kind and value
// decodeField must return. Rows expecting Null or Bad carry an empty QVariant that is never
// compared.
void TestParadoxReader::fieldBytes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Value::Kind>("kind");
    QTest::addColumn<QVariant>("expected");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // Trailing zero bytes are dropped from Alpha text, a value that fills the whole field needs no
    // terminator, and an all-zero field is Null rather than empty text.
    QTest::newRow("alpha padded") << int(paradox::Alpha) << QByteArray("Ali\0\0\0", 6) << Kind::Text
                                  << QVariant(QByteArray("Ali"));
    QTest::newRow("alpha full") << int(paradox::Alpha) << QByteArray("Veli") << Kind::Text
                                << QVariant(QByteArray("Veli"));
    QTest::newRow("alpha empty") << int(paradox::Alpha) << QByteArray(5, '\0') << Kind::Null
                                 << QVariant();
    // Integers are big-endian with the top bit toggled. For 0x7FFB, toggling gives 0xFFFB, which
    // is -5 in 16 bits. For 0x8000 it gives 0, a real value, because only all-zero bytes mean
    // empty.
    QTest::newRow("short -5") << int(paradox::Short) << hex("7ffb") << Kind::Integer
                              << QVariant(qint64(-5));
    QTest::newRow("short 0 is a value")
        << int(paradox::Short) << hex("8000") << Kind::Integer << QVariant(qint64(0));
    // With 32 bits the same rule turns 0x80000001 into 1 and 0x7FFFFFFF into 0xFFFFFFFF, which is
    // -1. AutoInc uses the same layout.
    QTest::newRow("long 1") << int(paradox::Long) << hex("80000001") << Kind::Integer
                            << QVariant(qint64(1));
    QTest::newRow("long -1") << int(paradox::Long) << hex("7fffffff") << Kind::Integer
                             << QVariant(qint64(-1));
    QTest::newRow("long empty") << int(paradox::Long) << hex("00000000") << Kind::Null
                                << QVariant();
    QTest::newRow("autoinc") << int(paradox::AutoInc) << hex("80000007") << Kind::Integer
                             << QVariant(qint64(7));
    // A positive number is an IEEE double with its sign bit set: clearing it in 0xC059200000000000
    // gives 0x4059200000000000, which is 100.5. A negative one has every bit inverted: inverting
    // 0x3FFDFFFFFFFFFFFF gives 0xC002000000000000, which is -2.25.
    QTest::newRow("number 100.5") << int(paradox::Number) << hex("c059200000000000") << Kind::Real
                                  << QVariant(100.5);
    QTest::newRow("number -2.25") << int(paradox::Number) << hex("3ffdffffffffffff") << Kind::Real
                                  << QVariant(-2.25);
    QTest::newRow("number 0 is a value")
        << int(paradox::Number) << hex("8000000000000000") << Kind::Real << QVariant(0.0);
    QTest::newRow("number empty") << int(paradox::Number) << QByteArray(8, '\0') << Kind::Null
                                  << QVariant();
    // A NaN bit pattern is neither empty nor a usable number, so it decodes as Bad with a problem
    // text.
    QTest::newRow("number NaN") << int(paradox::Number) << hex("fff8000000000000") << Kind::Bad
                                << QVariant();
    // Dates use the same top-bit marking around a day count, and both rows agree with 1 January of
    // year 1 as day 1. 0x0B1ECF is 728783, which lands on 4 May 1996, and 0x8D40 is 36160, which
    // lands on 1 January 100.
    QTest::newRow("date 4 May 1996")
        << int(paradox::Date) << hex("800b1ecf") << Kind::Date << QVariant(QDate(1996, 5, 4));
    QTest::newRow("date 1 Jan 100")
        << int(paradox::Date) << hex("80008d40") << Kind::Date << QVariant(QDate(100, 1, 1));
    QTest::newRow("date before year 100")
        << int(paradox::Date) << hex("80000005") << Kind::Bad << QVariant();
    QTest::newRow("date negative")
        << int(paradox::Date) << hex("7fffff00") << Kind::Bad << QVariant();
    QTest::newRow("date empty") << int(paradox::Date) << hex("00000000") << Kind::Null
                                << QVariant();
    // Only 0x81 and 0x80 are Boolean values. A zero byte is empty and any other byte is Bad.
    QTest::newRow("logical true") << int(paradox::Logical) << hex("81") << Kind::Boolean
                                  << QVariant(true);
    QTest::newRow("logical false")
        << int(paradox::Logical) << hex("80") << Kind::Boolean << QVariant(false);
    QTest::newRow("logical empty")
        << int(paradox::Logical) << hex("00") << Kind::Null << QVariant();
    QTest::newRow("logical other byte")
        << int(paradox::Logical) << hex("41") << Kind::Bad << QVariant();
    // Time fields are not decoded at all, so even a well-formed value comes back Bad.
    QTest::newRow("time is not read")
        << int(paradox::Time) << hex("80000001") << Kind::Bad << QVariant();
}

void TestParadoxReader::fieldBytes()
{
    QFETCH(int, code);
    QFETCH(QByteArray, bytes);
    QFETCH(Value::Kind, kind);
    QFETCH(QVariant, expected);
    // decodeField sees only the code, a pointer and the byte count. The switch compares just the
    // member that matches the expected kind, and for Bad only checks that a problem text was set.
    const Value v = paradox::decodeField(code, bytes.constData(), int(bytes.size()));
    QCOMPARE(v.kind, kind);
    switch (kind) {
    case Kind::Text:
        QCOMPARE(v.bytes, expected.toByteArray());
        break;
    case Kind::Integer:
        QCOMPARE(v.integer, expected.toLongLong());
        break;
    case Kind::Real:
        QCOMPARE(v.real, expected.toDouble());
        break;
    case Kind::Date:
        QCOMPARE(v.date, expected.toDate());
        break;
    case Kind::Boolean:
        QCOMPARE(v.boolean, expected.toBool());
        break;
    case Kind::Bad:
        QVERIFY(!v.problem.isEmpty());
        break;
    default:
        break;
    }
}

namespace {

// A memo field of `leader` bytes: the leader, then offset, length and
// modification number, little-endian.
QByteArray memoField(const QByteArray &leader, int leaderSize, quint32 offset, quint32 size)
{
    // left() cuts a long leader and resize() pads a short one with zeros, so the pointer always
    // starts at leaderSize. For example, "abc" with 5 gives three letters, two zeros, then ten
    // pointer bytes: 15 bytes in all.
    QByteArray f = leader.left(leaderSize);
    f.resize(leaderSize, '\0');
    for (int i = 0; i < 4; ++i)
        f += char((offset >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        f += char((size >> (8 * i)) & 0xFF);
    // Modification number 1, as two little-endian bytes.
    f += QByteArray("\x01\x00", 2);
    return f;
}

} // namespace

void TestParadoxReader::memoInTheLeader()
{
    // "Kısa" is five UTF-8 bytes because ı takes two, so the 20-byte leader holds it all. The
    // stored length of 4 keeps only the first four bytes, read from the leader, and the offset 0
    // is never used.
    const QByteArray field = memoField("Kısa", 20, 0, 4);
    const Value v = paradox::decodeField(paradox::Memo, field.constData(), int(field.size()));
    QCOMPARE(v.kind, Kind::Text);
    QCOMPARE(v.bytes, QByteArray("Kısa").left(4));

    // A length beyond the leader with no place in the memo file cannot be read.
    const QByteArray broken = memoField("abc", 5, 0, 40);
    QCOMPARE(paradox::decodeField(paradox::Memo, broken.constData(), int(broken.size())).kind,
             Kind::Bad);
    // Length zero: an empty memo.
    const QByteArray empty = memoField("", 5, 0x1000 | 0xFF, 0);
    // A zero length yields Null even though the offset names entry 0xFF of the block at 0x1000.
    QCOMPARE(paradox::decodeField(paradox::Memo, empty.constData(), int(empty.size())).kind,
             Kind::Null);
}

void TestParadoxReader::memoBlocks()
{
    // Both kinds of block as a table's program writes them, through a whole
    // table written with pxlib and our memo file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notlar.DB"));
    const QString shortText = QStringLiteral("Çalışkan, derslerine ilgili bir öğrenci.");
    const QString longText = QString(QStringLiteral("Uzun bir not satırı; ")).repeated(200);
    {
        px::TableWriter w(
            path, {{QStringLiteral("NO"), px::I, 4}, {QStringLiteral("NOT"), px::M, 15}}, 1254);
        w.add({{QStringLiteral("NO"), 1}, {QStringLiteral("NOT"), shortText}});
        w.add({{QStringLiteral("NO"), 2}, {QStringLiteral("NOT"), longText}});
        w.add({{QStringLiteral("NO"), 3}, {QStringLiteral("NOT"), QStringLiteral("Kısa not")}});
        w.add({{QStringLiteral("NO"), 4}});
    }
    paradox::Table table(path);
    // openMemoFile must come before memoFile().read. A memo kept outside the leader decodes as
    // BlobRef, carrying the offset and size to read there; the others carry their bytes or are
    // Null.
    table.openMemoFile();
    // Both paths decode with the table's own code page, written as 1254, so Turkish letters must
    // survive leader and memo file alike.
    const paradox::CodePage cp(table.codePage());
    const paradox::Field &memo = table.fields()[1];
    QStringList read;
    for (int r = 0; r < table.recordCount(); ++r) {
        const char *rec = table.record(r);
        Value v = paradox::decodeField(memo.code, rec + memo.offset, memo.length);
        if (v.kind == Kind::BlobRef) {
            QByteArray bytes;
            QString problem;
            QVERIFY2(table.memoFile().read(v.blobOffset, v.blobSize, bytes, problem),
                     qPrintable(problem));
            read << cp.decode(bytes);
        } else {
            // "<boş>" stands for a Null memo so the comparison can tell it apart from an empty
            // string.
            read << (v.kind == Kind::Null ? QStringLiteral("<boş>") : cp.decode(v.bytes));
        }
    }
    QCOMPARE(read, QStringList(
                       {shortText, longText, QStringLiteral("Kısa not"), QStringLiteral("<boş>")}));
}

void TestParadoxReader::damagedMemoPointers_data()
{
    // A memo pointer keeps the block position in all but the low byte. The low byte is an entry
    // index in a shared block, or 0xFF for a block of its own, so 0x1000 | 63 is entry 63 of the
    // block at 4096. Each row breaks one part of that: 0x10000 lies beyond the 12,288-byte file,
    // and 0x1100 is no multiple of 4096.
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<quint32>("size");
    // The memo file below: header block, a shared block at 4096 whose entry 63
    // holds 5 bytes, a block of its own at 8192 holding 3000 bytes.
    QTest::newRow("into the header block") << quint32(0x000 | 63) << quint32(5);
    QTest::newRow("past the end") << quint32(0x10000 | 0xFF) << quint32(5);
    QTest::newRow("not on a block boundary") << quint32(0x1100 | 63) << quint32(5);
    QTest::newRow("unused entry") << quint32(0x1000 | 10) << quint32(5);
    QTest::newRow("entry beyond 64") << quint32(0x1000 | 70) << quint32(5);
    QTest::newRow("length differs") << quint32(0x1000 | 63) << quint32(6);
    QTest::newRow("own block, length differs") << quint32(0x2000 | 0xFF) << quint32(2999);
    QTest::newRow("shared block read as own") << quint32(0x1000 | 0xFF) << quint32(5);
}

void TestParadoxReader::damagedMemoPointers()
{
    QFETCH(quint32, offset);
    QFETCH(quint32, size);
    // Three 4096-byte blocks, zero except for the bytes set below. The marks written at 4096 and
    // 8192 set up the shared block and the own block that the data rows describe.
    QByteArray file(3 * 4096, '\0');
    file[4096] = 3;
    file[4097] = 1;
    // Entry 63 sits 12 + 5 * 63 = 327 bytes into the shared block, at five bytes per entry. Its
    // first byte gives where the text starts in 16-byte units (0x150 / 16 = 21), and byte 4 holds
    // 5, the length the valid pointer asks for.
    char *e = file.data() + 4096 + 12 + 5 * 63;
    e[0] = char(0x150 / 16);
    e[1] = 1;
    e[2] = 1;
    e[4] = 5;
    // Only the first five letters of "merhaba" are copied to 0x150.
    std::memcpy(file.data() + 4096 + 0x150, "merhaba", 5);
    file[8192] = 2;
    file[8193] = 1;
    // 3000, little-endian, at bytes 3 and 4 of the own block. A 0xFF pointer to 8192 must ask for
    // exactly this length, so 2999 fails.
    file[8195] = char(3000 & 0xFF);
    file[8196] = char(3000 >> 8);
    const paradox::MemoFile memo(file);
    QVERIFY(memo.isValid());
    QByteArray out;
    QString problem;
    // The good pointer is read first, so each failing row shows that its single damage alone is
    // refused; out and problem are reused.
    QVERIFY(memo.read(0x1000 | 63, 5, out, problem));
    QCOMPARE(out, QByteArray("merha"));
    QVERIFY(!memo.read(offset, size, out, problem));
    QVERIFY(!problem.isEmpty());
}

void TestParadoxReader::codePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("Windows Turkish") << 1254;
    QTest::newRow("DOS Turkish") << 857;
    QTest::newRow("Latin 1 through the system") << 1252;
}

void TestParadoxReader::codePages()
{
    QFETCH(int, codePage);
    // Code page 1252 cannot hold ğ, ş or ı, so that row uses Western letters instead.
    const QString text =
        codePage == 1252 ? QStringLiteral("Café naïve") : QStringLiteral("ĞÜŞİÖÇ ğüşıöç Işık İçin");
    const QByteArray bytes = px::encode(text, codePage);
    const paradox::CodePage cp(codePage);
    QVERIFY(cp.isSupported());
    // unreadable starts true so the check proves that decode clears it, rather than just leaving
    // it untouched.
    bool unreadable = true;
    QCOMPARE(cp.decode(bytes, &unreadable), text);
    QVERIFY(!unreadable);
}

void TestParadoxReader::headerChecks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.DB"));
    {
        // 200 records give the header a record count to check and data blocks to count against the
        // file size.
        px::TableWriter w(path, px::layoutOf({textField(QStringLiteral("AD"), 20)}), 857);
        for (int i = 0; i < 200; ++i)
            w.add({{QStringLiteral("AD"), QStringLiteral("Öğrenci %1").arg(i)}});
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    paradox::Header h;
    // readHeader takes the usable byte count apart from the array, so passing one less than the
    // real size models a file cut short without copying it.
    QCOMPARE(paradox::readHeader(whole, whole.size(), h), paradox::HeaderCheck::Ok);
    QCOMPARE(h.codePage, 857);
    QCOMPARE(h.records, qint64(200));
    QCOMPARE(h.codes, QList<quint8>({paradox::Alpha}));
    // Every block the header counts must be in the file.
    QCOMPARE(paradox::readHeader(whole, whole.size() - 1, h), paradox::HeaderCheck::Truncated);
    // A field kind that does not exist, a record size that does not add up.
    QByteArray bad = whole;
    // Each case starts from a fresh copy of the whole file and changes one byte, so the expected
    // result comes from that byte alone.
    bad[0x78] = char(0x7E);
    QCOMPARE(paradox::readHeader(bad, bad.size(), h), paradox::HeaderCheck::NotATable);
    bad = whole;
    // Raising byte 0 by one makes the stored record size disagree with the sum of the field
    // lengths.
    bad[0] = char(bad[0] + 1);
    QCOMPARE(paradox::readHeader(bad, bad.size(), h), paradox::HeaderCheck::NotATable);
    bad = whole;
    // A nonzero byte at 0x25 is reported as Encrypted, apart from NotATable.
    bad[0x25] = 1;
    QCOMPARE(paradox::readHeader(bad, bad.size(), h), paradox::HeaderCheck::Encrypted);
    // The second header part's password mark: pxlib would read on for ever.
    bad = whole;
    bad[0x5E] = char(0xC4);
    QCOMPARE(paradox::readHeader(bad, bad.size(), h), paradox::HeaderCheck::Encrypted);
    // Four bytes are too few for any header, and that counts as NotATable rather than Truncated.
    QCOMPARE(paradox::readHeader(QByteArray("kısa"), 4, h), paradox::HeaderCheck::NotATable);
}

void TestParadoxReader::tableFromPxlib()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ogretmenler.db"));
    const QList<px::Column> columns = {{QStringLiteral("SINIFI"), px::A, 5},
                                       {QStringLiteral("OGRETMEN_ADI"), px::A, 40},
                                       {QStringLiteral("KAYIT_DURUMU"), px::L, 1},
                                       {QStringLiteral("YENI_3"), px::N, 8}};
    {
        // A5, A40, L1 and N8 lie at offsets 0, 5, 45 and 46. So fields()[2] starts at 5 + 40 = 45,
        // and the number is read directly at 45 + 1 = 46.
        px::TableWriter w(path, columns, 1254);
        w.add({{QStringLiteral("SINIFI"), QStringLiteral("9-A")},
               {QStringLiteral("OGRETMEN_ADI"), QStringLiteral("Şükrü Işıkçı")},
               {QStringLiteral("KAYIT_DURUMU"), true},
               {QStringLiteral("YENI_3"), -12.5}});
        // An empty add writes a record whose every field is stored empty; the loop below expects
        // Null for all of them.
        w.add({});
    }
    paradox::Table table(path);
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(table.codePage(), 1254);
    // Field lookup ignores case: the lowercase name still finds OGRETMEN_ADI at index 1.
    QCOMPARE(table.fieldIndex(QStringLiteral("ogretmen_adi")), 1);
    QCOMPARE(table.fields()[2].offset, 45);
    // No memo column exists, so hasBlobFields is false and no memo file is needed.
    QVERIFY(!table.hasBlobFields());
    const char *rec = table.record(0);
    const paradox::CodePage cp(1254);
    const paradox::Field &name = table.fields()[1];
    QCOMPARE(cp.decode(paradox::decodeField(name.code, rec + name.offset, name.length).bytes),
             QStringLiteral("Şükrü Işıkçı"));
    QCOMPARE(paradox::decodeField(paradox::Number, rec + 46, 8).real, -12.5);
    rec = table.record(1);
    for (const paradox::Field &f : table.fields())
        QCOMPARE(paradox::decodeField(f.code, rec + f.offset, f.length).kind, Kind::Null);
    // Only indices below recordCount are valid; index 2 must throw EngineError rather than return
    // a pointer.
    QVERIFY_THROWS_EXCEPTION(EngineError, table.record(2));
}

namespace {

// The physical blocks of a table written in order, laid out in reverse with
// the chain still giving the records in their first order.
void reverseBlocks(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    paradox::Header h;
    QCOMPARE(paradox::readHeader(bytes, bytes.size(), h), paradox::HeaderCheck::Ok);
    // With three or more blocks the reversal moves a middle block between two others, not just
    // swapping the ends.
    QVERIFY(h.fileBlocks >= 3);
    // Writes a 16-bit value little-endian into the header bytes.
    const auto put16 = [&bytes](qint64 at, int v) {
        bytes[at] = char(v & 0xFF);
        bytes[at + 1] = char(v >> 8);
    };
    // Assumes the writer laid chain block k at place k. The loop fills each place with the
    // opposite chain block. With n = 3, place 1 holds chain block 3, with next 0 and previous
    // place 2; place 3 holds chain block 1, with previous 0 and next place 2.
    QByteArray out = bytes.left(h.headerSize);
    const int n = h.fileBlocks;
    for (int place = 1; place <= n; ++place) {
        const int chainIndex = n - place + 1; // block `place` holds the chain's block chainIndex
        QByteArray block =
            bytes.mid(h.headerSize + qint64(chainIndex - 1) * h.blockSize, h.blockSize);
        // Next and previous in the chain, as places in the file.
        const int next = chainIndex == n ? 0 : n - (chainIndex + 1) + 1;
        const int prev = chainIndex == 1 ? 0 : n - (chainIndex - 1) + 1;
        // Only the first four bytes, next then previous as little-endian 16-bit places, are
        // rewritten; the records in the block move unchanged.
        QByteArray head = block.left(4);
        head[0] = char(next & 0xFF);
        head[1] = char(next >> 8);
        head[2] = char(prev & 0xFF);
        head[3] = char(prev >> 8);
        block.replace(0, 4, head);
        out += block;
    }
    // Bytes after the last block are kept. The file is written back over itself at the same size,
    // so nothing needs truncating.
    bytes = out + bytes.mid(out.size());
    // The header's first-block field now points to place n, where chain block 1 lives, and the
    // last-block field points to place 1.
    put16(0x0E, n); // first block
    put16(0x10, 1); // last block
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

} // namespace

void TestParadoxReader::blocksReadAsPxlib()
{
    // Where the program is built without pxlib, BlockFile finds the names and
    // records; they must be pxlib's, record by record, in pxlib's order.
    QTemporaryDir dir;
    const QList<px::Column> columns = {{QStringLiteral("NO"), px::I, 4},
                                       {QStringLiteral("ADI_SOYADI"), px::A, 60},
                                       {QStringLiteral("DOGUM"), px::D, 4}};
    QStringList paths;
    // Four tables share the same columns: one plain, one written with the writer's fourth argument
    // set, one whose blocks are then reversed, and one with no records. The non-empty ones hold
    // 700 records each.
    for (const QString &name : {QStringLiteral("duz.db"), QStringLiteral("anahtarli.db"),
                                QStringLiteral("ters.db"), QStringLiteral("bos.db")}) {
        const QString path = dir.filePath(name);
        px::TableWriter w(path, columns, 1254, name == QStringLiteral("anahtarli.db"));
        const int records = name == QStringLiteral("bos.db") ? 0 : 700;
        for (int i = 0; i < records; ++i)
            w.add({{QStringLiteral("NO"), i + 1},
                   {QStringLiteral("ADI_SOYADI"), QStringLiteral("Öğrenci %1").arg(i)},
                   {QStringLiteral("DOGUM"), QDate(2010, 1, 1).addDays(i)}});
        // Each writer closes before reverseBlocks rewrites ters.db and before the files are read.
        w.close();
        paths << path;
    }
    reverseBlocks(dir.filePath(QStringLiteral("ters.db")));
    // Two prepared tables from the fuzz corpus are checked the same way.
    const QString corpus = QFINDTESTDATA("../../fuzz/corpus/paradox");
    paths << corpus + QStringLiteral("/table-857.db")
          << corpus + QStringLiteral("/table-every-kind.db");

    for (const QString &path : paths) {
        paradox::Table table(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        paradox::Header header;
        QCOMPARE(paradox::readHeader(bytes, bytes.size(), header), paradox::HeaderCheck::Ok);
        paradox::BlockFile blocks;
        QString problem;
        // BlockFile gets the path, the parsed header and the header bytes, and follows the block
        // chain itself; problem explains any refusal.
        QVERIFY2(blocks.open(path, header, bytes.left(header.headerSize), problem),
                 qPrintable(path + QStringLiteral(": ") + problem));
        QCOMPARE(blocks.names().size(), table.fields().size());
        for (int i = 0; i < table.fields().size(); ++i)
            QCOMPARE(QString::fromLatin1(blocks.names()[i]).trimmed(), table.fields()[i].name);
        // chainRecords comes from walking the chain and must equal Table's count. Every record
        // must match byte for byte, and reading the index just past the end must fail.
        QCOMPARE(blocks.chainRecords(), qint64(table.recordCount()));
        QByteArray mine(header.recordSize, '\0');
        for (int r = 0; r < table.recordCount(); ++r) {
            QVERIFY(blocks.read(r, mine.data(), problem));
            QCOMPARE(mine, QByteArray(table.record(r), header.recordSize));
        }
        QVERIFY(!blocks.read(table.recordCount(), mine.data(), problem));
    }
    // The reversed table still reads in the order it was written.
    paradox::Table reversed(dir.filePath(QStringLiteral("ters.db")));
    const char *first = reversed.record(0);
    // Following the rewritten chain from place n, the first record is still the one written first,
    // with NO = 1.
    QCOMPARE(paradox::decodeField(px::I, first, 4).integer, 1);

    // A chain that leads past the file's end is refused, not read.
    QFile broken(dir.filePath(QStringLiteral("duz.db")));
    QVERIFY(broken.open(QIODevice::ReadWrite));
    QByteArray bytes = broken.readAll();
    paradox::Header header;
    QCOMPARE(paradox::readHeader(bytes, bytes.size(), header), paradox::HeaderCheck::Ok);
    // The first byte after the header is the low byte of the first data block's next pointer.
    // Setting it to 0x70 sends the chain beyond the file, while the header parsed beforehand is
    // reused as it was.
    bytes[header.headerSize] = char(0x70); // block 1 goes on to block 0x70
    QVERIFY(broken.seek(0));
    broken.write(bytes);
    broken.close();
    paradox::BlockFile blocks;
    QString problem;
    QVERIFY(!blocks.open(broken.fileName(), header, bytes.left(header.headerSize), problem));
    // The refusal's text must mention "veri bloğu".
    QVERIFY2(problem.contains(QStringLiteral("veri bloğu")), qPrintable(problem));
}

void TestParadoxReader::badFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "Dosya bulunamadı";
    QTest::newRow("a text file") << "text"
                                 << "Paradox tablosu değil";
    QTest::newRow("empty") << "empty"
                           << "Paradox tablosu değil";
    QTest::newRow("truncated") << "truncated"
                               << "Dosya eksik";
    QTest::newRow("locked by its program") << "locked"
                                           << "kilitli";
    QTest::newRow("a folder") << "folder"
                              << "dosya değil";
}

void TestParadoxReader::badFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Siniflar.db"));
    {
        // 500 records make the file long enough that cutting its last 1000 bytes removes data the
        // header still counts.
        px::TableWriter w(path, {{QStringLiteral("SINIF_ADI"), px::A, 5}});
        for (int i = 0; i < 500; ++i)
            w.add({{QStringLiteral("SINIF_ADI"), QStringLiteral("%1").arg(i)}});
    }
    QFile f(path);
    if (damage == "missing") {
        QVERIFY(f.remove());
    } else if (damage == "text" || damage == "empty") {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == "text")
            f.write(QString(QStringLiteral("Bu bir tablo değil.\n")).repeated(200).toUtf8());
        f.close();
    } else if (damage == "truncated") {
        QVERIFY(f.resize(f.size() - 1000));
    } else if (damage == "locked") {
        // An empty file named after the table in upper case with .LCK, beside the table, is enough
        // to make the table count as locked.
        QFile lock(dir.filePath(QStringLiteral("SINIFLAR.LCK")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    } else if (damage == "folder") {
        QVERIFY(f.remove());
        // A directory takes the table's path, so the path exists but is no file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Siniflar.db")));
    }
    // Every damage must make the Table constructor throw EngineError; reaching QFAIL means the
    // file opened anyway.
    try {
        paradox::Table table(path);
        QFAIL("the file was opened");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The message names the file.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
}

VELMORA_TEST_MAIN(TestParadoxReader)
#include "tst_paradoxreader.moc"
