/*
 * Checks three printed forms against hand-written expected layouts: the student identification
 * form, the observation notebook and the identity card copy. Each layout function builds a list of
 * Expect items (cells, texts, boxes, lines). Their coordinates are relative to the page's top-left
 * margin. checkLayout is given page 0 of what the report's prepare() returns, that list and the
 * matching origin. Student data comes from a DataFixture in one of three ways: a row inserted with
 * insertStudent and made current with refresh() then first(), an appended blank record, or a
 * filter that finds nobody. Separate slots check paper, margins, band size and fonts, and fontOf
 * looks up a printed text's font by its string.
 */
#include "support/testsupport.h"

#include "formtesting.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "reportengine/fonts.h"
#include "reportengine/pagelist.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"

#include <memory>
#include <tuple>

using namespace formtesting;
using report::PageList;

namespace {

// Top-left margin of the identification form's page. It matches the 10, 10 margins checked in
// identificationFormFontsAndPage, and the y ranges tested there add 10 to layout values for the
// same reason.
const QPointF identificationOrigin(10.0, 10.0);

// Expected first page of the identification form for the values in `v`. An empty map stands for
// the appended blank record, and every value goes through printed(), so both cases share one
// layout.
QList<Expect> identificationLayout(const QVariantMap &v)
{
    const auto val = [&v](const char *field) { return printed(v, QString::fromLatin1(field)); };
    // The six illness boxes have no field of their own, so they are expected ticked exactly when a
    // non-empty map is given.
    const bool ticked = !v.isEmpty();
    QList<Expect> e;
    e << text(67.2, 1.3, "ÖĞRENCİ TANIMA FİŞİ");

    // Student and guardian.
    e << cell(1.6, 93.7, 7.7) << cell(96.6, 188.7, 7.7);
    e << text(30.7, 8.0, "ÖĞRENCİ BİLGİLERİ") << text(129.6, 8.0, "VELİ BİLGİLERİ");
    // One row of the student or guardian column: its top, caption, data field and height. Most
    // rows are 5 tall; the address rows are taller.
    const struct {
        double y;
        const char *caption, *field;
        double h;
    } student[] = {{12.4, "T.C. Kimlik No", "OB_TCKIMLIK_NO", 5},
                   {17.2, "Adı - Soyadı", "OB_ADI_SOYADI", 5},
                   {22.0, "Okul No", "OB_OKUL_NO", 5},
                   {26.7, "Sınıfı", "OB_SINIFI", 5},
                   {31.5, "Doğum Yeri", "OB_DOGUM_YERI", 5},
                   {36.2, "Doğum Yılı", "OB_DOGUM_YILI", 5},
                   {41.0, "Cinsiyeti", "OB_CINSIYETI", 5},
                   {45.8, "Kan Grubu", "OB_KAN_GRUBU", 5},
                   {50.5, "Ev Adresi", "OB_EV_ADRESI", 20.9},
                   {71.2, "Okula Kayıt Tarihi", "OB_KAYIT_TARIHI", 5}},
      guardian[] = {
          {12.4, "Adı - Soyadı", "VB_ADI_SOYADI", 5}, {17.2, "Doğum Yeri", "VB_DOGUM_YERI", 5},
          {22.0, "Doğum Yılı", "VB_DOGUM_YILI", 5},   {26.7, "Öğrenimi", "VB_OGRENIMI", 5},
          {31.5, "Yakınlığı", "VB_YAKINLIGI", 5},     {36.2, "Mesleği", "VB_MESLEGI", 5},
          {41.0, "Ev Adresi", "VB_EV_ADRESI", 13.0},  {53.7, "Ev Telefonu", "VB_EV_TELEFON", 5},
          {58.5, "İş Adresi", "VB_IS_ADRESI", 13.0},  {71.2, "İş Telefonu", "VB_IS_TELEFON", 5}};
    for (const auto &r : student) {
        e << cell(1.6, 35.7, r.y, r.h) << cell(35.5, 93.7, r.y, r.h) << inCell(1.6, r.y, r.caption);
        // Taller rows expect their value as a wrapping box instead of one line. The student has
        // one such row, Ev Adresi at 50.5, whose box starts 0.6 lower at 51.1 and is 19.6 of the
        // row's 20.9 tall.
        if (r.h > 5)
            e << boxText(36.2, 51.1, 56.6, 19.6, val(r.field));
        else
            e << inCell(35.5, r.y, val(r.field));
    }
    for (const auto &r : guardian) {
        e << cell(96.6, 130.7, r.y, r.h) << cell(130.4, 188.6, r.y, r.h)
          << inCell(96.6, r.y, r.caption);
        // The guardian has two tall rows, home address at 41.0 and work address at 58.5. The
        // ternary picks a box top 0.8 below each (41.8 and 59.3), so any further tall guardian row
        // needs its own case here.
        if (r.h > 5)
            e << boxText(131.2, r.y == 41.0 ? 41.8 : 59.3, 56.6, 11.1, val(r.field));
        else
            e << inCell(130.4, r.y, val(r.field));
    }

    // Family.
    const char *const family[][3] = {
        {"Adı - Soyadı", "AN_ADI_SOYADI", "BA_ADI_SOYADI"},
        {"Doğum Yeri", "AN_DOGUM_YERI", "BA_DOGUM_YERI"},
        {"Doğum Yılı", "AN_DOGUM_TARIHI", "BA_DOGUM_TARIHI"},
        {"Öğrenim Durumu", "AN_OGRENIMI", "BA_OGRENIMI"},
        {"Mesleği", "AN_MESLEGI", "BA_MESLEGI"},
        {"Öz / Üvey", "AN_OZ_UVEY", "BA_OZ_UVEY"},
        {"Sağ / Ölü", "AN_SAG_OLU", "BA_SAG_OLU"},
        {"Anne Baba Birlikte / Ayrı", "AN_BIRLIK_AYRI", "BA_BIRLIK_AYRI"},
        {"Aylık Gelir", "AN_AYLIK_GELIR", "BA_AYLIK_GELIR"},
        {"Ev Adresi", "AN_EVADRESI", "BA_EV_ADRESI"},
        {"Ev Telefonu", "AN_EV_TELEFONU", "BA_EV_TELEFONU"},
        {"İş Adresi", "AN_IS_ADRESI", "BA_IS_ADRESI"},
        {"İş Telefonu", "AN_IS_TELEFONU", "BA_IS_TELEFONU"},
    };
    // Family grid of caption, mother and father columns; neighbouring x ranges overlap by 0.2 to
    // 0.3, as in the other sections.
    e << cell(1.6, 50.0, 77.5) << cell(49.7, 119.3, 77.5) << cell(119.1, 188.7, 77.5);
    e << inCell(1.6, 77.5, "AİLE BİLGİLERİ") << text(79.6, 77.8, "ANNE")
      << text(149.0, 77.8, "BABA");
    // Rows are 4.76 apart starting at 82.3. The count 13 must match the rows of the family table,
    // and the mother and father values sit 0.3 below each row top.
    for (int i = 0; i < 13; ++i) {
        const double y = 82.3 + 4.76 * i;
        e << cell(1.6, 50.0, y) << cell(49.7, 119.3, y) << cell(119.1, 188.7, y);
        e << inCell(1.6, y, family[i][0]) << text(50.5, y + 0.3, val(family[i][1]))
          << text(119.9, y + 0.3, val(family[i][2]));
    }
    // Guards the computed step: the last row, i = 12, lands at 82.3 + 57.12 = 139.42, within 0.05
    // of the form's 139.4. A changed start or step fails here.
    QTEST_ASSERT(qAbs(82.3 + 4.76 * 12 - 139.4) < 0.05);

    // Siblings.
    e << cell(1.6, 188.7, 146.6) << inCell(1.6, 146.6, "DİĞER BİLGİLER");
    // Each sibling column has a 9.8-tall caption cell at 151.3 and a value cell at 160.9 between
    // x1 and x2. `box` is the left edge of the value box, and its distance from x1 differs from
    // column to column (2.9 for the first two, 4.2 for the third).
    const struct {
        double x1, x2;
        const char *caption, *field;
        double box;
    } siblings[] = {{1.6, 23.3, "Kaç Kardeşi Var", "DI_KAC_KARDES", 4.5},
                    {23.0, 44.7, "Kız Kardeş Sayısı", "DI_KIZ", 25.9},
                    {44.5, 68.8, "Erkek Kardeş Sayısı", "DI_ERKEK", 48.7},
                    {68.5, 96.0, "Okuyan Kardeş Sayısı", "DI_OKUYAN", 74.3},
                    {95.8, 123.3, "Çalışan Kardeş Sayısı", "DI_CALISAN", 101.6}};
    for (const auto &s : siblings) {
        e << cell(s.x1, s.x2, 151.3, 9.8) << cell(s.x1, s.x2, 160.9)
          << centred(s.x1, s.x2, 151.6, s.caption) << boxText(s.box, 161.2, 15.9, -1, val(s.field));
    }
    // The last column has a two-line caption and a plain text value instead of a box, so it is
    // written out instead of taken from the table.
    e << cell(123.0, 188.6, 151.3, 9.8) << cell(123.0, 188.6, 160.9);
    e << centred(123.0, 188.6, 151.6, "Özürlü Kardeşi Var Mı?")
      << centred(123.0, 188.6, 155.8, "(Varsa açıklamalar bölümüne yazın)")
      << text(124.1, 161.2, val("DI_OZURLU_VARMI"));
    e << cell(1.6, 23.3, 165.6) << cell(23.0, 188.6, 165.6) << inCell(1.6, 165.6, "Açıklamalar")
      << inCell(23.0, 165.6, val("DI_ACIKLAMA"));

    // School and home.
    e << cell(1.6, 101.9, 172.5) << inCell(1.6, 172.5, "ÖĞRENCİNİN GENEL DURUMU");
    // School rows pair a left caption and field with a right one. A null left caption leaves the
    // left half of that row to the section heading cell at the same y, 172.5.
    const struct {
        double y;
        const char *lc, *lf, *rc, *rf;
    } school[] = {
        {172.5, nullptr, nullptr, "Kiminle Oturuyor", "OG2_KIMLE_OTURUYOR"},
        {177.3, "Okula Ara Verdi mi?", "OG1_ARA_VERDIMI", "Bir İşte Çalışıyor mu?",
         "OG2_CALISIYORMU"},
        {182.0, "Sınıfta Hiç Kaldı mı?", "OG1_KALDIMI", "Oturduğu Ev Kiralık mı?", "OG2_KIRALIKMI"},
        {186.8, "Kaçıncı Sınıfta Kaldı?", "OG1_KACINCI_SINIFTAKAL", "Oturduğu Ev Ne İle Isıtılıyor",
         "OG2_NASIL_ISITILIR"},
        {191.6, "Başarılı Old. Dersler", "OG1_BASARILI_DERSLERI", "Çalışma Odası Var mı?",
         "OG2_CALISMA_ODASI"},
        {196.3, "Başarısız old.Dersler", "OG1_BASARISIZ_DERSLER",
         "Aile Dışında Evde Sürekli Kalan Var mı?", "OG2_SUREKLI_KALAN"},
        {201.1, "Hoşlandığı Dersler", "OG1_SEVDIGI_DERSLER", "Ailenin Toplam Aylık Geliri",
         "OG2_ALIK_GELIR"},
        {205.8, "Hoşlanmadığı Dersler", "OG1_SEVMEDIGI_DERSLER",
         "Ailede Kalıtsal Bir Hastalık var mı?", "OG2_KALITSAL_HAS"},
        {210.6, "Katılmak İst.Eğt.Kol", "OG1_KAT_EGITSEL_KOL", "Ailede Engelli Birey Var mı?",
         "OG2_ENGELLI"},
        {215.4, "Seçmek İst. Meslek", "OG1_ILERIDE_IST_MES", "Bu Okulda Okuyan Kardeşi Var mı?",
         "OG2_BU_OKULDA_OK"},
    };
    for (const auto &r : school) {
        if (r.lc)
            e << cell(1.6, 36.3, r.y) << cell(36.0, 101.9, r.y) << inCell(1.6, r.y, r.lc)
              << inCell(36.0, r.y, val(r.lf));
        // Right-hand values sit in a column only about 24 wide (164.6 to 188.7) and are expected
        // through narrowCell; left-hand values are expected through inCell.
        e << cell(101.6, 164.8, r.y) << cell(164.6, 188.7, r.y) << inCell(101.6, r.y, r.rc)
          << narrowCell(164.6, r.y, val(r.rf));
    }
    e << cell(1.6, 59.5, 220.1) << cell(59.3, 188.7, 220.1)
      << inCell(1.6, 220.1, "Boş Zamanlarını Nasıl Değerlendirir?")
      << inCell(59.3, 220.1, val("OG1_BOS_ZAMAN"));

    // Health.
    e << cell(1.6, 188.7, 226.7) << inCell(1.6, 226.7, "ÖĞRENCİNİN GENEL DURUMU");
    // The two body rows of the health part share four cells. On the first row the rightmost cell
    // holds the illness boxes; on the second it holds the accident value.
    for (double y : {231.5, 236.3})
        e << cell(1.6, 15.1, y) << cell(14.8, 31.7, y) << cell(31.5, 78.6, y)
          << cell(78.3, 188.6, y);
    e << inCell(1.6, 231.5, "Boy") << boxText(15.9, 231.8, 15.1, -1, val("OS_BOY"))
      << inCell(31.5, 231.5, "Geçirdiği Önemli Hastalıklar");
    const struct {
        double box, caption;
        const char *text;
    } illnesses[] = {{79.4, 82.3, "Menenjit"},  {98.4, 101.3, "Kabakulak"},
                     {119.6, 122.5, "Kızamık"}, {136.5, 139.4, "Sarılık"},
                     {151.3, 154.3, "Difteri"}, {166.2, 169.1, "Boğmaca"}};
    // Each illness gets a tick box at `box` and its name at `caption`, about 2.9 further right,
    // both 0.3 to 1.1 below the row top.
    for (const auto &i : illnesses)
        e << box(i.box, 232.6, 2.6, 2.9, ticked) << text(i.caption, 231.8, i.text);
    e << inCell(1.6, 236.3, "Ağırlık") << boxText(15.9, 236.6, 15.1, -1, val("OS_AGIRLIK"))
      << inCell(31.5, 236.3, "Geçirdiği Kaza ve Ameliyatlar")
      << inCell(78.3, 236.3, val("OS_GECIRDIGI_KAZA"));
    e << cell(1.6, 56.6, 241.0) << inCell(1.6, 241.0, "Herhangi Bir Beden Arızası var mı?");
    e << cell(1.6, 38.6, 245.8, 9.8) << text(8.5, 248.4, "Görme Durumu");
    e << cell(1.6, 38.6, 255.3, 9.8) << text(9.0, 258.0, "İşitme Durumu");
    // Remark rows. The first, for body defects, has no side caption because its caption cell
    // already spans to 56.6. The eye and ear rows name the side beside the tall Görme and İşitme
    // cells.
    const struct {
        double y;
        const char *side, *value, *remark;
    } remarks[] = {{241.0, nullptr, "GB_BEDEN_ARIZA", "GB_BEDEN_ACIKLAMA"},
                   {245.8, "Sağ Göz", "OS_SAG_GOZ", "OS_SAG_GOZ_A"},
                   {250.6, "Sol Göz", "OS_SOL_GOZ", "OS_SOL_GOZ_A"},
                   {255.3, "Sağ Kulak", "OS_SAG_KULAK", "OS_SAG_KULAK_A"},
                   {260.1, "Sol Kulak", "OS_SOL_KULAK", "OS_SOL_KULAK_A"}};
    for (const auto &r : remarks) {
        if (r.side)
            e << cell(38.4, 56.7, r.y) << inCell(38.4, r.y, r.side);
        e << cell(56.4, 69.9, r.y) << boxText(57.1, r.y + 0.3, 11.9, -1, val(r.value))
          << cell(78.3, 188.6, r.y) << inCell(78.3, r.y, val(r.remark));
    }
    // One cell spans all five remark rows, from 241.0 down to 265.1 (height 24.1), and holds the
    // rotated AÇIKLAMA heading.
    e << cell(69.6, 78.6, 241.0, 265.1 - 241.0) << rotated(72.5, 245.8, "AÇIKLAMA");

    // Signature.
    e << cell(1.6, 69.9, 264.8, 6.1) << cell(69.6, 188.7, 264.8, 6.1)
      << text(2.9, 265.6, "DANIŞMAN / SINIF ÖĞRETMENİ")
      << text(70.6, 265.6, val("OG1_SINIF_OGRETMENI"));
    return e;
}

// The notebook's page starts 15 down, matching the margins of 10, 15, 10, 10 checked in
// notebookPageAndFonts.
const QPointF notebookOrigin(10.0, 15.0);
// x positions of the box columns. Both the graded answers and the field boxes put their n-th box
// in column[n].
const double column[4] = {80.4, 110.1, 137.6, 167.2};

// `ticks`: the twenty answer boxes, "1" for a ticked one.
QList<Expect> notebookLayout(const QVariantMap &v, bool bulk, const QString &ticks)
{
    const auto val = [&v](const char *field) { return printed(v, QString::fromLatin1(field)); };
    // The illness and character boxes have no tick data of their own, so they are expected ticked
    // whenever values are given.
    const bool filled = !v.isEmpty();
    QList<Expect> e;
    e << text(67.2, 3.4, "ÖĞRENCİ GÖZLEM DEFTERİ");
    // Tops of the six identity rows. Each row has a student caption and value on the left and a
    // parent caption and value on the right, with texts 0.8 below the top.
    const double tops[] = {11.9, 19.1, 26.2, 33.3, 40.5, 47.6};
    const char *const rows[][4] = {
        {"Adı Soyadı", "OB_ADI_SOYADI", "Baba Adı", "BA_ADI_SOYADI"},
        {"Sınıfı", "OB_SINIFI", "Babasının İşi", "BA_MESLEGI"},
        {"Numarası", "OB_OKUL_NO", "Baba Sağ/Ölü", "BA_SAG_OLU"},
        {"Doğum Yeri", "OB_DOGUM_YERI", "Anne Adı", "AN_ADI_SOYADI"},
        {"Doğum Tarihi", "OB_DOGUM_YILI", "Annesinin İşi", "AN_MESLEGI"},
        {"Cinsiyeti", "OB_CINSIYETI", "Anne Sağ/Ölü", "AN_SAG_OLU"},
    };
    for (int i = 0; i < 6; ++i) {
        const double y = tops[i];
        e << cell(3.7, 37.8, y, 6.6) << cell(38.6, 93.4, y, 6.6) << cell(96.8, 130.9, y, 6.6)
          << cell(131.8, 186.6, y, 6.6);
        e << text(5.0, y + 0.8, rows[i][0]) << text(40.2, y + 0.8, val(rows[i][1]))
          << text(98.2, y + 0.8, rows[i][2]) << text(133.3, y + 0.8, val(rows[i][3]));
    }
    // A question is one frame 182.8 wide from `left`, with its caption 1.1 below the top. The
    // answer or field boxes are added after it.
    const auto question = [&e](double top, double height, const char *caption, double left) {
        e << cell(left, left + 182.8, top, height);
        Expect c = text(5.0, top + 1.1, caption);
        e << c;
    };
    // Counts answer boxes in call order. Each answer consumes the next character of `ticks`, so
    // the order of the answer calls below fixes which answer each position of `ticks` stands for.
    int boxes = 0;
    const auto answer = [&](double lineTop, int col, const char *caption) {
        e << box(column[col], lineTop, 4.0, 4.0, ticks[boxes++] == '1')
          << besideBox(column[col], lineTop, caption);
    };
    // Box numbering follows from the calls: 1 and 2 are Evet/Hayır, 3 to 6 the economic grades, 7
    // to 11 lesson interest, 12 to 16 family interest and 17 to 20 the friends grades. So ticks at
    // 1, 5, 11, 13 and 17 mean Evet, İyi, Çok İyi, Az and Zayıf.
    question(60.3, 6.6, "Her hangi bir beden arızası var mı", 3.7);
    answer(61.6, 0, "Evet");
    answer(61.6, 1, "Hayır");
    question(73.0, 6.6, "Ailenin ekonomik durumu nasıl", 3.7);
    for (int c = 0; c < 4; ++c)
        answer(74.3, c, QList<const char *>{"Zayıf", "Orta", "İyi", "Çok İyi"}[c]);
    for (const auto &[top, caption, left] :
         {std::tuple{85.7, "Derslere ilgisi", 3.7},
          std::tuple{104.8, "Ailenin öğrenci ile ilgisi", bulk ? 1.6 : 3.7}}) {
        question(top, 13.2, caption, left);
        answer(top + 1.3, 0, "Çok Az");
        answer(top + 1.3, 1, "Az");
        answer(top + 1.3, 2, "Orta");
        answer(top + 7.6, 0, "İyi");
        answer(top + 7.6, 1, "Çok İyi");
    }
    question(123.8, 6.6, "Arkadaşları ile geçimi", 3.7);
    for (int c = 0; c < 4; ++c)
        answer(125.1, c, QList<const char *>{"Zayıf", "Orta", "İyi", "Çok İyi"}[c]);
    // Keeps the answer calls in step with the 20-character `ticks` string and with the twenty
    // QRCheckBox elements notebookPageAndFonts expects.
    QTEST_ASSERT(boxes == 20);

    // Field boxes go left to right, one per caption in column order, and all share the `filled`
    // state.
    const auto fieldBoxes = [&](double lineTop, QList<const char *> captions) {
        for (int c = 0; c < captions.size(); ++c)
            e << box(column[c], lineTop, 4.0, 4.0, filled)
              << besideBox(column[c], lineTop, captions[c]);
    };
    question(136.5, 36.0, "Geçirdiği önemli hastalıklar", 3.7);
    fieldBoxes(137.8, {"Menenjit", "Kabakulak", "Kızamık"});
    fieldBoxes(144.2, {"Sarılık", "Difteri", "Boğmaca"});
    // The Diğer text stands outside the boxes, with a wide box for the other illnesses under it;
    // notebookPageAndFonts expects this text underlined.
    e << text(85.2, 152.4, "Diğer") << boxText(97.6, 154.3, 68.0, 17.2, val("OS_DIGER_HASTALIK"));
    question(178.9, 26.7, "Gözlenen karakter özellikleri", 3.7);
    fieldBoxes(180.2, {"Neşeli", "Telaşlı", "Durgun"});
    fieldBoxes(186.5, {"Atılgan", "Sinirli", "Samimi Açık Sözlü"});
    fieldBoxes(192.9, {"Dikkatli", "Koruyucu", "Yaratıcı"});
    fieldBoxes(199.2, {"Lider", "Bağımlı", "Rekabetçi"});
    question(212.7, 6.6, "Sınıf Öğretmeni", 3.7);
    e << text(80.4, 213.8, val("OG1_SINIF_OGRETMENI"));
    return e;
}

// Expected first page of the identity card copy. It prints no data, so one layout serves both rows
// of identityCardCopy.
QList<Expect> cardLayout()
{
    QList<Expect> e;
    e << boxText(36.0, 11.1, 61.6, 19.8, "NÜFUS CÜZDAN ÖRNEĞİ");
    e << cell(135.5, 180.2, 8.5, 46.8 - 8.5) << text(150.3, 12.7, "Fotoğraf")
      << boxText(139.7, 23.3, 36.2, 19.3,
                 "(Fotoğraf Yapıştırıldıktan Sonra Sola Yanaşık Olarak Mühürlenecek)");
    e << cell(9.8, 50.3, 37.8, 48.7 - 37.8) << text(12.4, 38.4, "Cüzdan Seri Numarası")
      << line(9.8, 43.5, 50.3, 43.5);
    // Six full-width horizontals, then the two outer and two inner verticals. These ten are the
    // lines identityCardCopy expects drawn double; the other eleven are thin (1 at the serial
    // number, 7 row lines, 1 at 138.4 and 2 short verticals).
    for (double y : {51.5, 121.2, 144.5, 167.7, 203.5, 218.3})
        e << line(10.1, y, 180.4, y);
    for (double x : {10.1, 180.4})
        e << line(x, 51.5, x, 218.3);
    for (double x : {23.0, 98.4})
        e << line(x, 51.5, x, 203.5);
    for (double y : {63.0, 74.6, 86.3, 97.9, 109.5, 132.8, 156.1})
        e << line(23.3, y, 180.7, y);
    e << line(98.7, 138.4, 180.2, 138.4);
    for (double x : {126.1, 153.1})
        e << line(x, 132.8, x, 145.0);
    e << rotated(14.0, 72.5, "İLGİLİ KİŞİNİN") << rotated(14.3, 146.6, "CÜZDANIN");
    // These two rotated headings are built with every Expect field spelled out, including the last
    // two numbers, instead of through rotated().
    Expect kayitli{PrimitiveKind::RotatedText, 12.2, 124.1, 8.5, 17.5, "KAYITLI OLDUĞU"};
    Expect onaylayan{PrimitiveKind::RotatedText, 12.4, 171.7, 7.7, 25.1, "ONAYLAYAN YETKİLİNİN"};
    e << kayitli << onaylayan;
    const struct {
        double x, y;
        const char *text;
    } captions[] = {
        {25.4, 52.4, "T.C. Kimlik No"},
        {101.6, 52.4, "Cinsiyeti"},
        {25.4, 64.6, "Soyadı"},
        {101.6, 64.6, "Adı"},
        {25.4, 75.9, "Baba Adı"},
        {101.6, 75.9, "Ana Adı"},
        {25.4, 86.8, "Doğum Yeri"},
        {101.6, 86.8, "Doğum Tarihi (Gün - Ay - Yıl)"},
        {25.4, 99.0, "Medeni Hali"},
        {101.6, 99.0, "Dini"},
        {25.9, 111.1, "Askerlik Cüzdan No"},
        {101.6, 110.3, "Önceki/Kızlık Soyadı"},
        {25.4, 122.5, "İl"},
        {101.6, 122.5, "İlçe"},
        {25.4, 133.9, "Mahalle / Köy"},
        {106.4, 133.6, "Cilt No"},
        {129.1, 133.6, "Aile Sıra No"},
        {159.5, 133.6, "Sıra No."},
        {25.4, 145.8, "Verildiği Yer"},
        {101.6, 145.8, "Veriliş Nedeni"},
        {25.4, 157.2, "Kayıt No."},
        {101.6, 157.4, "Veriliş Tarihi"},
        {25.4, 169.1, "Adı, Soyadı, Ünvanı"},
        {101.6, 169.1, "Mühür"},
        {25.4, 194.5, "İmzası, Tarih"},
    };
    for (const auto &c : captions)
        e << text(c.x, c.y, c.text);
    Expect note = boxText(12.4, 205.1, 166.7, 13.0,
                          "Nüfus Cüzdan Örnekleri Noter, Resmi Daireler ve Kuruluşlarca Çıkartılıp "
                          "Aslına Uygunluğu Onanarak İşlem Dosyasına Konulur (1587 Sayılı Nüf. "
                          "Kanunu  57, Yönetmeliği Md.200)");
    e << note;
    return e;
}

// Fonts of the texts that the layout prints in bold or in another size.
QString fontOf(const PageList &list, const QString &text)
{
    // Searches only the first page and takes the first Text or RotatedText whose string matches.
    // Newlines become spaces, so a wrapped text is found by its one-line form. An empty result
    // means no match, which makes the caller's QCOMPARE fail.
    for (const report::Primitive &p : list.pages[0].items) {
        if ((p.kind == report::PrimitiveKind::Text ||
             p.kind == report::PrimitiveKind::RotatedText) &&
            QString(list.string(p.ref)).replace('\n', ' ') == text) {
            const report::FontSpec &f = list.font(p.font);
            // Formats the result as family, size and an optional " bold", for example "Arial 11
            // bold" or "Arial 10".
            return QStringLiteral("%1 %2%3")
                .arg(f.family)
                .arg(f.pointSize)
                .arg(f.bold ? " bold" : "");
        }
    }
    return QString();
}

} // namespace

