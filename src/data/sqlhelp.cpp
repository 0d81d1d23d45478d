/*
 * Builds the fixed help page of the free SQL window: one Turkish HTML text with worked SELECT,
 * UPDATE and DELETE examples on the five tables and a short list of common student fields.
 */
#include "data/sqlhelp.h"

// Takes no input and reads nothing at run time, so every call returns the same text; only editing
// the literal changes what users see.
QString defaultSqlHelpText()
{
    // A raw string literal, so the quotes, apostrophes and percent signs of the examples stand as
    // typed, with no escaping. The table and field names are written out by hand rather than taken
    // from schema, so renaming a table or field there leaves this page naming the old one. The
    // meta charset tag lets the viewer read the Turkish letters as UTF-8. The claims that LIKE
    // ignores letter case with Turkish letters and that ORDER BY follows the Turkish alphabet hold
    // for files in the layout of schemaVersion 1.
    return QStringLiteral(R"(<html><head><meta charset="utf-8"></head><body>
<h2>SQL Yardımı</h2>
<p>SERBEST SQL penceresinde öğrenci tablosu <b>Veriler</b> ile diğer tablolar
(<b>Okul_Blg</b>, <b>Siniflar</b>, <b>ogretmenler</b>, <b>yilsonu</b>) üzerinde SQL
ifadeleri çalıştırabilirsiniz. Tablo adları büyük ya da küçük harfle yazılabilir.
Her seferinde <b>tek bir ifade</b> çalıştırılır. Alan adlarını pencerenin sağındaki
"ÖZEL ALANLARI ÇAĞIR" düğmesiyle listeleyip "ALAN EKLE" ile ifadeye ekleyebilirsiniz.</p>

<h3>1. Kayıtları listelemek: SELECT</h3>
<pre>SELECT * FROM Veriler</pre>
<p>Bütün öğrencileri bütün alanlarıyla listeler.</p>
<pre>SELECT OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI FROM Veriler</pre>
<p>Yalnızca okul numarası, ad soyad ve sınıf alanlarını listeler.</p>

<h3>2. Koşul vermek: WHERE</h3>
<pre>SELECT OB_OKUL_NO, OB_ADI_SOYADI FROM Veriler WHERE OB_SINIFI = '9-A'</pre>
<p>9-A sınıfındaki öğrencileri listeler. Metinler tek tırnak içinde yazılır;
sayılar tırnaksız yazılır:</p>
<pre>SELECT * FROM Veriler WHERE OB_OKUL_NO = 125</pre>
<p>Birden çok koşul AND (ve) ile, seçenekler OR (veya) ile birleştirilir:</p>
<pre>SELECT OB_ADI_SOYADI, OB_SINIFI FROM Veriler
WHERE OB_CINSIYETI = 'Kız' AND OB_KAN_GRUBU = '0 RH+'</pre>
<p>Boş bırakılmış alanlar IS NULL ile bulunur:</p>
<pre>SELECT OB_OKUL_NO, OB_ADI_SOYADI FROM Veriler WHERE OB_TCKIMLIK_NO IS NULL</pre>

<h3>3. Metnin bir parçasını aramak: LIKE</h3>
<pre>SELECT OB_OKUL_NO, OB_ADI_SOYADI FROM Veriler WHERE OB_ADI_SOYADI LIKE 'Ay%'</pre>
<p>Adı "Ay" ile başlayan öğrencileri listeler. <b>%</b> işareti herhangi bir metnin,
<b>_</b> işareti tek bir karakterin yerini tutar: '%YILMAZ' YILMAZ ile biten,
'%can%' içinde "can" geçen adları bulur. LIKE büyük-küçük harf ayırmaz ve Türkçe
harfleri tanır: 'şu%' "Şule" adını, 'i%' "İpek" adını bulur.</p>

<h3>4. Sıralamak: ORDER BY</h3>
<pre>SELECT OB_SINIFI, OB_OKUL_NO, OB_ADI_SOYADI FROM Veriler ORDER BY OB_SINIFI, OB_OKUL_NO</pre>
<p>Sınıfa, sınıf içinde okul numarasına göre sıralar. Tersine sıralamak için alan
adından sonra DESC yazın. Metin alanları Türkçe alfabe sırasıyla sıralanır
(A B C Ç D ... I İ ... O Ö ... S Ş ... U Ü ...):</p>
<pre>SELECT OB_ADI_SOYADI FROM Veriler ORDER BY OB_ADI_SOYADI</pre>

<h3>5. Saymak ve gruplamak</h3>
<pre>SELECT OB_SINIFI, COUNT(*) FROM Veriler GROUP BY OB_SINIFI</pre>
<p>Her sınıftaki öğrenci sayısını verir.</p>
<pre>SELECT COUNT(*) FROM Veriler WHERE OB_GECDI_KALDI = 1</pre>
<p>Sınıfta kalan olarak işaretlenmiş öğrencileri sayar (mantıksal alanlarda 1 evet,
0 hayır demektir).</p>

<h3>6. Kayıtları değiştirmek: UPDATE</h3>
<p><b>Dikkat:</b> UPDATE ve DELETE ifadeleri kayıtları geri alınamaz biçimde değiştirir.
Önce aynı koşulla bir SELECT çalıştırıp hangi kayıtların etkileneceğini görün.</p>
<pre>UPDATE Veriler SET OG1_SINIF_OGRETMENI = 'AYŞE KAYA' WHERE OB_SINIFI = '9-A'</pre>
<p>9-A sınıfındaki bütün öğrencilerin sınıf öğretmenini değiştirir.</p>
<pre>UPDATE Veriler SET OB_GECDI_KALDI = 0 WHERE OB_SINIFI = '10-B'</pre>
<p>10-B sınıfının bütün öğrencilerini "Geçti" olarak işaretler.</p>

<h3>7. Kayıt silmek: DELETE</h3>
<pre>DELETE FROM Veriler WHERE OB_OKUL_NO = 125</pre>
<p>125 numaralı öğrencinin kaydını siler.</p>

<h3>Sık kullanılan alanlar</h3>
<table border="1" cellpadding="3">
<tr><td>OB_OKUL_NO</td><td>Okul numarası</td></tr>
<tr><td>OB_ADI_SOYADI</td><td>Adı soyadı</td></tr>
<tr><td>OB_SINIFI</td><td>Sınıfı</td></tr>
<tr><td>OB_CINSIYETI</td><td>Cinsiyeti ('Kız' ya da 'Erkek')</td></tr>
<tr><td>OB_DOGUM_YILI</td><td>Doğum tarihi (YYYY-AA-GG biçiminde, ör. '2010-05-21')</td></tr>
<tr><td>OB_TCKIMLIK_NO</td><td>T.C. kimlik numarası</td></tr>
<tr><td>OB_GECDI_KALDI</td><td>Sene sonu durumu (1: Kaldı, 0: Geçti)</td></tr>
<tr><td>VB_ADI_SOYADI</td><td>Velinin adı soyadı</td></tr>
<tr><td>VB_EV_TELEFON</td><td>Velinin ev telefonu</td></tr>
<tr><td>AN_ADI_SOYADI, BA_ADI_SOYADI</td><td>Annenin ve babanın adı soyadı</td></tr>
<tr><td>OS_BOY, OS_AGIRLIK</td><td>Boy (cm) ve ağırlık (kg)</td></tr>
<tr><td>OG1_SINIF_OGRETMENI</td><td>Danışman / sınıf öğretmeni</td></tr>
</table>
<p>Diğer tablolar: <b>ogretmenler</b> (OGRETMEN_ADI, SINIFI), <b>Siniflar</b>
(SINIF_ADI), <b>Okul_Blg</b> (OKUL_ADI, MUDUR, ...).</p>
</body></html>
)");
}
