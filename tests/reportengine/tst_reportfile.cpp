/*
 * Checks the report file format from both sides. A built two-page list must save, load and
 * serialize again to the same bytes. Each row of a table of broken inputs must make deserialize
 * throw an EngineError whose message holds the row's phrase. Crafted inputs carry the real header
 * and a correct SHA-256 digest, so they get past the digest and reach the reader's checks on the
 * body.
 */
#include "support/testsupport.h"

#include "dataset/engineerror.h"
#include "reportengine/pagelist.h"
#include "reportengine/reportfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <functional>

using namespace report;

namespace {

// A list with one of every kind of primitive, a picture and Turkish text.
std::unique_ptr<PageList> sample()
{
    // Both pages hold the same primitives at the same places and differ only in the name and
    // whether the box is ticked, so a swapped page shows up in the comparison.
    auto list = std::make_unique<PageList>();
    list->title = "ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ";
    PageBuilder b(*list);
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    for (int i = 0; i < 2; ++i) {
        b.newPage();
        b.cell(QRectF(11.6, 17.7, 92.1, 5));
        b.autoText(QPointF(12.4, 18.0), i ? "Şükrü Öğüt" : "Çağla Işık", FontSpec{});
        FontSpec bold;
        bold.bold = true;
        bold.pointSize = 11;
        b.boxText(QRectF(46.2, 61.1, 56.6, 19.6), "Cumhuriyet Mah. İnönü Cad. No 5 Çankaya Ankara",
                  bold, Qt::AlignHCenter, true);
        b.line(QRectF(20, 61.5, 170.3, 0), true);
        b.box(QRectF(89.4, 242.6, 2.6, 2.9), i == 0);
        b.rotatedText(QRectF(82.5, 255.8, 0, 0), "AÇIKLAMA", FontSpec{}, true);
        b.picture(QRectF(22.2, 134.1, 8.5, 17.5), picture);
    }
    list->finishBuilding();
    return list;
}

// A file of this format with the given body after the mark, version and
// flags, and a correct digest: only the body is wrong.
QByteArray craft(const std::function<void(QDataStream &)> &body, quint16 version = 1)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        // QDataStream writes a float as eight bytes unless single precision is set, and the
        // helpers below stream plain floats that must take four bytes.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        // QDataStream writes big-endian, so after the four-byte mark the version takes bytes 4 and
        // 5 and the flags bytes 6 and 7; the byte edits in the table rely on this.
        out << reportfile::magic << version << quint16(0);
        body(out);
    }
    // The digest covers every byte written before it and goes last as 32 bytes, so only the body
    // of a crafted file is wrong.
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A 32-bit byte count, then the raw bytes with no terminator.
void text(QDataStream &out, const QByteArray &utf8)
{
    out << quint32(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

// Title, A4, one font, one string; the caller writes images and pages.
void head(QDataStream &out)
{
    text(out, "Rapor");
    out << 210.0f << 297.0f;
    out << quint32(1);
    text(out, "Arial");
    out << 10.0f << quint8(0);
    out << quint32(1);
    text(out, "Adı");
}

// Zero images, one page, one item, then four floats, the reference, a 16-bit zero, the kind byte
// and a zero byte; x is the first float, so a row can make it non-finite.
void onePage(QDataStream &out, quint8 kind, quint32 ref, float x = 1)
{
    out << quint32(0) << quint32(1) << quint32(1);
    out << x << 1.0f << 2.0f << 2.0f << ref << quint16(0) << kind << quint8(0);
}

// Takes the array by value, so the good file stays intact for the rows that follow.
QByteArray withByte(QByteArray bytes, int at, char value)
{
    bytes[at] = value;
    return bytes;
}

} // namespace

class TestReportFile : public QObject {
    Q_OBJECT
private slots:
    void pagesComeBackUnchanged();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void unreadableFilesAreRefused();
    void seedCorpusIsReadOrRefused();
};

void TestReportFile::pagesComeBackUnchanged()
{
    const auto list = sample();
    TempHome home;
    const QString file = home.base() + "/rapor.QRP";
    reportfile::save(*list, file);
    const auto back = reportfile::load(file);
    QVERIFY(back->complete);
    QVERIFY(back->sameContent(*list));
    QCOMPARE(back->pageCount(), 2);
    // Written again, the file is the same to the byte.
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The loaded list serializes to exactly the saved bytes, so writing is deterministic and
    // loading keeps everything the writer stores.
    QCOMPARE(reportfile::serialize(*back), saved.readAll());
}

void TestReportFile::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    const QByteArray good = reportfile::serialize(*sample());
    const QString foreign = "rapor dosyası (.QRP) değil";
    const QString damaged = "bozuk ya da eksik";

    // Input without the mark must get the foreign message; input that has the mark but breaks
    // later must get the damaged one.
    QTest::newRow("empty") << QByteArray() << foreign;
    QTest::newRow("png picture") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")
                                 << foreign;
    QTest::newRow("text file") << QByteArray("Öğrenci listesi\n1;Çağla\n") << foreign;
    QTest::newRow("mark only") << good.left(4) << damaged;
    QTest::newRow("newer version") << withByte(good, 5, 2) << "daha yeni bir sürümüyle";
    QTest::newRow("version zero") << withByte(withByte(good, 4, 0), 5, 0) << damaged;
    // A cut at size - 33 removes the whole digest and one body byte; a cut at size - 1 leaves the
    // digest one byte short.
    for (int cut : {7, 20, int(good.size() / 2), int(good.size() - 33), int(good.size() - 1)})
        QTest::addRow("cut at %d", cut) << good.left(cut) << damaged;
    // Flipping bit 0x20 keeps the length the same but no longer matches the digest.
    QTest::newRow("changed byte") << withByte(good, 12, good[12] ^ 0x20) << damaged;
    QTest::newRow("trailing bytes") << good + QByteArray(5, 'x') << damaged;
    QTest::newRow("unknown flags") << withByte(good, 7, 1) << damaged;

    // Only the length follows the header, so the file ends far short of 0xFFFFFFF0 bytes.
    QTest::newRow("title of 4 GB")
        << craft([](QDataStream &o) { o << quint32(0xFFFFFFF0); }) << damaged;
    QTest::newRow("a billion fonts") << craft([](QDataStream &o) {
        text(o, "R");
        o << 210.0f << 297.0f << quint32(1000000000);
    }) << damaged;
    QTest::newRow("paper of no size") << craft([](QDataStream &o) {
        text(o, "R");
        o << 0.0f << 297.0f;
    }) << damaged;
    QTest::newRow("NaN paper") << craft([](QDataStream &o) {
        text(o, "R");
        o << std::numeric_limits<float>::quiet_NaN() << 297.0f;
    }) << damaged;
    QTest::newRow("four billion strings") << craft([](QDataStream &o) {
        text(o, "R");
        o << 210.0f << 297.0f << quint32(0) << quint32(0xFFFFFFFF);
    }) << damaged;
    QTest::newRow("four billion pages") << craft([](QDataStream &o) {
        head(o);
        o << quint32(0) << quint32(0xFFFFFFFF);
    }) << damaged;
    QTest::newRow("a page of a billion items") << craft([](QDataStream &o) {
        head(o);
        o << quint32(0) << quint32(1) << quint32(1000000000);
    }) << damaged;
    // head wrote one string, so only reference 0 exists and 7 points past it.
    QTest::newRow("string out of range") << craft([](QDataStream &o) {
        head(o);
        onePage(o, quint8(PrimitiveKind::Text), 7);
    }) << damaged;
    // No images were written, so picture reference 0 has nothing to point at.
    QTest::newRow("picture that is not there") << craft([](QDataStream &o) {
        head(o);
        onePage(o, quint8(PrimitiveKind::Picture), 0);
    }) << damaged;
    QTest::newRow("unknown kind") << craft([](QDataStream &o) {
        head(o);
        onePage(o, 9, 0);
    }) << damaged;
    QTest::newRow("infinite position") << craft([](QDataStream &o) {
        head(o);
        onePage(o, quint8(PrimitiveKind::Cell), 0, std::numeric_limits<float>::infinity());
    }) << damaged;
    QTest::newRow("text not UTF-8")
        << craft([](QDataStream &o) { text(o, "\xff\xfe\xc3"); }) << damaged;
    QTest::newRow("picture claiming 60000 pixels") << craft([](QDataStream &o) {
        head(o);
        // A PNG header for 60000 x 60000 pixels and nothing after it.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"
                                                   "0000ea600000ea600806000000");
        // One image made of a header alone, then zero pages.
        o << quint32(1) << quint32(png.size());
        o.writeRawData(png.constData(), int(png.size()));
        o << quint32(0);
    }) << damaged;
    QTest::newRow("picture that is no picture") << craft([](QDataStream &o) {
        head(o);
        o << quint32(1);
        text(o, "not a picture at all");
        o << quint32(0);
    }) << damaged;
}