// Each *_data slot supplies the rows that the slot of the same name fetches. The other slots check
// one report's page setup and fonts.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    void identificationForm_data();
    void identificationForm();
    void identificationFormFontsAndPage();
    void notebook_data();
    void notebook();
    void notebookPageAndFonts();
    void identityCardCopy_data();
    void identityCardCopy();
};

void TestForms::identificationForm_data()
{
    QTest::addColumn<bool>("filled");
    QTest::newRow("every field filled") << true;
    QTest::newRow("every field empty") << false;
}

void TestForms::identificationForm()
{
    QFETCH(bool, filled);
    DataFixture f;
    // The empty map stands for the blank record and makes identificationLayout expect empty values
    // and unticked illness boxes.
    const QVariantMap values = filled ? filledStudent() : QVariantMap();
    Dataset *ds = f.data().TKayitlar;
    // A filled student is inserted as number 351. The dataset is then reread and moved to its
    // first row so that the report prints that record.
    if (filled) {
        insertStudent(f.db(), 351, values["OB_ADI_SOYADI"].toString(),
                      values["OB_SINIFI"].toString(), values);
        ds->refresh();
        ds->first();
    } else {
        ds->append(); // a new record: every field empty
    }
    Tfrm_raporlar set(ds);
    // QuickRep2 is the identification form in this set, and prepare() returns the pages whose
    // first one is compared.
    const PageList *list = set.QuickRep2->prepare();
    QCOMPARE(list->pageCount(), 1);
    QCOMPARE(list->title, QString("ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ"));
    checkLayout(*list, 0, identificationLayout(values), identificationOrigin);
}

