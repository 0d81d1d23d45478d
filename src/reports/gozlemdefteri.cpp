#include "reports/forms.h"

#include "data/picklists.h"
#include "reports/formlayout.h"

namespace forms {

using namespace formlayout;

QString gozlemTitle()
{
    return QStringLiteral("ÖĞRENCİ GÖZLEM DEFTERİ ÖNİZLEME GÖRÜNÜMÜ");
}

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The four columns of answer boxes; each box's caption starts 4.8 mm to its right.
constexpr double boxColumn[4] = {80.4, 110.1, 137.6, 167.2};
constexpr double captionGap = 4.8;
constexpr double boxSide = 4.0;
// Box captions stand as high as the question they answer.
constexpr double captionRise = 0.2;

QString checkBox(int n)
{
    return QStringLiteral("QRCheckBox%1").arg(n);
}

// A graded row's rule: the record's word ticks the box beside it and clears
// the others of the row, exactly and in letter case; any other word, or none,
// clears them all. It runs each time the row is printed, before any of its
// boxes is drawn, so the boxes always show the record being printed.
void applyRule(report::Report &r, const QString &field, const QStringList &words, int firstBox)
{
    const QString value = r.fieldValue(field).toString();
    bool matched = false;
    for (int i = 0; i < words.size(); ++i) {
        const bool tick = !matched && value == words[i];
        matched = matched || tick;
        r.setChecked(checkBox(firstBox + i), tick);
    }
}

} // namespace

