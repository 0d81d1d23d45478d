/*
 * Builds the layout of a one-page A4 student form. buildTanimaFisi sets the report's title, paper,
 * margins, band and base font. It then adds every outlined cell, fixed caption and named data
 * field through one Writer over the report. Positions are millimetres inside the band, passed as
 * left and right edges and a top, with a height where a row differs from rowHeight. In each of the
 * seven numbered sections, one local table of rows or columns drives both the pass that adds cells
 * and the pass that adds captions and fields, so a row's outline and its texts take their
 * coordinates from the same entry.
 */
#include "reports/forms.h"

#include "reports/formlayout.h"

namespace forms {

using namespace formlayout;

// The title that buildTanimaFisi assigns to the report.
QString tanimaTitle()
{
    return QStringLiteral("ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ");
}

namespace {

// One labelled line of section 2: its top y, the fixed caption, the data field name written beside
// it, and its height. A height above rowHeight is what makes the text pass use a wrapping box
// instead of a one-line field.
struct Row {
    double y;
    const char *caption;
    const char *field;
    double height = rowHeight;
};

// Every caption and field name in this file goes through here, because the literals hold Turkish
// letters as UTF-8.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Five rows 4.76 mm apart share their outlines with their neighbours.
double familyRow(int i)
{
    // Row 0 starts at 82.3 and row 12, the last of the thirteen family rows, at 82.3 + 4.76 × 12 =
    // 139.42; the header row above them uses 77.5, given separately.
    return 82.3 + 4.76 * i;
}

} // namespace

void buildTanimaFisi(report::Report &r)
{
    r.title = tanimaTitle();
    // A4 portrait in millimetres.
    r.page.paper = QSizeF(210.0, 297.0);
    r.page.margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    // The band is 190 mm wide, the paper's 210 less both 10 mm margins; no x below goes past
    // 188.7.
    r.band = QSizeF(190.0, 275.4);
    r.baseFont = arial(10);
    Writer w(r);
    // Section headings and the signature line use this bold face.
    const FontSpec bold = arial(10, true);

    // 1. Title.
    w.text(67.2, 1.3, u("ÖĞRENCİ TANIMA FİŞİ"), arial(11, true));

    // 2. Student and guardian.
    {
        // Tops are 4.7 to 4.8 mm apart. The address row is 20.9 high, so the next row starts at
        // 71.2.
        const Row student[] = {
            {12.4, "T.C. Kimlik No", "OB_TCKIMLIK_NO"},
            {17.2, "Adı - Soyadı", "OB_ADI_SOYADI"},
            {22.0, "Okul No", "OB_OKUL_NO"},
            {26.7, "Sınıfı", "OB_SINIFI"},
            {31.5, "Doğum Yeri", "OB_DOGUM_YERI"},
            {36.2, "Doğum Yılı", "OB_DOGUM_YILI"},
            {41.0, "Cinsiyeti", "OB_CINSIYETI"},
            {45.8, "Kan Grubu", "OB_KAN_GRUBU"},
            {50.5, "Ev Adresi", "OB_EV_ADRESI", 20.9},
            {71.2, "Okula Kayıt Tarihi", "OB_KAYIT_TARIHI"},
        };
        const Row guardian[] = {
            {12.4, "Adı - Soyadı", "VB_ADI_SOYADI"},   {17.2, "Doğum Yeri", "VB_DOGUM_YERI"},
            {22.0, "Doğum Yılı", "VB_DOGUM_YILI"},     {26.7, "Öğrenimi", "VB_OGRENIMI"},
            {31.5, "Yakınlığı", "VB_YAKINLIGI"},       {36.2, "Mesleği", "VB_MESLEGI"},
            {41.0, "Ev Adresi", "VB_EV_ADRESI", 13.0}, {53.7, "Ev Telefonu", "VB_EV_TELEFON"},
            {58.5, "İş Adresi", "VB_IS_ADRESI", 13.0}, {71.2, "İş Telefonu", "VB_IS_TELEFON"},
        };
        // One heading cell at 7.7 over each table; the 2.9 mm gap between 93.7 and 96.6 keeps the
        // student and guardian tables apart.
        w.cell(1.6, 93.7, 7.7);
        w.cell(96.6, 188.7, 7.7);
        for (const Row &row : student) {
            // The value cell starts at 35.5, 0.2 mm left of the caption cell's right edge at 35.7,
            // so their outlines meet without a gap; the guardian pair at 130.7 and 130.4 does the
            // same.
            w.cell(1.6, 35.7, row.y, row.height);
            w.cell(35.5, 93.7, row.y, row.height);
        }
        for (const Row &row : guardian) {
            w.cell(96.6, 130.7, row.y, row.height);
            w.cell(130.4, 188.6, row.y, row.height);
        }
        w.text(30.7, 7.7 + drop, u("ÖĞRENCİ BİLGİLERİ"), bold);
        w.text(129.6, 7.7 + drop, u("VELİ BİLGİLERİ"), bold);
        for (const Row &row : student) {
            w.text(1.6 + indent, row.y + drop, u(row.caption));
            // The box coordinates are fixed to the Ev Adresi row (top 50.5, 20.9 high), the only
            // student row taller than rowHeight; the 19.6 mm high box starts 0.6 below that top.
            if (row.height > rowHeight) // the address wraps in its box
                w.boxField(36.2, 51.1, 56.6, 19.6, u(row.field));
            else
                w.field(35.5 + indent, row.y + drop, u(row.field));
        }
        for (const Row &row : guardian) {
            w.text(96.6 + indent, row.y + drop, u(row.caption));
            // The guardian table has two tall rows (Ev Adresi at 41.0, İş Adresi at 58.5, 13.0
            // each), so here the box follows row.y: 0.8 below the top and 11.1 high.
            if (row.height > rowHeight)
                w.boxField(131.2, row.y + 0.8, 56.6, 11.1, u(row.field));
            else
                w.field(130.4 + indent, row.y + drop, u(row.field));
        }
    }

    // 3. Family.
    {
        // Thirteen rows, each a caption followed by the mother's and then the father's field name;
        // the loops read them as rows[i][0], [1] and [2].
        const char *const rows[][3] = {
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
        const int count = int(std::size(rows));
        // Index -1 adds the header row at 77.5 with the same three cells, then 0 to 12 add the
        // data rows from familyRow; neighbouring columns overlap at 49.7/50.0 and 119.1/119.3 so
        // their outlines meet.
        for (int i = -1; i < count; ++i) {
            const double y = i < 0 ? 77.5 : familyRow(i);
            w.cell(1.6, 50.0, y);
            w.cell(49.7, 119.3, y);
            w.cell(119.1, 188.7, y);
        }
        w.text(1.6 + indent, 77.5 + drop, u("AİLE BİLGİLERİ"), bold);
        // The ANNE and BABA headings have no cells of their own; they sit in the header row's
        // second and third cells.
        w.text(79.6, 77.5 + drop, u("ANNE"));
        w.text(149.0, 77.5 + drop, u("BABA"));
        for (int i = 0; i < count; ++i) {
            const double y = familyRow(i) + drop;
            w.text(1.6 + indent, y, u(rows[i][0]));
            w.field(50.5, y, u(rows[i][1]));
            w.field(119.9, y, u(rows[i][2]));
        }
    }

    // 4. Siblings.
    {
        // Six columns, each a caption cell 9.8 high at 151.3 over a value cell at 160.9. box is
        // the left edge of a 15.9 mm value box. A box of 0 marks the last column, whose caption is
        // null and whose value goes in a plain field.
        const struct {
            double x1, x2;
            const char *caption;
            const char *field;
            double box; // left of the value's centred box
        } columns[] = {
            {1.6, 23.3, "Kaç Kardeşi Var", "DI_KAC_KARDES", 4.5},
            {23.0, 44.7, "Kız Kardeş Sayısı", "DI_KIZ", 25.9},
            {44.5, 68.8, "Erkek Kardeş Sayısı", "DI_ERKEK", 48.7},
            {68.5, 96.0, "Okuyan Kardeş Sayısı", "DI_OKUYAN", 74.3},
            {95.8, 123.3, "Çalışan Kardeş Sayısı", "DI_CALISAN", 101.6},
            {123.0, 188.6, nullptr, "DI_OZURLU_VARMI", 0},
        };
        // A heading row across the full width, then the caption and value rows of the columns.
        w.cell(1.6, 188.7, 146.6);
        for (const auto &c : columns)
            w.cell(c.x1, c.x2, 151.3, 9.8);
        for (const auto &c : columns)
            w.cell(c.x1, c.x2, 160.9);
        // The Açıklamalar row has a caption cell as wide as the first column and one value cell
        // from 23.0 to the right edge.
        w.cell(1.6, 23.3, 165.6);
        w.cell(23.0, 188.6, 165.6);
        w.text(1.6 + indent, 146.6 + drop, u("DİĞER BİLGİLER"), bold);
        for (const auto &c : columns) {
            if (c.caption) {
                // The caption box is inset 0.5 mm at each side and by drop at top and bottom. For
                // the first column this gives x 2.1 and width 23.3 − 1.6 − 1.0 = 20.7.
                w.boxText(c.x1 + 0.5, 151.3 + drop, c.x2 - c.x1 - 1.0, 9.8 - 2 * drop,
                          u(c.caption));
            } else {
                // The last column's caption is two fixed lines at 151.6 and 155.8 with height 0,
                // inside its 151.3 cell.
                w.boxText(c.x1 + 0.5, 151.6, c.x2 - c.x1 - 1.0, 0, u("Özürlü Kardeşi Var Mı?"));
                w.boxText(c.x1 + 0.5, 155.8, c.x2 - c.x1 - 1.0, 0,
                          u("(Varsa açıklamalar bölümüne yazın)"));
            }
        }
        for (const auto &c : columns) {
            // Columns with a box get a centred value box starting at c.box; the one with box 0
            // writes its field at 124.1, 1.1 mm inside its cell.
            if (c.box > 0)
                w.boxField(c.box, 160.9 + drop, 15.9, 0, u(c.field), Qt::AlignHCenter);
            else
                w.field(124.1, 160.9 + drop, u(c.field));
        }
        w.text(1.6 + indent, 165.6 + drop, u("Açıklamalar"));
        w.field(23.0 + indent, 165.6 + drop, u("DI_ACIKLAMA"));
    }

    // 5. School and home.
    {
        // Every row has a right caption and field. The left pair is null only in the first row at
        // 172.5, whose left half holds the section heading.
        const struct {
            double y;
            const char *leftCaption, *leftField, *rightCaption, *rightField;
        } rows[] = {
            {172.5, nullptr, nullptr, "Kiminle Oturuyor", "OG2_KIMLE_OTURUYOR"},
            {177.3, "Okula Ara Verdi mi?", "OG1_ARA_VERDIMI", "Bir İşte Çalışıyor mu?",
             "OG2_CALISIYORMU"},
            {182.0, "Sınıfta Hiç Kaldı mı?", "OG1_KALDIMI", "Oturduğu Ev Kiralık mı?",
             "OG2_KIRALIKMI"},
            {186.8, "Kaçıncı Sınıfta Kaldı?", "OG1_KACINCI_SINIFTAKAL",
             "Oturduğu Ev Ne İle Isıtılıyor", "OG2_NASIL_ISITILIR"},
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
        // This heading cell covers the left half of the first row, which is why the loop adds no
        // left cells for that row.
        w.cell(1.6, 101.9, 172.5);
        for (const auto &row : rows) {
            if (row.leftCaption) {
                w.cell(1.6, 36.3, row.y);
                w.cell(36.0, 101.9, row.y);
            }
            w.cell(101.6, 164.8, row.y);
            w.cell(164.6, 188.7, row.y);
        }
        // The last row at 220.1 splits the full width at 59.3 instead of at 101.6.
        w.cell(1.6, 59.5, 220.1);
        w.cell(59.3, 188.7, 220.1);
        w.text(1.6 + indent, 172.5 + drop, u("ÖĞRENCİNİN GENEL DURUMU"), bold);
        for (const auto &row : rows) {
            if (row.leftCaption) {
                w.text(1.6 + indent, row.y + drop, u(row.leftCaption));
                w.field(36.0 + indent, row.y + drop, u(row.leftField));
            }
            w.text(101.6 + indent, row.y + drop, u(row.rightCaption));
            w.field(164.6 + indent, row.y + drop, u(row.rightField));
        }
        w.text(1.6 + indent, 220.1 + drop, u("Boş Zamanlarını Nasıl Değerlendirir?"));
        w.field(59.3 + indent, 220.1 + drop, u("OG1_BOS_ZAMAN"));
    }

    // 6. Health.
    {
        // Explanation rows, from "Herhangi Bir Beden Arızası var mı?" down.
        const struct {
            double y;
            const char *side; // "Sağ Göz" and the like, in the cell beside the group
            const char *value, *remark;
        } rows[] = {
            {241.0, nullptr, "GB_BEDEN_ARIZA", "GB_BEDEN_ACIKLAMA"},
            {245.8, "Sağ Göz", "OS_SAG_GOZ", "OS_SAG_GOZ_A"},
            {250.6, "Sol Göz", "OS_SOL_GOZ", "OS_SOL_GOZ_A"},
            {255.3, "Sağ Kulak", "OS_SAG_KULAK", "OS_SAG_KULAK_A"},
            {260.1, "Sol Kulak", "OS_SOL_KULAK", "OS_SOL_KULAK_A"},
        };
        // Six childhood illnesses on the 231.5 line: a small field box at box, 2.6 wide and 2.9
        // high, and its name starting about 2.9 mm to its right at caption (82.3 − 79.4).
        const struct {
            double box, caption;
            const char *field, *text;
        } illnesses[] = {
            {79.4, 82.3, "OS_MENENJIT", "Menenjit"}, {98.4, 101.3, "OS_KABAKULAK", "Kabakulak"},
            {119.6, 122.5, "OS_KIZAMIK", "Kızamık"}, {136.5, 139.4, "OS_SARILIK", "Sarılık"},
            {151.3, 154.3, "OS_DIFTERI", "Difteri"}, {166.2, 169.1, "OS_BOGMACA", "Boğmaca"},
        };
        // A section heading across the full width, then the Boy and Ağırlık rows. Each has four
        // cells: caption, value, second caption and a wide cell from 78.3.
        w.cell(1.6, 188.7, 226.7);
        for (double y : {231.5, 236.3}) {
            w.cell(1.6, 15.1, y);
            w.cell(14.8, 31.7, y);
            w.cell(31.5, 78.6, y);
            w.cell(78.3, 188.6, y);
        }
        // The caption cell of the first explanation row spans the group and side columns (1.6 to
        // 56.6). Below it the Görme and İşitme group cells are 9.8 high, and each covers two side
        // rows.
        w.cell(1.6, 56.6, 241.0);
        w.cell(1.6, 38.6, 245.8, 9.8);
        w.cell(1.6, 38.6, 255.3, 9.8);
        // Only the first explanation row lacks a side label, since its caption already fills 1.6
        // to 56.6. Every row gets a value cell and a remark cell from 78.3.
        for (const auto &row : rows) {
            if (row.side)
                w.cell(38.4, 56.7, row.y);
            w.cell(56.4, 69.9, row.y);
            w.cell(78.3, 188.6, row.y);
        }
        // One tall cell from 241.0 down to 265.1, 24.1 high, between the value and remark cells;
        // it holds the rotated AÇIKLAMA.
        w.cell(69.6, 78.6, 241.0, 265.1 - 241.0);

        w.text(1.6 + indent, 226.7 + drop, u("ÖĞRENCİNİN GENEL DURUMU"), bold);
        w.text(1.6 + indent, 231.5 + drop, u("Boy"));
        w.boxField(15.9, 231.5 + drop, 15.1, 0, u("OS_BOY"));
        w.text(31.5 + indent, 231.5 + drop, u("Geçirdiği Önemli Hastalıklar"));
        // Each box sits at 232.6, a little below the 231.5 row top. text returns the item it
        // added, which is how its opaque flag is set on this line.
        for (const auto &ill : illnesses) {
            w.fieldBox(ill.box, 232.6, 2.6, 2.9, u(ill.field));
            w.text(ill.caption, 231.5 + drop, u(ill.text)).opaque = true;
        }
        w.text(1.6 + indent, 236.3 + drop, u("Ağırlık"));
        w.boxField(15.9, 236.3 + drop, 15.1, 0, u("OS_AGIRLIK"));
        w.text(31.5 + indent, 236.3 + drop, u("Geçirdiği Kaza ve Ameliyatlar"));
        w.field(78.3 + indent, 236.3 + drop, u("OS_GECIRDIGI_KAZA"));

        w.text(1.6 + indent, 241.0 + drop, u("Herhangi Bir Beden Arızası var mı?"));
        w.text(8.5, 248.4, u("Görme Durumu"));
        w.text(9.0, 258.0, u("İşitme Durumu"));
        for (const auto &row : rows) {
            if (row.side)
                w.text(38.4 + indent, row.y + drop, u(row.side));
            w.boxField(57.1, row.y + drop, 11.9, 0, u(row.value));
            w.field(78.3 + indent, row.y + drop, u(row.remark));
        }
        // Placed at the top of the tall 69.6–78.6 column, in an 8-point face.
        w.rotated(72.5, 245.8, u("AÇIKLAMA"), arial(8), true);
    }

    // 7. Signature.
    w.cell(1.6, 69.9, 264.8, 6.1);
    // The signature row starts at 264.8, 0.3 mm above the 265.1 bottom of the AÇIKLAMA column, so
    // their outlines overlap. Being 6.1 high, it ends at 270.9, inside the 275.4 band.
    w.cell(69.6, 188.7, 264.8, 6.1);
    w.text(2.9, 265.6, u("DANIŞMAN / SINIF ÖĞRETMENİ"), bold);
    // The class teacher's name comes from a data field, in bold like its caption.
    w.field(70.6, 265.6, u("OG1_SINIF_OGRETMENI"), bold);
}

} // namespace forms