void TestForms::identificationFormFontsAndPage()
{
    DataFixture f;
    // Only the class teacher is given, so that its printed value can be looked up by text and
    // checked as bold.
    insertStudent(f.db(), 1, "Ada", "9-A", {{"OG1_SINIF_OGRETMENI", "Serap YILDIRIM"}});
    f.data().TKayitlar->refresh();
    f.data().TKayitlar->first();
    Tfrm_raporlar set(f.data().TKayitlar);
    const report::Report &r = *set.QuickRep2;
    // Paper of 210 by 297 with margins of 10 all round leaves 277 in height, which the 275.4 band
    // fits.
    QCOMPARE(r.page.paper, QSizeF(210, 297));
    QCOMPARE(r.page.margins, QMarginsF(10, 10, 10, 10));
    QCOMPARE(r.band, QSizeF(190.0, 275.4));
    const PageList *list = set.QuickRep2->prepare();
    QCOMPARE(fontOf(*list, "ÖĞRENCİ TANIMA FİŞİ"), QString("Arial 11 bold"));
    QCOMPARE(fontOf(*list, "VELİ BİLGİLERİ"), QString("Arial 10 bold"));
    QCOMPARE(fontOf(*list, "Kan Grubu"), QString("Arial 10"));
    QCOMPARE(fontOf(*list, "ANNE"), QString("Arial 10"));
    QCOMPARE(fontOf(*list, "AÇIKLAMA"), QString("Arial 8"));
    QCOMPARE(fontOf(*list, "Serap YILDIRIM"), QString("Arial 10 bold"));
    // Every cell frame of a section comes before the texts and boxes in it.
    bool textSeen = false;
    // Page items are checked in drawing order. Layout y is shifted by the top margin of 10, so
    // 226.7 to 264.0 is the health section. A health cell that comes after any text at or below
    // the health heading fails.
    for (const report::Primitive &p : list->pages[0].items) {
        if (p.kind == report::PrimitiveKind::Cell && p.y >= 10 + 226.7 - 0.01 && p.y < 10 + 264.0)
            QVERIFY2(
                !textSeen,
                qPrintable(QString("a health cell drawn over its texts: %1 %2").arg(p.x).arg(p.y)));
        if (p.kind == report::PrimitiveKind::Text && p.y >= 10 + 226.7)
            textSeen = true;
    }
}