void TestReportFile::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    // Returning from deserialize at all is a failure; an EngineError passes only if its message
    // contains the row's phrase, and the message is printed when it does not.
    try {
        reportfile::deserialize(bytes);
        QFAIL("the file was read");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
}

void TestReportFile::unreadableFilesAreRefused()
{
    TempHome home;
    QVERIFY_THROWS_EXCEPTION(EngineError, reportfile::load(home.base() + "/yok.QRP"));
    QVERIFY_THROWS_EXCEPTION(EngineError, reportfile::load(home.base()));
    // Saving where no folder is leaves nothing behind.
    QVERIFY_THROWS_EXCEPTION(EngineError, reportfile::save(*sample(), home.base() + "/a/b.QRP"));
    // A failed save must not leave a partial file where it was aimed.
    QVERIFY(!QFile::exists(home.base() + "/a/b.QRP"));
}

// The fuzzer's seeds and what it found: the good ones read back to the same
// bytes, every other one is refused with a message, none crashes.
void TestReportFile::seedCorpusIsReadOrRefused()
{
    const QString folder = QFINDTESTDATA("../../fuzz/corpus/qrp");
    QVERIFY(!folder.isEmpty());
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    // Requiring three files keeps an empty or wrongly found folder from passing with nothing
    // checked.
    QVERIFY(files.size() >= 3);
    for (const QFileInfo &info : files) {
        QFile f(info.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Files named valid... must serialize back to the same bytes; every other file must throw,
        // and getting to the next file means the last one did not crash.
        if (info.fileName().startsWith("valid")) {
            const auto list = reportfile::deserialize(bytes);
            QCOMPARE(reportfile::serialize(*list), bytes);
        } else {
            QVERIFY_THROWS_EXCEPTION(EngineError, reportfile::deserialize(bytes));
        }
    }
}

VELMORA_TEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
