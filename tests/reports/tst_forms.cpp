#include "support/testsupport.h"

#include "formtesting.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "reportengine/pagelist.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"

using namespace formtesting;
using report::PageList;

namespace {

const QPointF identificationOrigin(10.0, 10.0);

QList<Expect> identificationLayout(const QVariantMap &v)
{
    const auto val = [&v](const char *field) { return printed(v, QString::fromLatin1(field)); };
    const bool ticked = !v.isEmpty();
    QList<Expect> e;
    e << text(67.2, 1.3, "ÖĞRENCİ TANIMA FİŞİ");

    // Student and guardian.
    e << cell(1.6, 93.7, 7.7) << cell(96.6, 188.7, 7.7);
    e << text(30.7, 8.0, "ÖĞRENCİ BİLGİLERİ") << text(129.6, 8.0, "VELİ BİLGİLERİ");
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
        if (r.h > 5)
            e << boxText(36.2, 51.1, 56.6, 19.6, val(r.field));
        else
            e << inCell(35.5, r.y, val(r.field));
    }
    for (const auto &r : guardian) {
        e << cell(96.6, 130.7, r.y, r.h) << cell(130.4, 188.6, r.y, r.h)
          << inCell(96.6, r.y, r.caption);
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
        {"Örenim Durumu", "AN_OGRENIMI", "BA_OGRENIMI"},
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
    e << cell(1.6, 50.0, 77.5) << cell(49.7, 119.3, 77.5) << cell(119.1, 188.7, 77.5);
    e << heading(1.6, 50.0, 77.5, "AİLE BİLGİLERİ") << text(79.6, 77.8, "ANNE")
      << text(149.0, 77.8, "BABA");
    for (int i = 0; i < 13; ++i) {
        const double y = 82.3 + 4.76 * i;
        e << cell(1.6, 50.0, y) << cell(49.7, 119.3, y) << cell(119.1, 188.7, y);
        e << inCell(1.6, y, family[i][0]) << text(50.5, y + 0.3, val(family[i][1]))
          << text(119.9, y + 0.3, val(family[i][2]));
    }
    QTEST_ASSERT(qAbs(82.3 + 4.76 * 12 - 139.4) < 0.05);

    // Siblings.
    e << cell(1.6, 188.7, 146.6) << heading(1.6, 188.7, 146.6, "DİĞER BİLGİLER");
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
          << inCell(s.x1, 151.3, s.caption) << boxText(s.box, 161.2, 15.9, -1, val(s.field));
    }
    e << cell(123.0, 188.6, 151.3, 9.8) << cell(123.0, 188.6, 160.9);
    Expect q = inCell(123.0, 151.3, "Özürlü Kardeşi Var Mı?");
    e << q;
    q = inCell(123.0, 155.5, "(Varsa açıklamalar bölümüne yazın)");
    e << q << text(124.1, 161.2, val("DI_OZURLU_VARMI"));
    e << cell(1.6, 23.3, 165.6) << cell(23.0, 188.6, 165.6) << inCell(1.6, 165.6, "Açıklamalar")
      << inCell(23.0, 165.6, val("DI_ACIKLAMA"));

    // School and home.
    e << cell(1.6, 101.9, 172.5) << heading(1.6, 101.9, 172.5, "ÖĞRENCİNİN GENEL DURUMU");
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
        e << cell(101.6, 164.8, r.y) << cell(164.6, 188.7, r.y) << inCell(101.6, r.y, r.rc)
          << inCell(164.6, r.y, val(r.rf));
    }
    e << cell(1.6, 59.5, 220.1) << cell(59.3, 188.7, 220.1)
      << inCell(1.6, 220.1, "Boş Zamanlarını Nasıl Değerlendirir?")
      << inCell(59.3, 220.1, val("OG1_BOS_ZAMAN"));

    // Health.
    e << cell(1.6, 188.7, 226.7) << heading(1.6, 188.7, 226.7, "ÖĞRENCİNİN GENEL DURUMU");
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
    for (const auto &i : illnesses)
        e << box(i.box, 232.6, 2.6, 2.9, ticked) << text(i.caption, 231.8, i.text);
    e << inCell(1.6, 236.3, "Ağırlık") << boxText(15.9, 236.6, 15.1, -1, val("OS_AGIRLIK"))
      << inCell(31.5, 236.3, "Geçirdiği Kaza ve Ameliyatlar")
      << inCell(78.3, 236.3, val("OS_GECIRDIGI_KAZA"));
    e << cell(1.6, 56.6, 241.0) << inCell(1.6, 241.0, "Herhangi Bir Beden Arızası var mı?");
    e << cell(1.6, 38.6, 245.8, 9.8) << text(8.5, 248.4, "Görme Durumu");
    e << cell(1.6, 38.6, 255.3, 9.8) << text(9.0, 258.0, "İşitme Durumu");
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
    e << cell(69.6, 78.6, 241.0, 265.1 - 241.0) << rotated(72.5, 245.8, "AÇIKLAMA");

    // Signature.
    e << cell(1.6, 69.9, 264.8, 6.1) << cell(69.6, 188.7, 264.8, 6.1)
      << text(2.9, 265.6, "DANIŞMAN / SINIF ÖĞRETMENİ")
      << text(70.6, 265.6, val("OG1_SINIF_OGRETMENI"));
    return e;
}

// Fonts of the texts that the layout prints in bold or in another size.
QString fontOf(const PageList &list, const QString &text)
{
    for (const report::Primitive &p : list.pages[0].items) {
        if ((p.kind == report::PrimitiveKind::Text ||
             p.kind == report::PrimitiveKind::RotatedText) &&
            list.string(p.ref) == text) {
            const report::FontSpec &f = list.font(p.font);
            return QStringLiteral("%1 %2%3")
                .arg(f.family)
                .arg(f.pointSize)
                .arg(f.bold ? " bold" : "");
        }
    }
    return QString();
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void identificationForm_data();
    void identificationForm();
    void identificationFormFontsAndPage();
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
    const QVariantMap values = filled ? filledStudent() : QVariantMap();
    Dataset *ds = f.data().TKayitlar;
    if (filled) {
        insertStudent(f.db(), 351, values["OB_ADI_SOYADI"].toString(),
                      values["OB_SINIFI"].toString(), values);
        ds->refresh();
        ds->first();
    } else {
        ds->append(); // a new record: every field empty
    }
    Tfrm_raporlar set(ds);
    const PageList *list = set.QuickRep2->prepare();
    QCOMPARE(list->pageCount(), 1);
    QCOMPARE(list->title, QString("ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ"));
    checkLayout(*list, 0, identificationLayout(values), identificationOrigin);
}

void TestForms::identificationFormFontsAndPage()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ada", "9-A", {{"OG1_SINIF_OGRETMENI", "Serap YILDIRIM"}});
    f.data().TKayitlar->refresh();
    f.data().TKayitlar->first();
    Tfrm_raporlar set(f.data().TKayitlar);
    const report::Report &r = *set.QuickRep2;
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