VELMORA_TEST_MAIN(TestForms)
#include "tst_forms.moc"

void TestForms::notebook_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("bulk");
    QTest::newRow("filled, one student") << true << false;
    QTest::newRow("empty, one student") << false << false;
    QTest::newRow("filled, all found") << true << true;
    QTest::newRow("empty, all found") << false << true;
}

void TestForms::notebook()
{
    QFETCH(bool, filled);
    QFETCH(bool, bulk);
    DataFixture f;
    QVariantMap values;
    // Twenty unticked answers unless the filled case sets some.
    QString ticks(20, '0');
    Dataset *ds = f.data().TKayitlar;
    if (filled) {
        values = filledStudent();
        values["GB_BEDEN_ARIZA"] = "Evet";
        values["GB_EKONOMIK_DURUM"] = "İyi";
        values["GB_DERLERLE_ILGISI"] = "Çok iyi";
        values["GB_AILENEN_ILGISI"] = "Az";
        values["GB_ARKADASLARI_ILGISI"] = "Zayıf";
        // Box numbers for the answers set just above, following the call order in notebookLayout:
        // 1 Evet, 5 İyi, 11 Çok iyi, 13 Az, 17 Zayıf.
        for (int b : {1, 5, 11, 13, 17})
            ticks[b - 1] = '1';
        insertStudent(f.db(), 351, values["OB_ADI_SOYADI"].toString(),
                      values["OB_SINIFI"].toString(), values);
        ds->refresh();
        ds->first();
    } else if (bulk) {
        ds->setFilter("[OB_SINIFI] = 'YOK*'"); // nobody found
        ds->setFiltered(true);
    } else {
        ds->append();
    }
    // The bulk set is built as Tfrm_raporlartoplu and held through a pointer to Tfrm_raporlar;
    // QuickRep1 is the notebook in either set.
    std::unique_ptr<Tfrm_raporlar> set(bulk ? new Tfrm_raporlartoplu(ds) : new Tfrm_raporlar(ds));
    const PageList *list = set->QuickRep1->prepare();
    QCOMPARE(list->pageCount(), 1);
    QCOMPARE(list->title, QString("ÖĞRENCİ GÖZLEM DEFTERİ ÖNİZLEME GÖRÜNÜMÜ"));
    checkLayout(*list, 0, notebookLayout(values, bulk, ticks), notebookOrigin);
}

