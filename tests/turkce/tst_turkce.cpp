#include "support/testsupport.h"

#include "dataset/turkish.h"
#include "turkce/turkce.h"

#include <QChar>

// The Turkish order and folding carry their own character data, so the
// extension needs no Qt. Every TURKCE index written so far is in the order
// that Qt's character tables gave: over the whole Basic Multilingual Plane
// each character must fold and weigh as it did then.
class TestTurkce : public QObject {
    Q_OBJECT
private slots:
    void everyCharacterAsQtHadIt();
    void utf8AndUtf16FoldAlike();
};

namespace {

// The folding and the weights as the program worked them out with Qt.
char32_t qtFold(char32_t cp)
{
    if (cp == 'I')
        return 0x0131;
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp == 0x0130)
        return 'i';
    return cp < 0x10000 ? QChar(char16_t(cp)).toLower().unicode() : cp;
}

int rank(char32_t small)
{
    static const QString alphabet = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
    const int i = small < 0x10000 ? int(alphabet.indexOf(QChar(char16_t(small)))) : -1;
    return i + 1;
}

struct Weights {
    quint32 primary, secondary, tertiary;
};

Weights qtWeigh(char32_t cp)
{
    const char32_t small = qtFold(cp);
    const quint32 upper = small != cp ? 1 : 0;
    if (cp >= '0' && cp <= '9')
        return {0x200000u + quint32(cp - '0'), 0, 0};
    if (int r = rank(small))
        return {0x300000u + quint32(r), 0, upper};
    if (cp < 0x10000 && QChar(char16_t(cp)).isLetter()) {
        const QString d = QChar(char16_t(cp)).decomposition();
        if (!d.isEmpty()) {
            const char32_t base = qtFold(d.at(0).unicode());
            if (int r = rank(base == 0x0131 ? char32_t('i') : base))
                return {0x300000u + quint32(r), quint32(cp), upper};
        }
        return {0x400000u + quint32(small), 0, upper};
    }
    if (cp >= 0x10000)
        return {0x400000u + quint32(cp), 0, 0};
    return {1u + quint32(cp), 0, 0};
}

QByteArray bigEndian(quint32 value)
{
    return QByteArray(1, char(value >> 16)) + char(value >> 8) + char(value);
}

// The UTF-8 bytes of any code point, surrogates too.
QByteArray utf8(char32_t cp)
{
    if (cp < 0x80)
        return QByteArray(1, char(cp));
    if (cp < 0x800)
        return QByteArray(1, char(0xC0 | (cp >> 6))) + char(0x80 | (cp & 0x3F));
    if (cp < 0x10000)
        return QByteArray(1, char(0xE0 | (cp >> 12))) + char(0x80 | ((cp >> 6) & 0x3F)) +
               char(0x80 | (cp & 0x3F));
    return QByteArray(1, char(0xF0 | (cp >> 18))) + char(0x80 | ((cp >> 12) & 0x3F)) +
           char(0x80 | ((cp >> 6) & 0x3F)) + char(0x80 | (cp & 0x3F));
}

} // namespace

void TestTurkce::everyCharacterAsQtHadIt()
{
    if (QChar::currentUnicodeVersion() != QChar::Unicode_14_0)
        QSKIP("Qt's character tables are of another Unicode version than turkce_unicode.cpp");
    QCOMPARE(turkce::unicodeVersion(), "14.0");
    int wrongFold = 0, wrongWeight = 0;
    QString firstWrong;
    for (char32_t cp = 0; cp <= 0x10FFFF; cp = cp < 0xFFFF ? cp + 1 : cp + 0x1F3) {
        if (turkce::foldCodePoint(cp) != qtFold(cp)) {
            ++wrongFold;
            if (firstWrong.isEmpty())
                firstWrong = QStringLiteral("fold U+%1").arg(uint(cp), 4, 16, QLatin1Char('0'));
        }
        // A one-character key holds the character's three weights.
        const Weights w = qtWeigh(cp);
        const QByteArray text = utf8(cp);
        const QByteArray expected =
            bigEndian(w.primary) + bigEndian(0) + bigEndian(w.secondary) + char(w.tertiary) + text;
        if (turkish::sortKey(text.constData(), int(text.size())) != expected) {
            ++wrongWeight;
            if (firstWrong.isEmpty())
                firstWrong = QStringLiteral("weights U+%1").arg(uint(cp), 4, 16, QLatin1Char('0'));
        }
    }
    QVERIFY2(wrongFold == 0 && wrongWeight == 0,
             qPrintable(QStringLiteral("%1 folded and %2 weighed otherwise, first %3")
                            .arg(wrongFold)
                            .arg(wrongWeight)
                            .arg(firstWrong)));
}

void TestTurkce::utf8AndUtf16FoldAlike()
{
    // tr_fold() in SQL folds UTF-8, the engine folds the filter's UTF-16 text:
    // both must give the same text, or a filter would miss its rows.
    const QString text = QStringLiteral("IŞIK İĞDE ÇÖĞÜŞ Ǆ Ω ẞ K Å Ⅻ Ａ 😀 ıi");
    const QByteArray in = text.toUtf8();
    QByteArray out(qsizetype(turkce::foldedUtf8Capacity(size_t(in.size()))), '\0');
    out.resize(qsizetype(turkce::foldUtf8(reinterpret_cast<const unsigned char *>(in.constData()),
                                          size_t(in.size()),
                                          reinterpret_cast<unsigned char *>(out.data()))));
    QCOMPARE(QString::fromUtf8(out), turkish::fold(text));
    QCOMPARE(turkish::fold(text).left(10), QStringLiteral("ışık iğde "));
}

VELMORA_TEST_MAIN(TestTurkce)
#include "tst_turkce.moc"