void buildGozlemDefteri(report::Report &r, bool bulk)
{
    r.title = gozlemTitle();
    r.page.paper = QSizeF(210.0, 297.0);
    r.page.margins = QMarginsF(10.0, 15.0, 10.0, 10.0);
    // 3.4 mm taller than the page's printable height; it prints on its one page.
    r.band = QSizeF(190.0, 275.4);
    r.baseFont = arial(11);
    Writer w(r);

    // 1. Title.
    w.text(67.2, 3.4, u("ÖĞRENCİ GÖZLEM DEFTERİ"), arial(11, true));

    // 2. Identity.
    {
        const double tops[] = {11.9, 19.1, 26.2, 33.3, 40.5, 47.6};
        const char *const rows[][4] = {
            {"Adı Soyadı", "OB_ADI_SOYADI", "Baba Adı", "BA_ADI_SOYADI"},
            {"Sınıfı", "OB_SINIFI", "Babasının İşi", "BA_MESLEGI"},
            {"Numarası", "OB_OKUL_NO", "Baba Sağ/Ölü", "BA_SAG_OLU"},
            {"Doğum Yeri", "OB_DOGUM_YERI", "Anne Adı", "AN_ADI_SOYADI"},
            {"Doğum Tarihi", "OB_DOGUM_YILI", "Annesinin İşi", "AN_MESLEGI"},
            {"Cinsiyeti", "OB_CINSIYETI", "Anne Sağ/Ölü", "AN_SAG_OLU"},
        };
        for (double y : tops) {
            w.cell(3.7, 37.8, y, 6.6);
            w.cell(38.6, 93.4, y, 6.6);
            w.cell(96.8, 130.9, y, 6.6);
            w.cell(131.8, 186.6, y, 6.6);
        }
        for (int i = 0; i < 6; ++i) {
            const double y = tops[i] + 0.8;
            w.text(5.0, y, u(rows[i][0]));
            w.field(40.2, y, u(rows[i][1]));
            w.text(98.2, y, u(rows[i][2]));
            w.field(133.3, y, u(rows[i][3]));
        }
    }

    // 3. Questions: a full-width cell each, the caption 1.1 mm and the boxes
    // 1.3 mm below the cell's top.
    struct Answer {
        double lineTop;
        int column;
        const char *caption;
    };
    const auto answers = [&w](const std::vector<Answer> &list, int firstBox,
                              const char *handlerLabel) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Answer &a = list[i];
            w.answerBox(checkBox(firstBox + int(i)), boxColumn[a.column], a.lineTop, boxSide);
            Element &caption =
                w.text(boxColumn[a.column] + captionGap, a.lineTop - captionRise, u(a.caption));
            if (i == 0)
                caption.name = QString::fromLatin1(handlerLabel);
        }
    };
    const auto fieldBoxes =
        [&w](
            const std::vector<std::pair<double, std::vector<std::pair<const char *, const char *>>>>
                &lines) {
            for (const auto &[top, boxes] : lines) {
                for (size_t c = 0; c < boxes.size(); ++c) {
                    w.fieldBox(boxColumn[c], top, boxSide, boxSide, u(boxes[c].first));
                    w.text(boxColumn[c] + captionGap, top - captionRise, u(boxes[c].second));
                }
            }
        };
    const auto question = [&w](double top, double height, const char *caption, double left = 3.7) {
        w.cell(left, left + 182.8, top, height);
        w.text(5.0, top + 1.1, u(caption));
    };

    question(60.3, 6.6, "Her hangi bir beden arızası var mı");
    answers({{61.6, 0, "Evet"}, {61.6, 1, "Hayır"}}, 1, "QRLabel18");

    question(73.0, 6.6, "Ailenin ekonomik durumu nasıl");
    answers({{74.3, 0, "Zayıf"}, {74.3, 1, "Orta"}, {74.3, 2, "İyi"}, {74.3, 3, "Çok İyi"}}, 3,
            "QRLabel20");

    question(85.7, 13.2, "Derslere ilgisi");
    answers({{87.0, 0, "Çok Az"},
             {87.0, 1, "Az"},
             {87.0, 2, "Orta"},
             {93.4, 0, "İyi"},
             {93.4, 1, "Çok İyi"}},
            7, "QRLabel24");

    // In the bulk set this cell starts at the band's edge, as it always has.
    question(104.8, 13.2, "Ailenin öğrenci ile ilgisi", bulk ? 1.6 : 3.7);
    answers({{106.1, 0, "Çok Az"},
             {106.1, 1, "Az"},
             {106.1, 2, "Orta"},
             {112.4, 0, "İyi"},
             {112.4, 1, "Çok İyi"}},
            12, "QRLabel29");

    question(123.8, 6.6, "Arkadaşları ile geçimi");
    answers({{125.1, 0, "Zayıf"}, {125.1, 1, "Orta"}, {125.1, 2, "İyi"}, {125.1, 3, "Çok İyi"}}, 17,
            "QRLabel34");

    question(136.5, 36.0, "Geçirdiği önemli hastalıklar");
    fieldBoxes(
        {{137.8,
          {{"OS_MENENJIT", "Menenjit"}, {"OS_KABAKULAK", "Kabakulak"}, {"OS_KIZAMIK", "Kızamık"}}},
         {144.2,
          {{"OS_SARILIK", "Sarılık"}, {"OS_DIFTERI", "Difteri"}, {"OS_BOGMACA", "Boğmaca"}}}});
    w.text(85.2, 152.4, u("Diğer"), arial(11, false, true));
    w.boxField(97.6, 154.3, 68.0, 17.2, u("OS_DIGER_HASTALIK"));

    question(178.9, 26.7, "Gözlenen karakter özellikleri");
    fieldBoxes(
        {{180.2, {{"GB_NESELI", "Neşeli"}, {"GB_TELASLI", "Telaşlı"}, {"GB_DURGUN", "Durgun"}}},
         {186.5,
          {{"GB_ATILGAN", "Atılgan"},
           {"GB_SINIRLI", "Sinirli"},
           {"GB_SAMIMI", "Samimi Açık Sözlü"}}},
         {192.9,
          {{"GB_DIKKATLI", "Dikkatli"}, {"GB_KORUYUCU", "Koruyucu"}, {"YARATICI", "Yaratıcı"}}},
         {199.2, {{"GB_LIDER", "Lider"}, {"GB_BAGIMLI", "Bağımlı"}, {"REKABETCI", "Rekabetçi"}}}});

    question(212.7, 6.6, "Sınıf Öğretmeni");
    w.field(80.4, 213.8, u("OG1_SINIF_OGRETMENI"));

    // The print handlers of each graded row's first caption.
    const struct {
        const char *label;
        const char *field;
        const QStringList *words;
        int firstBox;
    } rules[] = {
        {"QRLabel18", "GB_BEDEN_ARIZA", &picklists::yesNo(), 1},
        {"QRLabel20", "GB_EKONOMIK_DURUM", &picklists::ratings(), 3},
        {"QRLabel24", "GB_DERLERLE_ILGISI", &picklists::interests(), 7},
        {"QRLabel29", "GB_AILENEN_ILGISI", &picklists::interests(), 12},
        {"QRLabel34", "GB_ARKADASLARI_ILGISI", &picklists::ratings(), 17},
    };
    for (const auto &rule : rules) {
        const QString field = QString::fromLatin1(rule.field);
        const QStringList words = *rule.words;
        const int first = rule.firstBox;
        r.element(QString::fromLatin1(rule.label))->beforePrint = [&r, field, words, first] {
            applyRule(r, field, words, first);
        };
    }
}

} // namespace forms