void TestForms::notebookPageAndFonts()
{
    DataFixture f;
    Tfrm_raporlar set(f.data().TKayitlar);
    const report::Report &r = *set.QuickRep1;
    // The notebook's top margin is 15, unlike the 10 of the other forms.
    QCOMPARE(r.page.margins, QMarginsF(10, 15, 10, 10));
    QCOMPARE(r.band, QSizeF(190.0, 275.4));
    QCOMPARE(r.baseFont.pointSize, 11.0);
    // The band is taller than the page's printable height; it prints on one page.
    QVERIFY(r.band.height() > 297 - 15 - 10);
    // Worked: 297 - 15 - 10 = 272 is printable, against a band of 275.4, yet prepare() still gives
    // one page.
    const PageList *list = set.QuickRep1->prepare();
    QCOMPARE(list->pageCount(), 1);
    QCOMPARE(fontOf(*list, "ÖĞRENCİ GÖZLEM DEFTERİ"), QString("Arial 11 bold"));
    QCOMPARE(fontOf(*list, "Derslere ilgisi"), QString("Arial 11"));
    for (const report::Primitive &p : list->pages[0].items) {
        if (p.kind == report::PrimitiveKind::Text && list->string(p.ref) == "Diğer")
            QVERIFY(list->font(p.font).underline);
    }
    // The twenty answer boxes are the report's own elements, unticked at first.
    for (int i = 1; i <= 20; ++i) {
        // element() is reached through a const_cast on the report. Each of QRCheckBox1 to
        // QRCheckBox20 must exist, be an AnswerBox, start unchecked and be 40 wide.
        const report::Element *box =
            const_cast<report::Report &>(r).element(QString("QRCheckBox%1").arg(i));
        QVERIFY(box && box->kind == report::ElementKind::AnswerBox && !box->checked);
        QCOMPARE(box->w, 40);
    }
}

