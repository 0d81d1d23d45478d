/*
 * Lays out the blank identity card copy as a fixed A4 table of frames, lines and captions, with no
 * dataset bound, so it prints the same page whatever is selected. buildCuzdanOrnegi sets the
 * paper, margins and band, then draws every frame and grid line through a formlayout Writer before
 * any text, so that the opaque captions are added after the lines they cross. All positions are
 * millimetres from the band's top-left corner.
 */
#include "reports/forms.h"

#include "reports/formlayout.h"

namespace forms {

using namespace formlayout;

QString cuzdanTitle()
{
    return QStringLiteral("Erkek Nüfus Cüzdanı Örneği");
}

namespace {

// Reads the literal as UTF-8, so the Turkish letters in every caption come through as written.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

void buildCuzdanOrnegi(report::Report &r)
{
    r.title = cuzdanTitle();
    // A4 portrait; with 10 mm margins the printable height is 297 - 20 = 277 mm, and the 276.5 mm
    // band fits just inside it.
    r.page.paper = QSizeF(210.0, 297.0);
    r.page.margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    r.band = QSizeF(190.0, 276.5);
    r.baseFont = arial(10);
    r.dataset = nullptr; // a blank form: nothing comes from the records
    Writer w(r);
    const FontSpec caption = arial(10, true);
    const FontSpec plain = arial(10);

    // Frames first, the texts over them.
    w.cell(135.5, 180.2, 8.5, 46.8 - 8.5); // photograph
    // The height is passed as bottom minus top, 48.7 - 37.8 = 10.9 mm, because cell takes a left
    // and right edge but a height, not a bottom.
    w.cell(9.8, 50.3, 37.8, 48.7 - 37.8);  // serial number
    // A rule 43.5 mm down inside the serial number frame, under its caption at 38.4, leaving the
    // lower part for writing.
    w.hline(9.8, 50.3, 43.5);

    // The grid: a double frame, double section and column lines, thin rows.
    for (double y : {51.5, 121.2, 144.5, 167.7, 203.5, 218.3})
        w.hline(10.1, 180.4, y, true);
    // The two outer sides run the full grid from 51.5 to 218.3, closing the double frame; the
    // column lines below stop at 203.5 so the note row spans the whole width.
    for (double x : {10.1, 180.4})
        w.vline(x, 51.5, 218.3, true);
    for (double x : {23.0, 98.4})
        w.vline(x, 51.5, 203.5, true);
    // Thin row lines start at 23.3, just right of the double column line at 23.0, so they never
    // cross the side-heading column.
    for (double y : {63.0, 74.6, 86.3, 97.9, 109.5, 132.8, 156.1})
        w.hline(23.3, 180.7, y);
    // Splits the registry section's right half at 138.4 under the volume and family-number
    // captions; the two short vlines below divide it into three columns.
    w.hline(98.7, 180.2, 138.4);
    for (double x : {126.1, 153.1})
        w.vline(x, 132.8, 145.0);

    // The Writer hands back a reference to the element stored in the report, so setting opaque
    // after the call changes the element that is printed.
    w.boxText(36.0, 11.1, 61.6, 19.8, u("NÜFUS CÜZDAN ÖRNEĞİ"), Qt::AlignHCenter, arial(20, true))
        .opaque = true;
    w.text(150.3, 12.7, u("Fotoğraf"), plain);
    w.boxText(139.7, 23.3, 36.2, 19.3,
              u("(Fotoğraf Yapıştırıldıktan Sonra Sola Yanaşık Olarak Mühürlenecek)"),
              Qt::AlignHCenter, plain);
    w.text(12.4, 38.4, u("Cüzdan Seri Numarası"), plain);

    // Side headings, reading from bottom to top: two turned captions and two
    // drawn in two lines into their boxes.
    const FontSpec side = arial(11, true);
    // rotated only takes a position and sizes itself; rotatedBox gets a fixed box, and the \n in
    // its text splits the heading into the two lines it is drawn in.
    w.rotated(14.0, 72.5, u("İLGİLİ KİŞİNİN"), side);
    w.rotatedBox(12.2, 124.1, 8.5, 17.5, u("KAYITLI\nOLDUĞU"), side);
    w.rotated(14.3, 146.6, u("CÜZDANIN"), side);
    w.rotatedBox(12.4, 171.7, 7.7, 25.1, u("ONAYLAYAN\nYETKİLİNİN"), side);

    // Field captions near the top of their rows; the rest is writing space.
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
    // Each caption goes through u() for its Turkish letters and is marked opaque on the reference
    // that text() returns.
    for (const auto &c : captions)
        w.text(c.x, c.y, u(c.text), caption).opaque = true;

    // Left-aligned in a fixed box 166.7 mm wide, so the long legal note breaks into lines inside
    // the bottom row between 203.5 and 218.3.
    w.boxText(12.4, 205.1, 166.7, 13.0,
              u("Nüfus Cüzdan Örnekleri Noter, Resmi Daireler ve Kuruluşlarca Çıkartılıp Aslına "
                "Uygunluğu Onanarak İşlem Dosyasına Konulur (1587 Sayılı Nüf. Kanunu  57, "
                "Yönetmeliği Md.200)"),
              Qt::AlignLeft, plain);
}

} // namespace forms