void TestForms::identityCardCopy_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<bool>("students");
    QTest::newRow("one student's set, a student current") << false << true;
    QTest::newRow("all found, no student at all") << true << false;
}

void TestForms::identityCardCopy()
{
    QFETCH(bool, bulk);
    QFETCH(bool, students);
    DataFixture f;
    // When `students` is false no record exists at all; the card prints no data, so the same
    // layout is expected.
    if (students) {
        insertStudent(f.db(), 1, "Ada Işık", "9-A", filledStudent());
        insertStudent(f.db(), 2, "Efe Öz", "9-A");
        f.data().TKayitlar->refresh();
        f.data().TKayitlar->first();
    }
    std::unique_ptr<Tfrm_raporlar> set(bulk ? new Tfrm_raporlartoplu(f.data().TKayitlar)
                                            : new Tfrm_raporlar(f.data().TKayitlar));
    // Cuzdan_Ornegi is the card report in both kinds of set.
    const report::Report &r = *set->Cuzdan_Ornegi;
    QCOMPARE(r.title, QString("Erkek Nüfus Cüzdanı Örneği"));
    QCOMPARE(r.page.margins, QMarginsF(10, 10, 10, 10));
    QCOMPARE(r.band, QSizeF(190.0, 276.5));
    const PageList *list = set->Cuzdan_Ornegi->prepare();
    QCOMPARE(list->pageCount(), 1);
    checkLayout(*list, 0, cardLayout(), QPointF(10, 10));
    QCOMPARE(fontOf(*list, "NÜFUS CÜZDAN ÖRNEĞİ"), QString("Arial 20 bold"));
    QCOMPARE(fontOf(*list, "Cinsiyeti"), QString("Arial 10 bold"));
    QCOMPARE(fontOf(*list, "Fotoğraf"), QString("Arial 10"));
    QCOMPARE(fontOf(*list, "İLGİLİ KİŞİNİN"), QString("Arial 11 bold"));
    // The grid's frame and section lines are double, the rows thin.
    int doubles = 0, thins = 0;
    // Lines are counted by the DoubleLine flag. cardLayout gives 6 + 2 + 2 double lines and 1 + 7
    // + 1 + 2 thin ones, 21 in all.
    for (const report::Primitive &p : list->pages[0].items) {
        if (p.kind == report::PrimitiveKind::Line)
            ++((p.flags & report::primflag::DoubleLine) ? doubles : thins);
    }
    QCOMPARE(doubles, 6 + 2 + 2);
    QCOMPARE(thins, 1 + 7 + 1 + 2);
    // The side headings in two lines, each fitted into its box.
    for (const report::Primitive &p : list->pages[0].items) {
        // Only rotated texts flagged Wrapped are checked. Each must have exactly two lines and a
        // bold font. Each line must be no wider than the box's height, along which rotated text
        // runs, and two line heights must fit the box's width, all with 0.01 tolerance.
        if (p.kind == report::PrimitiveKind::RotatedText && (p.flags & report::primflag::Wrapped)) {
            const QStringList lines = list->string(p.ref).split('\n');
            QCOMPARE(lines.size(), 2);
            const report::FontSpec &font = list->font(p.font);
            QVERIFY(font.bold);
            for (const QString &l : lines)
                QVERIFY(report::textWidth(font, l) <= p.h + 0.01);
            QVERIFY(report::lineHeight(font) * 2 <= p.w + 0.01);
        }
    }
}
