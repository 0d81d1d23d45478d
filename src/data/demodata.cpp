/*
 * Fills an empty data folder with a generated sample school: one school record, the eight classes
 * of classPlan each with its teacher, and the requested number of student records, all inside one
 * write transaction. A seeded Random drives every choice through its own range arithmetic over
 * std::mt19937. SchoolMaker holds that Random together with today's date, the school year and the
 * identity numbers already issued, so the same seed on the same day repeats the same school.
 * plan() sizes the classes and hands out school numbers; student() then draws one record section
 * by section and passes each value to a RowWriter, which normalises it against the table's field
 * list and inserts the row with one reused prepared statement. Every choice consumes draws from
 * the one engine in sequence, so adding or removing a draw anywhere changes every record produced
 * after it.
 */
#include "data/demodata.h"

#include "data/datalar.h"
#include "data/picklists.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace demodata {

namespace {

// ------------------------------------------------------------------ chance

// Ranges drawn from the standard engine by our own arithmetic, so that one seed
// gives the same school with every standard library.
class Random {
public:
    // Seeds the engine directly; every later value comes from it in call order, so the same seed
    // and the same sequence of calls give the same values.
    explicit Random(unsigned seed) : m_engine(seed) {}

    // Maps one 32-bit engine output onto [0, n) by keeping the high 32 bits of the 64-bit product
    // output * n, instead of a library distribution whose algorithm can differ between
    // implementations. For n = 10 and an output of 0x80000000, (2^31 * 10) >> 32 = 5.
    int below(int n)
    {
        // n of 0, 1 or below yields 0 without consuming an engine output, so a one-element range
        // does not shift the draws that follow.
        if (n <= 1)
            return 0;
        return int((quint64(m_engine() & 0xffffffffu) * quint64(n)) >> 32);
    }
    // Inclusive at both ends: between(101, 140) is 101 + below(40), forty possible values.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Percent with a resolution of a thousandth: chance(12) is true when below(100000) < 12000,
    // chance(1.5) when it is under 1500. chance(0) is never true but still consumes a draw.
    bool chance(double percent) { return below(100000) < int(percent * 1000); }
    // Roughly bell-shaped around the mean, never further away than spread.
    double around(double mean, double spread)
    {
        // Three uniform draws of 0..10000 sum to 0..30000 with most weight near 15000; dividing by
        // 15000 and subtracting 1 gives -1..1. around(28, 9) therefore lies between 19 and 37,
        // most often near 28.
        const double sum = below(10001) + below(10001) + below(10001);
        return mean + spread * (sum / 15000.0 - 1.0);
    }
    // Returns an index with probability proportional to its weight by walking the list and
    // subtracting. For {55, 35, 10} and r = 70: 70 is not below 55, leaving 15, which is below 35,
    // so index 1 is returned. A zero weight is never chosen while the total is positive.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        int index = 0;
        for (int w : weights) {
            if (r < w)
                return index;
            r -= w;
            ++index;
        }
        // Reached only when r never fell below a weight, which happens when every weight is zero:
        // below(0) gives 0 and the last index is returned.
        return index - 1;
    }
    // N is deduced from the array itself, so a word table can grow without a count kept beside it.
    template <size_t N> QString pick(const char *const (&list)[N])
    {
        return QString::fromUtf8(list[below(int(N))]);
    }
    QString pick(const QStringList &list) { return list[below(int(list.size()))]; }
    // Inclusive of both ends; a reversed or single-day range returns from without consuming a
    // draw.
    QDate dateBetween(const QDate &from, const QDate &to)
    {
        if (to <= from)
            return from;
        return from.addDays(below(int(from.daysTo(to)) + 1));
    }
    // Fisher–Yates from the back using below(), so the resulting order does not depend on the
    // standard library's shuffle.
    template <typename T> void shuffle(std::vector<T> &items)
    {
        for (int i = int(items.size()) - 1; i > 0; --i)
            std::swap(items[size_t(i)], items[size_t(below(i + 1))]);
    }

private:
    // The only source of chance in SchoolMaker; all draws, in every section of every record, come
    // from this one engine in sequence.
    std::mt19937 m_engine;
};

// ------------------------------------------------------------------ words

const char *const girlNames[] = {
    "Ayşe",   "Fatma",  "Zeynep", "Elif",  "Merve",  "Büşra",  "Esra",   "Kübra", "Selin",
    "Defne",  "Ecrin",  "Eylül",  "Nisa",  "Azra",   "Zehra",  "Yağmur", "Irmak", "Melis",
    "İrem",   "Gizem",  "Sude",   "Ceren", "Damla",  "Dilara", "Beyza",  "Hira",  "Sena",
    "Şevval", "Buse",   "Cansu",  "Özge",  "Tuğba",  "Simge",  "Aleyna", "Begüm", "Nehir",
    "Ilgın",  "Ece",    "Öykü",   "Çağla", "Hatice", "Rabia",  "Şeyma",  "Sıla",  "Aslı",
    "İlayda", "Melike", "Gülsüm", "Nazlı", "Pelin",  "Tuana",  "Yaren",  "Zülal", "Ebru"};
// Drawn by firstName() for boys; girlNames above serves girls the same way.
const char *const boyNames[] = {
    "Mehmet", "Mustafa", "Ahmet", "Ali",    "Hüseyin", "Hasan",   "İbrahim", "Emre",   "Burak",
    "Yusuf",  "Ömer",    "Murat", "Can",    "Eren",    "Kerem",   "Arda",    "Emir",   "Efe",
    "Berk",   "Kaan",    "Alp",   "Barış",  "Onur",    "Oğuz",    "Tolga",   "Uğur",   "Çağan",
    "Doruk",  "Ege",     "Mert",  "Furkan", "Enes",    "Batuhan", "Yiğit",   "Görkem", "Tuna",
    "Umut",   "Ozan",    "Selim", "İsmail", "Halil",   "Koray",   "Berkay",  "Sinan",  "Cem",
    "Talha",  "Rüzgar",  "Çınar", "Hamza",  "Kadir",   "Serhat",  "Tuncay",  "Özgür",  "Şükrü"};
// A second given name is appended to 14% of first names; firstName() skips it when it equals the
// first.
const char *const girlSecondNames[] = {"Nur", "Naz", "Su", "Zehra", "Sena", "Gül", "Ela"};
const char *const boySecondNames[] = {"Ali", "Emin", "Eymen", "Kaan", "Can", "Efe", "Said"};
const char *const surnames[] = {
    "Yılmaz", "Kaya",    "Demir",    "Şahin",   "Çelik",  "Yıldız", "Yıldırım", "Öztürk",
    "Aydın",  "Özdemir", "Arslan",   "Doğan",   "Kılıç",  "Aslan",  "Çetin",    "Kara",
    "Koç",    "Kurt",    "Özkan",    "Şimşek",  "Polat",  "Özer",   "Güneş",    "Erdoğan",
    "Aksoy",  "Tekin",   "Güler",    "Bulut",   "Keskin", "Ünal",   "Avcı",     "Uçar",
    "Taş",    "Türk",    "Acar",     "Kaplan",  "Çakır",  "Sarı",   "Yavuz",    "Bozkurt",
    "Işık",   "Güven",   "Akın",     "Oral",    "Bayram", "Altun",  "Ateş",     "Tunç",
    "Gök",    "Sevim",   "Başaran",  "Uysal",   "Önal",   "Ekinci", "Coşkun",   "Ayhan",
    "Bilgin", "Duman",   "Kocabaş",  "Eroğlu",  "Yücel",  "Çiftçi", "Ergün",    "İnce",
    "Yalçın", "Dönmez",  "Gündoğdu", "Akbulut", "Soylu",  "Ekici",  "Uzun",     "Özçelik"};
// Also used for younger female relatives (aunts), whose olderThanParents is 10 or less.
const char *const motherNames[] = {
    "Ayşe",   "Fatma",  "Emine",  "Hatice", "Zeynep", "Elif",   "Meryem", "Şerife",  "Zehra",
    "Sultan", "Hanife", "Havva",  "Hülya",  "Sevgi",  "Nurcan", "Gülsüm", "Yasemin", "Aysel",
    "Dilek",  "Sibel",  "Songül", "Serpil", "Filiz",  "Gülay",  "Nermin", "Esra",    "Özlem",
    "Derya",  "Tülay",  "Arzu",   "Nuray",  "Canan",  "Leyla",  "Gönül",  "Şükran",  "Nesrin"};
const char *const fatherNames[] = {
    "Mehmet", "Mustafa", "Ahmet",  "Ali",     "Hüseyin", "Hasan",    "İbrahim",  "İsmail",
    "Osman",  "Yusuf",   "Murat",  "Ramazan", "Halil",   "Süleyman", "Abdullah", "Mahmut",
    "Recep",  "Kemal",   "Salih",  "Orhan",   "Erkan",   "Serkan",   "Hakan",    "Kadir",
    "Cengiz", "Tamer",   "Levent", "Volkan",  "Sinan",   "Fatih",    "Kenan",    "Cemal",
    "Nihat",  "Metin",   "Bülent", "Yaşar",   "Erdal",   "Şenol",    "Zafer",    "Ercan"};
// Used only for grandparents, that is relatives whose olderThanParents is above 10.
const char *const elderManNames[] = {"Hasan", "Hüseyin", "İsmail", "Mehmet", "Osman",
                                     "Rıza",  "Veli",    "Yakup",  "Şaban",  "Durmuş"};
const char *const elderWomanNames[] = {"Fadime", "Hatice", "Emine",  "Döndü",  "Elmas",
                                       "Zeliha", "Hanım",  "Naciye", "Cemile", "Saniye"};

// A province with at most six districts; a shorter list ends at its first nullptr, while a full
// row has none, which districtOf() allows for.
struct Province {
    const char *name;
    const char *districts[6];
};
const Province provinces[] = {
    {"Ankara", {"Keçiören", "Altındağ", "Polatlı", "Haymana", "Kalecik", "Çubuk"}},
    {"Çorum", {"Merkez", "Sungurlu", "İskilip", "Osmancık", "Alaca", nullptr}},
    {"Yozgat", {"Merkez", "Sorgun", "Yerköy", "Akdağmadeni", "Boğazlıyan", nullptr}},
    {"Kırşehir", {"Merkez", "Kaman", "Mucur", nullptr}},
    {"Çankırı", {"Merkez", "Ilgaz", "Şabanözü", "Çerkeş", nullptr}},
    {"Kırıkkale", {"Merkez", "Keskin", "Delice", nullptr}},
    {"Sivas", {"Merkez", "Şarkışla", "Zara", "Suşehri", "Gemerek", nullptr}},
    {"Kastamonu", {"Merkez", "Tosya", "Taşköprü", "İnebolu", nullptr}},
    {"Konya", {"Selçuklu", "Meram", "Ereğli", "Akşehir", "Cihanbeyli", nullptr}},
    {"Kayseri", {"Kocasinan", "Melikgazi", "Develi", "Pınarbaşı", nullptr}},
    {"Erzurum", {"Yakutiye", "Oltu", "Horasan", "Pasinler", nullptr}},
    {"Tokat", {"Merkez", "Zile", "Turhal", "Niksar", "Erbaa", nullptr}},
    {"Samsun", {"İlkadım", "Bafra", "Çarşamba", "Vezirköprü", nullptr}},
    {"Trabzon", {"Ortahisar", "Akçaabat", "Of", "Sürmene", nullptr}},
    {"Kars", {"Merkez", "Sarıkamış", "Kağızman", nullptr}},
    {"Malatya", {"Battalgazi", "Yeşilyurt", "Darende", nullptr}},
    {"Bolu", {"Merkez", "Gerede", "Mudurnu", nullptr}},
    {"Aksaray", {"Merkez", "Ortaköy", "Eskil", nullptr}},
    {"Niğde", {"Merkez", "Bor", "Ulukışla", nullptr}},
    {"Kahramanmaraş", {"Onikişubat", "Elbistan", "Afşin", nullptr}},
};
// Reached by the student's birth place only after both the 72% first-row and the 85%
// random-province draws fail.
const char *const otherBirthPlaces[] = {"İstanbul", "İzmir",   "Bursa",   "Eskişehir",
                                        "Adana",    "Antalya", "Almanya", "Hollanda"};
// Registry quarters, independent of the registry province drawn for the same student.
const char *const registryQuarters[] = {
    "Cumhuriyet", "Yenimahalle", "Merkez", "Karşıyaka", "Hürriyet", "Fatih",   "Yeşilyurt",
    "Kocatepe",   "Güzelyurt",   "Çamlık", "Esentepe",  "Akpınar",  "Kızılca", "Bahçelievler",
    "Yukarıköy",  "Aşağıköy",    "Saray",  "Kale",      "Gazi",     "İstiklal"};
// Quarters and streets around the school, for home addresses.
const char *const homeQuarters[] = {
    "Ayvalı",    "Kalaba",      "Etlik",      "Bağlarbaşı", "Esertepe", "Kuşcağız",
    "Aktepe",    "Basınevleri", "Ovacık",     "Şenlik",     "Yayla",    "Tepebaşı",
    "Kavacık",   "Köşk",        "Yükseltepe", "Gümüşdere",  "Hasköy",   "Atapark",
    "Güçlükaya", "İncirli",     "Ufuktepe",   "Karşıyaka",  "Şefkat",   "Pınarbaşı"};
const char *const streets[] = {"Çiçek",     "Gül",    "Lale",   "Karanfil", "Menekşe", "Papatya",
                               "Yasemin",   "Nergis", "Akasya", "Çınar",    "Ihlamur", "Söğüt",
                               "Kardelen",  "Sümbül", "Zambak", "Yonca",    "Begonya", "Fesleğen",
                               "Gökkuşağı", "Bahar",  "Ilgaz",  "Uludağ"};
// Keçiören appears three times among six entries, so pick() returns it half the time.
const char *const homeDistricts[] = {"Keçiören",    "Keçiören", "Keçiören",
                                     "Yenimahalle", "Altındağ", "Pursaklar"};
// Where people work, by the kind of work.
enum class Place { None, Industry, Health, Public, Trade, School, University };
const char *const industryPlaces[] = {"Ostim OSB 1234. Cd. No:15",
                                      "İvedik OSB 1453. Sk. No:8",
                                      "Siteler, Karacakaya Cd. 62",
                                      "Pursaklar Sanayi Sitesi",
                                      "Saray Sanayi Sitesi",
                                      "Esenboğa Havalimanı",
                                      "ODTÜ Teknokent"};
const char *const healthPlaces[] = {"Etlik Şehir Hastanesi", "Ankara Şehir Hastanesi",
                                    "Keçiören Devlet Hastanesi", "Kalaba Aile Sağlığı Merkezi"};
const char *const publicPlaces[] = {"Keçiören Belediyesi",        "Milli Eğitim Bakanlığı",
                                    "Keçiören Emniyet Müdürlüğü", "Sıhhiye, Adnan Saygun Cd.",
                                    "Etlik, Yunus Emre Cd. No:6", "Kızılay, Ziya Gökalp Cd. 9"};
const char *const tradePlaces[] = {"Ulus, Anafartalar Cd. No:17", "Gimat Toptancılar Sitesi",
                                   "Çankaya, Tunalı Hilmi Cd.",   "Balgat, Ceyhun Atuf Kansu Cd.",
                                   "Kazım Karabekir Cd. No:31",   "Aşağı Eğlence, Fatih Cd. 40",
                                   "Yenimahalle, Ragıp Tüzün Cd."};
const char *const schoolPlaces[] = {"Kalaba Ortaokulu", "Etlik Cumhuriyet İlkokulu",
                                    "Ayvalı Ortaokulu", "Hasköy Anadolu Lisesi",
                                    "Keçiören Mesleki Eğitim Mrk."};
const char *const universityPlaces[] = {"Ankara Üniversitesi", "Hacettepe Üniversitesi",
                                        "Gazi Üniversitesi", "ODTÜ"};
// Mobile number prefixes; mobile() follows one with three further groups of digits.
const char *const mobilePrefixes[] = {"0530", "0532", "0533", "0535", "0536", "0537", "0538",
                                      "0539", "0541", "0542", "0543", "0544", "0545", "0505",
                                      "0506", "0507", "0552", "0553", "0555"};

// A job with the schooling tier giveJob() matches against and a monthly income range, from which
// giveJob() draws a multiple of 250.
struct Job {
    const char *name;
    int tier; // 0 little schooling, 1 secondary, 2 higher education
    int minIncome;
    int maxIncome;
    Place place; // None: no work address and telephone of its own
};
// Every tier 0, 1 and 2 has at least one entry here and in motherJobs, so giveJob() always finds a
// fitting job for its tier.
const Job fatherJobs[] = {{"İşçi", 0, 17000, 24000, Place::Industry},
                          {"İnşaat İşçisi", 0, 17000, 26000, Place::None},
                          {"Çiftçi", 0, 12000, 30000, Place::None},
                          {"Şoför", 0, 20000, 32000, Place::None},
                          {"Temizlik Görevlisi", 0, 17000, 22000, Place::Public},
                          {"Bekçi", 0, 18000, 24000, Place::Public},
                          {"Esnaf", 1, 25000, 70000, Place::Trade},
                          {"Memur", 1, 30000, 42000, Place::Public},
                          {"Polis", 1, 38000, 52000, Place::Public},
                          {"Teknisyen", 1, 25000, 38000, Place::Industry},
                          {"Satış Danışmanı", 1, 20000, 32000, Place::Trade},
                          {"Aşçı", 1, 22000, 34000, Place::Trade},
                          {"Elektrikçi", 1, 24000, 45000, Place::Industry},
                          {"Güvenlik Görevlisi", 1, 19000, 26000, Place::Trade},
                          {"Berber", 1, 22000, 40000, Place::Trade},
                          {"Marangoz", 1, 22000, 40000, Place::Industry},
                          {"Oto Tamircisi", 1, 24000, 50000, Place::Industry},
                          {"Taksi Şoförü", 1, 22000, 38000, Place::None},
                          {"Astsubay", 1, 40000, 55000, Place::Public},
                          {"Öğretmen", 2, 38000, 52000, Place::School},
                          {"Mühendis", 2, 50000, 110000, Place::Industry},
                          {"Doktor", 2, 70000, 160000, Place::Health},
                          {"Avukat", 2, 45000, 120000, Place::Trade},
                          {"Muhasebeci", 2, 35000, 60000, Place::Trade},
                          {"Bankacı", 2, 45000, 80000, Place::Trade},
                          {"Mimar", 2, 45000, 95000, Place::Trade},
                          {"Eczacı", 2, 55000, 120000, Place::Health},
                          {"Subay", 2, 55000, 85000, Place::Public},
                          {"Yazılım Uzmanı", 2, 55000, 130000, Place::Industry},
                          {"Mali Müşavir", 2, 45000, 100000, Place::Trade}};
const Job motherJobs[] = {{"Temizlik Görevlisi", 0, 17000, 22000, Place::Public},
                          {"Terzi", 0, 12000, 26000, Place::None},
                          {"İşçi", 0, 17000, 24000, Place::Industry},
                          {"Kuaför", 1, 18000, 40000, Place::Trade},
                          {"Sekreter", 1, 22000, 32000, Place::Trade},
                          {"Kasiyer", 1, 18000, 24000, Place::Trade},
                          {"Memur", 1, 30000, 42000, Place::Public},
                          {"Satış Danışmanı", 1, 20000, 30000, Place::Trade},
                          {"Aşçı", 1, 20000, 30000, Place::Trade},
                          {"Büro Elemanı", 1, 20000, 30000, Place::Public},
                          {"Öğretmen", 2, 38000, 52000, Place::School},
                          {"Hemşire", 2, 40000, 60000, Place::Health},
                          {"Doktor", 2, 70000, 160000, Place::Health},
                          {"Avukat", 2, 45000, 120000, Place::Trade},
                          {"Muhasebeci", 2, 35000, 60000, Place::Trade},
                          {"Bankacı", 2, 45000, 80000, Place::Trade},
                          {"Mühendis", 2, 50000, 110000, Place::Industry},
                          {"Eczacı", 2, 55000, 120000, Place::Health},
                          {"Ebe", 2, 40000, 58000, Place::Health},
                          {"Akademisyen", 2, 60000, 110000, Place::University}};

// Picked by subjectList(); the order here has no weight, each entry is equally likely.
const char *const subjects[] = {"Türk Dili ve Edebiyatı",
                                "Matematik",
                                "Fizik",
                                "Kimya",
                                "Biyoloji",
                                "Tarih",
                                "Coğrafya",
                                "İngilizce",
                                "Almanca",
                                "Felsefe",
                                "Din Kültürü",
                                "Beden Eğitimi",
                                "Görsel Sanatlar",
                                "Müzik",
                                "Bilgisayar"};
const char *const clubs[] = {"Satranç",   "Tiyatro",  "Müzik",   "Spor",    "Fotoğrafçılık",
                             "Bilim",     "Gezi",     "Yeşilay", "Kızılay", "Halk Oyunları",
                             "Kütüphane", "Münazara", "Resim",   "Robotik", "Çevre Koruma"};
const char *const careers[] = {"Doktor",    "Mühendis",
                               "Öğretmen",  "Avukat",
                               "Polis",     "Pilot",
                               "Yazılımcı", "Mimar",
                               "Hemşire",   "Psikolog",
                               "Eczacı",    "Diş Hekimi",
                               "Subay",     "Grafik Tasarımcı",
                               "Futbolcu",  "Veteriner",
                               "Hakim",     "Gazeteci",
                               "Aşçı",      "Henüz karar vermedi"};
const char *const pastimes[] = {"Kitap okuyor",
                                "Futbol oynuyor",
                                "Bilgisayar oyunları oynuyor",
                                "Müzik dinliyor, gitar çalıyor",
                                "Resim yapıyor",
                                "Arkadaşlarıyla vakit geçiriyor",
                                "Yüzmeye gidiyor",
                                "Basketbol oynuyor",
                                "Ailesine yardım ediyor",
                                "Dizi izliyor",
                                "Voleybol oynuyor",
                                "Bağlama kursuna gidiyor",
                                "Telefonla vakit geçiriyor",
                                "Bisiklete biniyor"};
// One remark, sometimes two, are joined with a newline into OG1_ACIKLAMA for 35% of students.
const char *const remarks[] = {"Derslere düzenli olarak katılıyor.",
                               "Ödevlerini zamanında yapıyor.",
                               "Sınıf içi etkinliklerde istekli.",
                               "Matematik dersinde desteğe ihtiyacı var.",
                               "Okul takımında oynuyor.",
                               "Velisiyle dönem içinde görüşüldü.",
                               "Devamsızlığı fazla; veliye bilgi verildi.",
                               "Rehberlik servisine yönlendirildi.",
                               "Sınav kaygısı yaşıyor.",
                               "Arkadaş ilişkileri iyi.",
                               "Okul meclisinde görev alıyor.",
                               "Destekleme kursuna katılıyor.",
                               "Derste dikkati çabuk dağılıyor."};
// One entry is drawn for every student whose eyes are recorded, whether or not an eye is weak, so
// the draw count stays the same.
const char *const eyeRemarks[] = {
    "Miyop, gözlük kullanıyor",  "Astigmat",      "Hipermetrop, gözlük takıyor",
    "Tembel göz tedavisi gördü", "Miyop (-1,50)", "Renk körlüğü var"};
const char *const earRemarks[] = {"Hafif işitme kaybı", "Sık orta kulak iltihabı",
                                  "İşitme cihazı kullanıyor", "Kulak zarı ameliyatı oldu"};
const char *const otherIllnesses[] = {
    "Suçiçeği", "Astım",     "Bronşit", "Polen alerjisi",    "Migren",
    "Zatürre",  "Kansızlık", "Sinüzit", "Bademcik iltihabı", "Suçiçeği, astım"};
const char *const accidents[] = {"Bademcik ameliyatı",
                                 "Apandisit ameliyatı",
                                 "Sol kol kırığı",
                                 "Sağ bilek kırığı",
                                 "Trafik kazası, hafif yaralandı",
                                 "Fıtık ameliyatı",
                                 "Düşme sonucu kafa travması",
                                 "Diz bağı ameliyatı"};
// Written to OG2_SUREKLI_KALAN_A for the 6% of students who have someone staying with them.
const char *const lodgers[] = {
    "Babaannesi", "Dedesi ve babaannesi", "Anneannesi", "Teyzesi", "Dedesi", "Amcası"};

// physical selects the entries that also set GB_BEDEN_ARIZA and its description in the teacher's
// observations; all six can appear under OS_ENGEL_ACIKLAMA.
struct Disability {
    const char *text;
    bool physical;
};
const Disability disabilities[] = {{"Sol bacakta kısalık", true},
                                   {"Hafif işitme engeli", false},
                                   {"Astım, sürekli ilaç kullanıyor", false},
                                   {"Disleksi tanısı var", false},
                                   {"Sağ elde hareket kısıtlılığı", true},
                                   {"Skolyoz (omurga eğriliği)", true}};

// A relative who may be the guardian when the parents cannot: how the
// relationship is written, whom the student lives with, whether the relative
// carries the father's surname and is a woman, and an age above the parents.
struct Relative {
    const char *kinship;
    const char *livesWith;
    bool fathersSide;
    bool woman;
    int olderThanParents;
};
// olderThanParents above 10 marks the grandparents, who get elder names, older schooling and a
// fixed job; the rest get ordinary parent names and go through giveJob().
const Relative relatives[] = {{"Dedesi", "Dedesiyle", true, false, 27},
                              {"Babaannesi", "Babaannesiyle", true, true, 25},
                              {"Anneannesi", "Anneannesiyle", false, true, 25},
                              {"Amcası", "Amcasıyla", true, false, 3},
                              {"Dayısı", "Dayısıyla", false, false, 2},
                              {"Teyzesi", "Teyzesiyle", false, true, 1}};

// The school: classes in the order they are listed, each with its teacher.
struct ClassPlan {
    const char *name;
    int grade;
    const char *teacher;
};
// Each entry becomes one class row and one teacher row in fill(), and plan() assigns students by
// index into this table.
const ClassPlan classPlan[] = {{"9-A", 9, "Ayten KORKMAZ"},    {"9-B", 9, "Murat ÖZDEMİR"},
                               {"10-A", 10, "Serap YILDIRIM"}, {"10-B", 10, "Hakan ÇELİK"},
                               {"11-A", 11, "Gülşen AKSOY"},   {"11-B", 11, "Levent ŞAHİN"},
                               {"12-A", 12, "Nilgün ERDEM"},   {"12-B", 12, "Cengiz KARATAŞ"}};
// Eight here; plan() divides the students across this many classes.
constexpr int classCount = int(std::size(classPlan));

// All word tables are UTF-8 literals, and every text leaves them through this conversion or
// Random::pick.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// ------------------------------------------------------------------ writing

// One record at a time into a table: every value is checked against its field
// as the entry window's controls would check it (size, type), then the whole
// record is written with one prepared INSERT.
class RowWriter {
public:
    // Prepares the INSERT once for all of the table's fields and maps each field name to its
    // column position; the writer is then reused for every record of that table.
    RowWriter(Database &db, const QString &table, const FieldList &fields)
        : m_fields(fields), m_insert(db, insertSql(table, fields))
    {
        for (int i = 0; i < m_fields.size(); ++i)
            m_index.insert(m_fields[i].name, i);
        m_values.resize(m_fields.size());
    }

    // An unknown field name throws EngineError, which abandons the whole fill inside fill()'s
    // transaction. The value is stored after fieldformat::normalise for that field, not as passed.
    void set(const char *field, const QVariant &value)
    {
        const int i = m_index.value(QString::fromLatin1(field), -1);
        if (i < 0)
            throw EngineError(QStringLiteral("Örnek okul: '%1' alanı yok.").arg(utf8(field)));
        m_values[i] = fieldformat::normalise(m_fields[i], value);
    }
    void setText(const char *field, const char *text) { set(field, utf8(text)); }
    // Widens to qint64 before normalising.
    void setInt(const char *field, int value) { set(field, QVariant(qint64(value))); }

    // The values are cleared after every execute, so any field not set since the last write goes
    // in as a null QVariant and nothing carries over from the previous record.
    void write()
    {
        m_insert.reset();
        m_insert.bindAll(m_values);
        m_insert.execute();
        m_values.fill(QVariant());
    }

private:
    // Names every field and numbers the placeholders from 1 in field order, so m_values binds by
    // position: table T with fields A and B gives INSERT INTO "T" ("A","B") VALUES (?1,?2).
    static QString insertSql(const QString &table, const FieldList &fields)
    {
        QStringList names, marks;
        for (int i = 0; i < fields.size(); ++i) {
            names << QStringLiteral("\"%1\"").arg(fields[i].name);
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    FieldList m_fields;
    QHash<QString, int> m_index;
    QVariantList m_values;
    // Declared last, so it is constructed after the other members and destroyed before them; its
    // SQL is built from the constructor arguments.
    Statement m_insert;
};

// EXISTS yields 0 or 1; a step that returns no row also counts as empty.
bool tableHasRows(Database &db, const QString &table)
{
    Statement st(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(table));
    return st.step() && st.int64(0) != 0;
}

// ------------------------------------------------------------------ people

struct Person {
    QString first;
    QString surname;
    QDate born;
    QString birthPlace;
    QString education;
    QString job;
    QVariant income;
    QString mobile;
    QString workAddress;
    QString workPhone;
    // A dead parent has job, income, mobile and work fields cleared in student(), and
    // writeParent() skips the address and telephone fields for them.
    bool alive = true;
    // giveJob() reads this to choose between motherJobs and fatherJobs and the chance of
    // housework, so it must be set before giveJob() runs.
    bool woman = false;

    // First names as written, the surname in capitals, as school registers do.
    QString name() const { return first + QLatin1Char(' ') + turkish::upper(surname); }
};

struct Student {
    int classIndex = 0;
    int grade = 9;
    bool transfer = false;
    // Written unchanged to OB_OKUL_NO; plan() fills it with whole numbers.
    double number = 0;
};

// plan() must run first, and student() is called once per returned entry in that order; each call
// consumes a varying number of draws and adds to m_identityNumbers.
class SchoolMaker {
public:
    SchoolMaker(unsigned seed, const QDate &today) : m_rnd(seed), m_today(today)
    {
        // The school year begins in September: a 9th-grader of the year that
        // began in 2025 was born in 2010.
        m_schoolYear = today.month() >= 9 ? today.year() : today.year() - 1;
    }

    std::vector<Student> plan(int count);
    void school(RowWriter &row);
    void student(RowWriter &row, const Student &s);

private:
    QString yes() const { return picklists::yesNo().at(0); }
    QString no() const { return picklists::yesNo().at(1); }
    // The empty chance is drawn first and the yes chance applies only to the rest:
    // yesNoMostlyNo(42) is empty 4% of the time and yes in 42% of the remaining 96%, about 40%
    // overall. A second draw is made only when the first does not give empty.
    QString yesNoMostlyNo(double yesPercent, double emptyPercent = 4)
    {
        if (m_rnd.chance(emptyPercent))
            return QString();
        return m_rnd.chance(yesPercent) ? yes() : no();
    }

    QString provinceOf(int index) const { return utf8(provinces[index].name); }
    // Index 0 is the first row of provinces; otherwise between(1, 19) picks uniformly among the
    // other nineteen.
    int randomProvince()
    {
        // About a third of the families are registered in Ankara itself.
        return m_rnd.chance(30) ? 0 : m_rnd.between(1, int(std::size(provinces)) - 1);
    }
    // Counts entries up to the first nullptr or the sixth slot, whichever comes first, then picks
    // one of them; Çorum gives n = 5, Ankara n = 6.
    QString districtOf(int province)
    {
        const auto &d = provinces[province].districts;
        int n = 0;
        while (n < int(std::size(d)) && d[n])
            ++n;
        return utf8(d[m_rnd.below(n)]);
    }
    // 55% the registry province, 35% the first province, 10% randomProvince(), which can itself
    // return the first province.
    QString birthPlaceNear(int registryProvince)
    {
        const int r = m_rnd.weighted({55, 35, 10});
        if (r == 0)
            return provinceOf(registryProvince);
        if (r == 1)
            return provinceOf(0);
        return provinceOf(randomProvince());
    }

    // Four space-separated groups: a prefix, a number from 200 to 999 and two from 10 to 99.
    QString mobile()
    {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(m_rnd.pick(mobilePrefixes))
            .arg(m_rnd.between(200, 999))
            .arg(m_rnd.between(10, 99))
            .arg(m_rnd.between(10, 99));
    }
    // exchange is the caller's three-digit block; student() draws it from 310–389 for home
    // telephones.
    QString landline(int exchange)
    {
        return QStringLiteral("0312 %1 %2 %3")
            .arg(exchange)
            .arg(m_rnd.between(10, 99))
            .arg(m_rnd.between(10, 99));
    }
    QString homeAddress();
    QString workplace(Place place)
    {
        switch (place) {
        case Place::Industry:
            return m_rnd.pick(industryPlaces);
        case Place::Health:
            return m_rnd.pick(healthPlaces);
        case Place::Public:
            return m_rnd.pick(publicPlaces);
        case Place::Trade:
            return m_rnd.pick(tradePlaces);
        case Place::School:
            return m_rnd.pick(schoolPlaces);
        case Place::University:
            return m_rnd.pick(universityPlaces);
        case Place::None:
            break;
        }
        // Place::None lands here: an empty workplace text.
        return QString();
    }
    QString subjectList(int count, QStringList &taken);
    // Any day of the given year, both ends included.
    QDate dateIn(int year) { return m_rnd.dateBetween(QDate(year, 1, 1), QDate(year, 12, 31)); }
    // Keeps enrolment dates from lying in the future when the summer window has not ended yet.
    QDate notAfterToday(const QDate &d) const { return std::min(d, m_today); }

    Person parent(bool woman, const QString &surname, const QDate &childBorn, int registry);
    void giveJob(Person &p);
    // For 14% of names a second name is drawn; if it equals the first, as with Zehra and Zehra,
    // the name stays single but the draw is still consumed.
    QString firstName(bool girl)
    {
        QString name = girl ? m_rnd.pick(girlNames) : m_rnd.pick(boyNames);
        if (m_rnd.chance(14)) {
            const QString second = girl ? m_rnd.pick(girlSecondNames) : m_rnd.pick(boySecondNames);
            if (second != name)
                name += QLatin1Char(' ') + second;
        }
        return name;
    }

    Random m_rnd;
    QDate m_today;
    int m_schoolYear;
    QSet<QString> m_identityNumbers;
};

// Returns the students sorted by school number, with class, grade and transfer flag set; student()
// then fills in everything else.
std::vector<Student> SchoolMaker::plan(int count)
{
    // Classes of 35 to 40 at the default size, a little uneven as real ones are.
    std::array<int, classCount> sizes{};
    // Even split with the remainder going to the first classes: 300 students give 300 / 8 = 37
    // each and 300 % 8 = 4 extra, so the first four classes get 38.
    for (int c = 0; c < classCount; ++c)
        sizes[size_t(c)] = count / classCount + (c < count % classCount ? 1 : 0);
    // Four moves of 0–2 students between random classes make the sizes uneven; the total is
    // unchanged, and a move from a class to itself changes nothing.
    for (int k = 0; k < classCount / 2; ++k) {
        const size_t from = size_t(m_rnd.below(classCount));
        const size_t to = size_t(m_rnd.below(classCount));
        // Capping at the source size keeps every class size non-negative, also when count is 0.
        const int moved = std::min(m_rnd.below(3), sizes[from]);
        sizes[from] -= moved;
        sizes[to] += moved;
    }

    std::vector<Student> students;
    for (int c = 0; c < classCount; ++c) {
        for (int i = 0; i < sizes[size_t(c)]; ++i) {
            Student s;
            s.classIndex = c;
            s.grade = classPlan[c].grade;
            // 4% of students count as transfers: they get the last numbers and a later enrolment
            // date in student().
            s.transfer = m_rnd.chance(4);
            students.push_back(s);
        }
    }

    // Numbers are given in order of enrolment: the oldest year first, the two
    // classes of a year mixed, those who came by transfer at the end.
    double next = m_rnd.between(101, 140);
    auto give = [&](Student &s) {
        s.number = next;
        next += 1 + (m_rnd.chance(12) ? m_rnd.between(1, 3) : 0);
    };
    // Grade 12 first, so older students have lower numbers; within a grade, 12-A and 12-B are
    // shuffled together.
    for (int grade = 12; grade >= 9; --grade) {
        // Pointers into students stay valid because the vector is not resized after the loop
        // above.
        std::vector<Student *> cohort;
        for (Student &s : students) {
            if (s.grade == grade && !s.transfer)
                cohort.push_back(&s);
        }
        m_rnd.shuffle(cohort);
        for (Student *s : cohort)
            give(*s);
    }
    // Transfers are numbered last, in class order as the vector holds them, after every
    // non-transfer cohort.
    for (Student &s : students) {
        if (s.transfer)
            give(s);
    }
    // The returned order is the number order, which is the order in which fill() writes the
    // records.
    std::sort(students.begin(), students.end(),
              [](const Student &a, const Student &b) { return a.number < b.number; });
    return students;
}

// Fixed values with no draws; fill() calls it only when the school table is empty, so an existing
// school record is kept.
void SchoolMaker::school(RowWriter &row)
{
    row.setText("OKUL_KODU", "758412");
    row.setText("ILCE_KODU", "0613");
    row.setText("OKUL_ADI", "Yeşilvadi Anadolu Lisesi");
    row.setText("ADRES", "Ayvalı Mah. Okul Sk. No: 27\n06010 Keçiören / ANKARA");
    row.setText("TELEFON", "0312 361 42 85");
    row.setText("MUDUR", "Hüseyin KARACA");
    row.setText("MUDUR_YUDR", "Aylin DEMİRTAŞ");
    row.write();
}

QString SchoolMaker::homeAddress()
{
    const QString quarter = m_rnd.pick(homeQuarters);
    // A quarter of the streets are numbered, written as a number followed by a dot, in the range
    // 1001–1690.
    const QString street = m_rnd.chance(25) ? QStringLiteral("%1.").arg(m_rnd.between(1001, 1690))
                                            : m_rnd.pick(streets);
    // A door is either a plain number (20%) or number/flat, as in 12/3.
    const QString door =
        m_rnd.chance(20)
            ? QString::number(m_rnd.between(1, 90))
            : QStringLiteral("%1/%2").arg(m_rnd.between(1, 90)).arg(m_rnd.between(1, 16));
    // The boxes hold 30 characters: the longest wording that fits wins.
    QStringList forms;
    // The two-line form is offered only 20% of the time; when offered and short enough it wins,
    // and the newline counts as one character.
    if (m_rnd.chance(20))
        forms << QStringLiteral("%1 Mah. %2 Sk.\nNo: %3").arg(quarter, street, door);
    forms << QStringLiteral("%1 Mah. %2 Sk. No:%3").arg(quarter, street, door)
          << QStringLiteral("%1 Mh. %2 Sk. %3").arg(quarter, street, door)
          << QStringLiteral("%1 Sk. No:%2 %3").arg(street, door, quarter)
          << QStringLiteral("%1 Sk. No:%2").arg(street, door);
    // Forms are tried from longest to shortest: Ayvalı with Çiçek and door 12/3 gives "Ayvalı Mah.
    // Çiçek Sk. No:12/3", 29 characters, so the first single-line form is used.
    for (const QString &form : forms) {
        if (form.size() <= 30)
            return form;
    }
    // If even the street-and-door form exceeds 30 characters, it is cut at 30.
    return forms.last().left(30);
}

// Chooses up to count subjects not already in taken, joins them with commas, and adds them to
// taken so a later call for the same student cannot repeat them.
QString SchoolMaker::subjectList(int count, QStringList &taken)
{
    QStringList chosen;
    // Twenty tries bound the loop when many subjects are already taken; the list may end shorter
    // than count, and count 0 makes no draw.
    for (int tries = 0; chosen.size() < count && tries < 20; ++tries) {
        const QString s = m_rnd.pick(subjects);
        if (!taken.contains(s) && !chosen.contains(s))
            chosen << s;
    }
    // Dropping from the end until the joined text fits 50 characters: Türk Dili ve Edebiyatı,
    // Görsel Sanatlar, Beden Eğitimi is 54, so the last is dropped, leaving 39.
    while (chosen.join(QStringLiteral(", ")).size() > 50)
        chosen.removeLast();
    taken << chosen;
    return chosen.join(QStringLiteral(", "));
}

// Sets job, income and, for some jobs, work address and telephone, from the person's education and
// sex; the early branches return before any job list is consulted.
void SchoolMaker::giveJob(Person &p)
{
    // University or Yüksek Okul give tier 2, Lise or Ortaokul tier 1, anything else, including an
    // empty education, tier 0.
    const int tier =
        p.education == QStringLiteral("Üniversite") || p.education == QStringLiteral("Yüksek Okul")
            ? 2
        : p.education == QStringLiteral("Lise") || p.education == QStringLiteral("Ortaokul") ? 1
                                                                                             : 0;
    // Most mothers of this generation keep house; some fathers have retired
    // early or are out of work.
    const bool housewife = p.woman && m_rnd.chance(tier == 2 ? 15 : tier == 1 ? 55 : 75);
    // Only women reach this branch; the chance falls with schooling: 75% at tier 0, 55% at tier 1,
    // 15% at tier 2.
    if (housewife) {
        p.job = QStringLiteral("Ev Hanımı");
        // 60% of housewives are recorded with an income of 0, the rest with none.
        p.income = m_rnd.chance(60) ? QVariant(0.0) : QVariant();
        return;
    }
    // 5% of men are retired, drawn before the unemployment chance, so a man can be retired or
    // unemployed but not both.
    if (!p.woman && m_rnd.chance(5)) {
        p.job = QStringLiteral("Emekli");
        // between(60, 128) * 250 gives a pension from 15000 to 32000 in steps of 250.
        p.income = double(m_rnd.between(60, 128) * 250);
        return;
    }
    if (m_rnd.chance(3)) {
        p.job = QStringLiteral("İşsiz");
        // Half the unemployed show an income of 0, half show none.
        p.income = m_rnd.chance(50) ? QVariant(0.0) : QVariant();
        return;
    }
    std::vector<const Job *> fitting;
    // Women draw from motherJobs and men from fatherJobs, using the same tier rule.
    const Job *first = p.woman ? std::begin(motherJobs) : std::begin(fatherJobs);
    const Job *last = p.woman ? std::end(motherJobs) : std::end(fatherJobs);
    // Jobs of the same tier always fit without a draw; a job one tier below fits on its own 25%
    // draw, and the draw is made only for such jobs.
    for (const Job *j = first; j != last; ++j) {
        // A job of the person's schooling, now and then one below it.
        if (j->tier == tier || (j->tier == tier - 1 && m_rnd.chance(25)))
            fitting.push_back(j);
    }
    // fitting is never empty because every tier has entries in both lists.
    const Job &job = *fitting[size_t(m_rnd.below(int(fitting.size())))];
    p.job = utf8(job.name);
    // 8% have no income recorded; otherwise the range is divided by 250 and drawn as a step:
    // 17000–24000 becomes between(68, 96) * 250.
    p.income =
        m_rnd.chance(8)
            ? QVariant()
            : QVariant(double(m_rnd.between(job.minIncome / 250, job.maxIncome / 250) * 250));
    // Jobs without a place never get work details; others get an address 75% and, independently, a
    // telephone 55% of the time, with exchanges 210–599.
    if (job.place != Place::None) {
        if (m_rnd.chance(75))
            p.workAddress = workplace(job.place);
        if (m_rnd.chance(55))
            p.workPhone = QStringLiteral("0312 %1 %2 %3")
                              .arg(m_rnd.between(210, 599))
                              .arg(m_rnd.between(10, 99))
                              .arg(m_rnd.between(10, 99));
    }
}

// Draws name, age at the child's birth, birth date, birth place, education, mobile and job in that
// order; the surname is the child's family name.
Person SchoolMaker::parent(bool woman, const QString &surname, const QDate &childBorn, int registry)
{
    Person p;
    p.woman = woman;
    p.first = woman ? m_rnd.pick(motherNames) : m_rnd.pick(fatherNames);
    p.surname = surname;
    // around() keeps a mother between 19 and 37 at the child's birth and a father between 22 and
    // 42, truncated to whole years.
    const int ageAtBirth = int(m_rnd.around(woman ? 28 : 32, woman ? 9 : 10));
    // Only the birth year is derived; the day is drawn anew, so a parent's age at the child's
    // birth can differ by a year from ageAtBirth.
    p.born = dateIn(childBorn.year() - std::max(ageAtBirth, woman ? 18 : 20));
    p.birthPlace = birthPlaceNear(registry);
    // Younger parents had more schooling than their own parents did.
    const QStringList &edu = picklists::educations();
    // Weights for the six entries of picklists::educations(), each set summing to 100; the index
    // returned by weighted() selects the entry.
    p.education = edu.at(woman ? m_rnd.weighted({3, 24, 20, 30, 8, 15})
                               : m_rnd.weighted({1, 16, 22, 33, 9, 19}));
    p.mobile = mobile();
    giveJob(p);
    return p;
}

// Fills every section of one student's record in a fixed order of draws and writes it; a sparse
// record skips most of the family, health, school and home details.
void SchoolMaker::student(RowWriter &row, const Student &s)
{
    Random &r = m_rnd;
    const bool girl = r.chance(50);
    // Checked again in several sections below, so a sparse record leaves those fields null.
    const bool sparse = r.chance(7); // a record the teacher has not completed yet
    const int grade = s.grade;
    // 0–99, drawn once and used for held-back chances, subject counts, attention, rivalry and
    // interest in lessons.
    const int ability = r.below(100);

    // ---- identity
    const QString familyName = r.pick(surnames);
    const int ageShift = r.weighted({86, 8, 6}); // on time, a year behind, started early
    // A 9th-grader on time is born in schoolYear - 15; a year behind, schoolYear - 16; started
    // early, schoolYear - 14.
    const int birthYear =
        m_schoolYear - (grade + 6) - (ageShift == 1 ? 1 : 0) + (ageShift == 2 ? 1 : 0);
    // Early starters are born in the first three months of their year; everyone else on any day of
    // it.
    const QDate born = ageShift == 2
                           ? r.dateBetween(QDate(birthYear, 1, 1), QDate(birthYear, 3, 31))
                           : dateIn(birthYear);
    // The year the student entered 9th grade: a 12th-grader in school year Y entered in Y - 3.
    const int entryYear = m_schoolYear - (grade - 9);
    // Summer enrolment between 24 June and 30 August of the entry year, never later than today;
    // this date is drawn for transfers too.
    QDate enrolled = notAfterToday(r.dateBetween(QDate(entryYear, 6, 24), QDate(entryYear, 8, 30)));
    // A transfer is re-dated between 20 September of the entry year and today, only when that
    // September date has already passed.
    if (s.transfer && QDate(entryYear, 9, 20) < m_today)
        enrolled = r.dateBetween(QDate(entryYear, 9, 20), m_today);
    // Registry province and district are drawn for every student even when the registry fields are
    // left empty, since the card office below uses them.
    const int registry = randomProvince();
    const QString registryDistrict = districtOf(registry);
    const QString home = homeAddress();
    const QString homeDistrict = r.pick(homeDistricts);

    // The number from plan(), which also sets the order of records.
    row.set("OB_OKUL_NO", s.number);
    row.set("OB_ADI_SOYADI", firstName(girl) + QLatin1Char(' ') + turkish::upper(familyName));
    row.set("OB_SINIFI", utf8(classPlan[s.classIndex].name));
    // The second chance is drawn only when the first fails: 72% first province, then 85% of the
    // rest a random province, otherwise a place from otherBirthPlaces.
    row.set("OB_DOGUM_YERI", r.chance(72)   ? provinceOf(0)
                             : r.chance(85) ? provinceOf(randomProvince())
                                            : r.pick(otherBirthPlaces));
    // The full birth date goes into OB_DOGUM_YILI.
    row.set("OB_DOGUM_YILI", born);
    row.set("OB_CINSIYETI", picklists::sexes().at(girl ? 0 : 1));
    // 6% have no blood group; the eight weights sum to 100 and index picklists::bloodGroups().
    if (!r.chance(6)) {
        // Blood groups in their usual Turkish shares.
        row.set("OB_KAN_GRUBU",
                picklists::bloodGroups().at(r.weighted({37, 6, 14, 2, 7, 1, 29, 4})));
    }
    row.set("OB_EV_ADRESI", home);
    row.set("OB_KAYIT_TARIHI", enrolled);
    // Stored as a bool: 10% for students with ability under 30, 1% for the others.
    row.set("OB_GECDI_KALDI", r.chance(ability < 30 ? 10 : 1));

    // ---- civil registry
    if (!r.chance(3)) {
        QString id;
        do {
            int d[11];
            // The first digit is never 0; the next eight are free.
            d[0] = r.between(1, 9);
            for (int i = 1; i < 9; ++i)
                d[i] = r.below(10);
            // First check digit: seven times the digits in even positions minus those in odd
            // positions, taken mod 10 and made non-negative. Digits 1 to 9 give 7*25 - 20 = 155,
            // so 5; a negative value such as 7 - 36 = -29 gives -9 + 10 = 1.
            d[9] =
                ((7 * (d[0] + d[2] + d[4] + d[6] + d[8]) - (d[1] + d[3] + d[5] + d[7])) % 10 + 10) %
                10;
            int sum = 0;
            for (int i = 0; i < 10; ++i)
                sum += d[i];
            // Second check digit: the sum of the first ten digits mod 10; for the digits above, 45
            // + 5 = 50 gives 0, making 12345678950.
            d[10] = sum % 10;
            id.clear();
            for (int digit : d)
                id += QChar(u'0' + digit);
        } while (m_identityNumbers.contains(id));
        // m_identityNumbers lives as long as the SchoolMaker, so no two students of one fill share
        // a number.
        m_identityNumbers.insert(id);
        row.set("OB_TCKIMLIK_NO", id);
    }
    // 96% of records have the registry book fields; the province and district are the ones drawn
    // earlier.
    if (!r.chance(4)) {
        row.set("OB_ILI", provinceOf(registry));
        row.set("OB_ILCESI", registryDistrict);
        row.set("OB_MAHALLESI", r.pick(registryQuarters));
        row.setInt("OB_CILTNO", r.between(1, 180));
        row.setInt("OB_AILE_SIRANO", r.between(1, 760));
        row.setInt("OB_SIRANO", r.between(1, 120));
    }
    if (!r.chance(6)) {
        // 70% the home district; otherwise the registry district, or for a Merkez district its
        // province name.
        const QString office = r.chance(70)                                   ? homeDistrict
                               : registryDistrict == QStringLiteral("Merkez") ? provinceOf(registry)
                                                                              : registryDistrict;
        const QString withSuffix = office + QStringLiteral(" Nüf. Md.");
        // The 55% chance is always drawn; the suffix adds 9 characters and is used only if the
        // whole stays within 20, so Keçiören (17) can take it and Kahramanmaraş (22) cannot.
        row.set("OB_VERILDIGI_NUF_IDR",
                r.chance(55) && withSuffix.size() <= 20 ? withSuffix : office);
        // Weights for the four card reasons of picklists::cardReasons().
        row.set("OB_VERILIS_NEDENI", picklists::cardReasons().at(r.weighted({25, 15, 50, 10})));
        if (!r.chance(8))
            row.set("OB_KAYIT_NUM", QString::number(r.between(100000, 999999)));
        // Issue date between the sixth birthday and enrolment.
        row.set("OB_VERILIS_TAR", r.dateBetween(born.addYears(6), enrolled));
    }

    // ---- family
    Person mother = parent(true, familyName, born, registry);
    // Mother is drawn before father; each consumes draws for name, age, birth date, place,
    // education, mobile and job.
    Person father = parent(false, familyName, born, registry);
    // Out of 1000: 960 both alive, 27 father dead, 13 mother dead; both never die in the same
    // record.
    const int lost = r.weighted({960, 27, 13}); // both alive, father dead, mother dead
    if (lost == 1)
        father.alive = false;
    if (lost == 2)
        mother.alive = false;
    // A dead parent keeps name, birth data and education, but loses every present-day detail.
    for (Person *p : {&mother, &father}) {
        if (!p->alive) {
            p->job.clear();
            p->income = QVariant();
            p->mobile.clear();
            p->workAddress.clear();
            p->workPhone.clear();
        }
    }
    const bool bothAlive = mother.alive && father.alive;
    // Only a living couple can be apart, 8% of the time.
    const bool apart = bothAlive && r.chance(8);
    const bool hasLandline = r.chance(35);
    // 35% of homes have a landline; its exchange is 310–389.
    const QString homePhone = hasLandline ? landline(r.between(310, 389)) : QString();
    const QString otherHome = apart ? homeAddress() : QString();
    // When apart, 70% live with the mother; otherwise the student lives with the mother whenever
    // she is alive.
    const bool withMother = apart ? r.chance(70) : mother.alive;

    // Who the guardian is and whom the student lives with.
    const Person *guardian = nullptr;
    QString kinship, livesWith;
    Person relative;
    // A relative is the guardian 1.5% of the time when the parents live together, 12% when they
    // are apart or one is dead.
    const bool relativeGuardian = r.chance(bothAlive && !apart ? 1.5 : 12);
    if (relativeGuardian) {
        const Relative &rel = relatives[r.below(int(std::size(relatives)))];
        relative.woman = rel.woman;
        relative.first =
            rel.woman ? (rel.olderThanParents > 10 ? r.pick(elderWomanNames) : r.pick(motherNames))
                      : (rel.olderThanParents > 10 ? r.pick(elderManNames) : r.pick(fatherNames));
        // Father's-side relatives share the family name; mother's-side ones get a random surname.
        relative.surname = rel.fathersSide ? familyName : r.pick(surnames);
        const Person &side = rel.fathersSide ? father : mother;
        // Born relative to the parent on their side: a paternal grandmother of a father born in
        // year F is born in F-25 to F-29; an aunt (1 year older) on the mother's side in M-5 to
        // M+6.
        relative.born = dateIn(side.born.year() - rel.olderThanParents - r.below(5) +
                               (rel.olderThanParents < 10 ? r.below(8) : 0));
        // Father's-side relatives share the father's birth place; mother's-side ones get their
        // own.
        relative.birthPlace = rel.fathersSide ? side.birthPlace : birthPlaceNear(registry);
        // Grandparents can never take the last two education entries, younger relatives never the
        // first; a zero weight is never chosen.
        relative.education = rel.olderThanParents > 10
                                 ? picklists::educations().at(r.weighted({3, 7, 1, 1, 0, 0}))
                                 : picklists::educations().at(r.weighted({0, 3, 3, 4, 1, 2}));
        relative.mobile = mobile();
        // Grandparents get a fixed job and no income; relative.woman is set above so giveJob()
        // picks the right list for the others.
        if (rel.olderThanParents > 10) {
            relative.job = rel.woman ? QStringLiteral("Ev Hanımı") : QStringLiteral("Emekli");
        } else {
            giveJob(relative);
        }
        // Points at a local that lives to the end of student(), as do mother and father.
        guardian = &relative;
        kinship = utf8(rel.kinship);
        livesWith = utf8(rel.livesWith);
    } else {
        // A dead father never guards; with the mother dead the father does; when apart, the parent
        // the student does not live with; otherwise the father 68% of the time.
        const bool fatherGuards =
            father.alive && (!mother.alive || (apart ? !withMother : r.chance(68)));
        guardian = fatherGuards ? &father : &mother;
        kinship = fatherGuards ? QStringLiteral("Babası") : QStringLiteral("Annesi");
        // With one parent dead, withMother is the mother's living state, so the student lives with
        // the surviving parent.
        if (bothAlive && !apart)
            livesWith =
                r.chance(60) ? QStringLiteral("Annesi ve babası") : QStringLiteral("Ailesiyle");
        else
            livesWith = withMother ? QStringLiteral("Annesiyle") : QStringLiteral("Babasıyla");
    }

    // 97% of records name a guardian; the home address is always the student's.
    if (!r.chance(3)) {
        row.set("VB_ADI_SOYADI", guardian->name());
        row.set("VB_DOGUM_YERI", guardian->birthPlace);
        if (!r.chance(10))
            row.set("VB_DOGUM_YILI", guardian->born);
        row.set("VB_OGRENIMI", guardian->education);
        row.set("VB_YAKINLIGI", kinship);
        row.set("VB_MESLEGI", guardian->job);
        row.set("VB_EV_ADRESI", home);
        // With a landline the guardian's home number is that landline 60% of the time; the draw is
        // made only when a landline exists.
        row.set("VB_EV_TELEFON", hasLandline && r.chance(60) ? homePhone : guardian->mobile);
        row.set("VB_IS_ADRESI", guardian->workAddress);
        row.set("VB_IS_TELEFON", guardian->workPhone);
    }

    // Empty when a parent is dead; otherwise picklists::togetherOrApart() entry 1 when apart,
    // entry 0 when together.
    const QString together = bothAlive ? picklists::togetherOrApart().at(apart ? 1 : 0) : QString();
    auto writeParent = [&](const Person &p, bool isMother) {
        // Only the parent the student does not live with, when apart, gets otherHome.
        const bool livesHere = !apart || (isMother == withMother);
        const QString address = livesHere ? home : otherHome;
        // The chance(50) is drawn only for a parent in the student's home that has a landline.
        const QString phone = livesHere && hasLandline && r.chance(50) ? homePhone : p.mobile;
        // 2.5% step-parents; drawn before the 3% blank chance, so the draw happens even when the
        // field stays empty.
        const QString step = picklists::birthOrStep().at(r.chance(2.5) ? 1 : 0);
        // Picks the mother's or the father's field name so both parents share one list of calls.
        const auto set = [&](const char *motherField, const char *fatherField, const QVariant &v) {
            row.set(isMother ? motherField : fatherField, v);
        };
        set("AN_ADI_SOYADI", "BA_ADI_SOYADI", p.name());
        set("AN_DOGUM_YERI", "BA_DOGUM_YERI", r.chance(5) ? QString() : p.birthPlace);
        set("AN_DOGUM_TARIHI", "BA_DOGUM_TARIHI", r.chance(8) ? QDate() : p.born);
        set("AN_OGRENIMI", "BA_OGRENIMI", r.chance(4) ? QString() : p.education);
        set("AN_MESLEGI", "BA_MESLEGI", p.job);
        set("AN_OZ_UVEY", "BA_OZ_UVEY", r.chance(3) ? QString() : step);
        set("AN_SAG_OLU", "BA_SAG_OLU", picklists::aliveOrDead().at(p.alive ? 0 : 1));
        set("AN_BIRLIK_AYRI", "BA_BIRLIK_AYRI", together);
        set("AN_AYLIK_GELIR", "BA_AYLIK_GELIR", p.income);
        // A dead parent's address and telephone fields are left null.
        if (p.alive) {
            set("AN_EVADRESI", "BA_EV_ADRESI", address);
            set("AN_EV_TELEFONU", "BA_EV_TELEFONU", phone);
            set("AN_IS_ADRESI", "BA_IS_ADRESI", p.workAddress);
            set("AN_IS_TELEFONU", "BA_IS_TELEFONU", p.workPhone);
        }
    };
    // Half of the sparse records omit both parents; non-sparse records always include them, and
    // the 50% draw is made only for sparse ones.
    if (!(sparse && r.chance(50))) {
        writeParent(mother, true);
        writeParent(father, false);
    }

    // ---- siblings
    const int siblings = r.weighted({10, 35, 29, 14, 7, 4, 1});
    // Each sibling is a sister on its own 50% draw; brothers are the rest.
    const int sisters = [&] {
        int n = 0;
        for (int i = 0; i < siblings; ++i)
            n += r.chance(50) ? 1 : 0;
        return n;
    }();
    const int brothers = siblings - sisters;
    const int atSchool = siblings == 0 ? 0 : r.between(0, siblings);
    // Working siblings are drawn from those not at school, so at school plus working never exceeds
    // siblings.
    const int working = siblings - atSchool == 0 ? 0 : r.between(0, siblings - atSchool);
    // Only a student with siblings can have a disabled one.
    const bool disabledSibling = siblings > 0 && r.chance(2.5);
    if (!r.chance(4)) {
        row.setInt("DI_KAC_KARDES", siblings);
        row.setInt("DI_KIZ", sisters);
        row.setInt("DI_ERKEK", brothers);
        row.setInt("DI_OKUYAN", atSchool);
        row.setInt("DI_CALISAN", working);
        row.set("DI_OZURLU_VARMI", disabledSibling ? yes() : no());
        // The working branch is reached only with at least one sibling, so with no brothers the
        // text about an older sister applies.
        if (disabledSibling)
            row.set("DI_ACIKLAMA", r.chance(50) ? QStringLiteral("Kardeşi işitme engelli")
                                                : QStringLiteral("Kardeşi özel eğitim alıyor"));
        else if (working > 0 && r.chance(30))
            row.set("DI_ACIKLAMA", brothers > 0 ? QStringLiteral("Ağabeyi babasıyla çalışıyor")
                                                : QStringLiteral("Ablası bir fabrikada çalışıyor"));
        else if (atSchool > 0 && r.chance(15))
            row.set("DI_ACIKLAMA", sisters > 0 ? QStringLiteral("Ablası üniversitede okuyor")
                                               : QStringLiteral("Kardeşi ortaokulda okuyor"));
    }

    // ---- health
    const double age = born.daysTo(m_today) / 365.25;
    // A boy of 15 has a mean of 120 + 15 * 3.2 = 168 cm, a girl of 15 150 + 15 * 0.75 = 161.25 cm;
    // growth stops counting at 17.5 and 16 years.
    const double meanHeight =
        girl ? 150 + std::min(age, 16.0) * 0.75 : 120 + std::min(age, 17.5) * 3.2;
    // Drawn for every student, sparse or not, because the teacher's observations use it too.
    const int disability = r.chance(3) ? r.below(int(std::size(disabilities))) : -1;
    if (!sparse) {
        if (!r.chance(5)) {
            // Height within 14 cm (girls) or 17 cm (boys) of the mean, and a body mass index
            // between 15.5 and 25.5.
            const double height = r.around(meanHeight, girl ? 14 : 17);
            const double bmi = r.around(20.5, 5);
            row.setInt("OS_BOY", int(height + 0.5));
            // Weight from index and height: 170 cm at an index of 20 gives 20 * 28900 / 10000 =
            // 57.8, rounded to 58 kg.
            row.setInt("OS_AGIRLIK", int(bmi * height * height / 10000 + 0.5));
        }
        // A disabled student always answers yes with the text; otherwise 92% no and 8% left empty.
        if (disability >= 0) {
            row.set("OS_ENGELI_VARMI", yes());
            row.setText("OS_ENGEL_ACIKLAMA", disabilities[disability].text);
        } else if (!r.chance(8)) {
            row.set("OS_ENGELI_VARMI", no());
        }
        const QStringList &state = picklists::sightHearing();
        if (!r.chance(6)) {
            // A weak right eye makes a weak left eye likely (75%); with a normal right eye it is
            // 3%. Both weak eyes share one remark.
            const bool rightWeak = r.chance(13);
            const bool leftWeak = rightWeak ? r.chance(75) : r.chance(3);
            const QString eyeRemark = r.pick(eyeRemarks);
            row.set("OS_SAG_GOZ", state.at(rightWeak ? 1 : 0));
            row.set("OS_SOL_GOZ", state.at(leftWeak ? 1 : 0));
            if (rightWeak)
                row.set("OS_SAG_GOZ_A", eyeRemark);
            if (leftWeak)
                row.set("OS_SOL_GOZ_A", rightWeak ? eyeRemark : r.pick(eyeRemarks));
        }
        if (!r.chance(6)) {
            // 4% have one weak ear, chosen by below(2): 0 right, 1 left.
            const int weakEar = r.chance(4) ? r.below(2) : -1;
            row.set("OS_SAG_KULAK", state.at(weakEar == 0 ? 1 : 0));
            row.set("OS_SOL_KULAK", state.at(weakEar == 1 ? 1 : 0));
            if (weakEar >= 0)
                row.set(weakEar == 0 ? "OS_SAG_KULAK_A" : "OS_SOL_KULAK_A", r.pick(earRemarks));
        }
        // Each illness is stored as a bool with its own chance.
        row.set("OS_MENENJIT", r.chance(1));
        row.set("OS_KABAKULAK", r.chance(15));
        row.set("OS_KIZAMIK", r.chance(9));
        row.set("OS_SARILIK", r.chance(6));
        row.set("OS_DIFTERI", r.chance(0.7));
        row.set("OS_BOGMACA", r.chance(3));
        if (r.chance(9))
            row.set("OS_DIGER_HASTALIK", r.pick(otherIllnesses));
        if (r.chance(10)) {
            QString accident = r.pick(accidents);
            // A year from the third birthday to the current year, written as " (year)".
            const QString when =
                QStringLiteral(" (%1)").arg(r.between(born.year() + 3, m_today.year()));
            // The 30-character check comes first, so the 50% draw is made only when the year would
            // fit.
            if (accident.size() + when.size() <= 30 && r.chance(50))
                accident += when;
            row.set("OS_GECIRDIGI_KAZA", accident);
        }
    }

    // ---- school situation
    const bool repeated = (ageShift == 1 && r.chance(65)) || r.chance(1.5);
    // A student a year behind either repeated a year (65%) or interrupted school; anyone may also
    // have either at 1.5%.
    const bool interrupted = (ageShift == 1 && !repeated) || r.chance(1.5);
    row.set("OG1_ARA_VERDIMI", r.chance(4) ? QString() : interrupted ? yes() : no());
    row.set("OG1_KALDIMI", r.chance(4) ? QString() : repeated ? yes() : no());
    // Repeated class between grade - 5 (at least 1) and grade - 1: a 9th-grader repeated somewhere
    // in 4 to 8.
    if (repeated)
        row.setInt("OG1_KACINCI_SINIFTAKAL", r.between(std::max(1, grade - 5), grade - 1));
    QStringList taken;
    // Higher ability gives more strong and fewer weak subjects; both counts are drawn even for
    // sparse records.
    const int good = ability > 70 ? r.between(2, 3) : ability > 40 ? r.between(1, 2) : r.below(2);
    const int weak = ability < 40 ? r.between(2, 3) : ability < 70 ? r.below(3) : r.below(2);
    if (!sparse) {
        // Strong subjects are chosen first, so they are already in taken and cannot reappear as
        // weak ones.
        const QString goodList = subjectList(good, taken);
        const QString weakList = subjectList(weak, taken);
        row.set("OG1_BASARILI_DERSLERI", goodList);
        row.set("OG1_BASARISIZ_DERSLER", weakList);
        // Liked subjects start from the strong ones, sometimes less the last.
        QStringList liked =
            goodList.isEmpty() ? QStringList() : goodList.split(QStringLiteral(", "));
        if (liked.size() > 1 && r.chance(50))
            liked.removeLast();
        if (r.chance(30)) {
            const QString extra =
                r.chance(50) ? QStringLiteral("Beden Eğitimi") : QStringLiteral("Müzik");
            // taken holds strong and weak subjects, so the extra is added only if it is neither
            // and the list still fits 50 characters.
            if (!liked.contains(extra) && !taken.contains(extra) &&
                (liked + QStringList{extra}).join(QStringLiteral(", ")).size() <= 50)
                liked << extra;
        }
        row.set("OG1_SEVDIGI_DERSLER", liked.join(QStringLiteral(", ")));
        // Disliked subjects start from the weak ones, sometimes less the first.
        QStringList disliked =
            weakList.isEmpty() ? QStringList() : weakList.split(QStringLiteral(", "));
        if (disliked.size() > 1 && r.chance(40))
            disliked.removeFirst();
        row.set("OG1_SEVMEDIGI_DERSLER", disliked.join(QStringLiteral(", ")));
        if (r.chance(70))
            row.set("OG1_KAT_EGITSEL_KOL", r.pick(clubs));
        if (r.chance(75))
            row.set("OG1_ILERIDE_IST_MES", r.pick(careers));
        if (r.chance(80))
            row.set("OG1_BOS_ZAMAN", r.pick(pastimes));
    }
    // Written even for sparse records, from the class the student was planned into.
    row.set("OG1_SINIF_OGRETMENI", utf8(classPlan[s.classIndex].teacher));
    // 35% get a remark; a second one, drawn 40% of the time, is kept only if it differs.
    if (r.chance(35)) {
        QStringList lines{r.pick(remarks)};
        if (r.chance(40)) {
            const QString second = r.pick(remarks);
            if (second != lines.first())
                lines << second;
        }
        row.set("OG1_ACIKLAMA", lines.join(QLatin1Char('\n')));
    }

    // ---- home situation
    const double familyIncome = mother.income.toDouble() + father.income.toDouble();
    // familyIncome above adds both parents' incomes, null counting as 0; dead parents have null
    // income.
    if (!sparse) {
        row.set("OG2_KIMLE_OTURUYOR", livesWith);
        // Working students: 5% from grade 11 up, 2% below, through yesNoMostlyNo.
        row.set("OG2_CALISIYORMU", yesNoMostlyNo(grade >= 11 ? 5 : 2));
        row.set("OG2_KIRALIKMI", yesNoMostlyNo(42));
        if (!r.chance(5)) {
            row.set("OG2_NASIL_ISITILIR",
                    r.chance(2) ? QStringLiteral("Klima")
                                : picklists::heatings().at(r.weighted({12, 16, 5, 67})));
        }
        // A study room is more likely (75%) when the family earns over 40000 than otherwise (40%).
        row.set("OG2_CALISMA_ODASI", yesNoMostlyNo(familyIncome > 40000 ? 75 : 40));
        const bool lodger = r.chance(6);
        // The text is written whenever lodger is set, even when the yes/no field was drawn empty.
        row.set("OG2_SUREKLI_KALAN", r.chance(4) ? QString() : lodger ? yes() : no());
        if (lodger)
            row.set("OG2_SUREKLI_KALAN_A", r.pick(lodgers));
        if (!r.chance(10)) {
            // 25000, 50000 and 90000 split the family income into four picklists::incomeBrackets()
            // entries: 38000 falls in bracket 1.
            const int bracket = familyIncome < 25000   ? 0
                                : familyIncome < 50000 ? 1
                                : familyIncome < 90000 ? 2
                                                       : 3;
            row.set("OG2_ALIK_GELIR", picklists::incomeBrackets().at(bracket));
        }
        row.set("OG2_KALITSAL_HAS", yesNoMostlyNo(4));
        // A disabled sibling forces yes; otherwise 1.5% yes.
        row.set("OG2_ENGELLI", disabledSibling ? yes() : yesNoMostlyNo(1.5));
        // yesNoMostlyNo(0) never gives yes but still returns empty 4% of the time and consumes its
        // draws.
        row.set("OG2_BU_OKULDA_OK", atSchool > 0 ? yesNoMostlyNo(15) : yesNoMostlyNo(0));
    }

    // ---- the teacher's observations
    if (!sparse && !r.chance(5)) {
        // Only a physical disability is reported as a bodily defect.
        const bool bodily = disability >= 0 && disabilities[disability].physical;
        row.set("GB_BEDEN_ARIZA", bodily ? yes() : no());
        if (bodily)
            row.setText("GB_BEDEN_ACIKLAMA", disabilities[disability].text);
        // Different bounds from the income brackets: under 30000 is 0, under 60000 is 1, under
        // 110000 is 2, above is 3.
        const int economy = familyIncome < 30000    ? 0
                            : familyIncome < 60000  ? 1
                            : familyIncome < 110000 ? 2
                                                    : 3;
        // 15% shift by -1, 0 or +1, clamped so 0 - 1 stays 0 and 3 + 1 stays 3.
        row.set("GB_EKONOMIK_DURUM", picklists::ratings().at(std::clamp(
                                         economy + (r.chance(15) ? r.between(-1, 1) : 0), 0, 3)));
        const bool cheerful = r.chance(45);
        row.set("GB_NESELI", cheerful);
        row.set("GB_TELASLI", r.chance(14));
        // The 25% draw is made only for students who are not cheerful, so no student is both.
        row.set("GB_DURGUN", !cheerful && r.chance(25));
        row.set("GB_ATILGAN", r.chance(25));
        row.set("GB_SINIRLI", r.chance(10));
        row.set("GB_SAMIMI", r.chance(40));
        row.set("GB_DIKKATLI", r.chance(ability > 60 ? 55 : 20));
        row.set("GB_KORUYUCU", r.chance(15));
        row.set("YARATICI", r.chance(25));
        row.set("GB_LIDER", r.chance(12));
        row.set("REKABETCI", r.chance(ability > 60 ? 35 : 12));
        row.set("GB_BAGIMLI", r.chance(8));
        // Ability plus -20..20 divided by 20, truncated: ability 85 with +10 gives 4; 99 with +20
        // gives 5, clamped to 4.
        const int interest = std::clamp((ability + r.between(-20, 20)) / 20, 0, 4);
        row.set("GB_DERLERLE_ILGISI", picklists::interests().at(interest));
        row.set("GB_AILENEN_ILGISI", picklists::interests().at(r.weighted({4, 10, 30, 36, 20})));
        row.set("GB_ARKADASLARI_ILGISI", picklists::ratings().at(r.weighted({5, 25, 45, 25})));
    }

    // Every generated record starts unapproved.
    row.set("ONAY", false);
    row.write();
}

} // namespace

// True if students, classes or teachers hold any row; the school table is not checked, so a folder
// with only school details still counts as empty.
bool hasData(Tdatalar &data)
{
    // Asked of the tables rather than the cursors, whose filters may hide rows.
    Database &db = data.database();
    return tableHasRows(db, schema::students) || tableHasRows(db, schema::classes) ||
           tableHasRows(db, schema::teachers);
}

QString notEmptyText()
{
    return QStringLiteral("Örnek okul yalnızca boş bir veri klasörüne yüklenebilir; bu klasörde "
                          "zaten öğrenci, sınıf ya da öğretmen var. Hiçbir şey değiştirilmedi.");
}

// Refuses a folder that already has students, classes or teachers, then writes the whole school in
// one transaction and signals the change once.
void fill(Tdatalar &data, int students, unsigned seed)
{
    if (hasData(data))
        throw EngineError(notEmptyText());
    Database &db = data.database();
    // Today's date fixes the school year, ages and enrolment dates, so the same seed on another
    // day gives other dates.
    SchoolMaker maker(seed, QDate::currentDate());
    {
        // One transaction: a failure leaves the folder as empty as it was, and
        // the whole school costs one write to disk.
        WriteTransaction transaction(db);
        // An existing school record is kept as it is.
        if (!tableHasRows(db, schema::school)) {
            RowWriter school(db, schema::school, schema::schoolFields());
            maker.school(school);
        }
        // Each class gets one class row and one teacher row, written in classPlan order, with the
        // teacher's old name equal to the current one.
        RowWriter classes(db, schema::classes, schema::classFields());
        RowWriter teachers(db, schema::teachers, schema::teacherFields());
        for (const ClassPlan &c : classPlan) {
            classes.setText("SINIF_ADI", c.name);
            classes.write();
            teachers.setText("OGRETMEN_ADI", c.teacher);
            teachers.setText("ESKI_ADI_SOYADI", c.teacher);
            teachers.setText("SINIFI", c.name);
            teachers.set("KAYIT_DURUMU", true);
            teachers.write();
        }
        // Declared after the transaction, so this and the other writers are destroyed before it at
        // the end of the block.
        RowWriter row(db, schema::students, schema::studentFields());
        // A negative count becomes 0, giving classes and teachers but no students.
        for (const Student &s : maker.plan(std::max(students, 0)))
            maker.student(row, s);
        transaction.commit();
    }
    // Called only after the block has committed, so listeners see the finished school; an
    // exception before this leaves no notice.
    db.notifyChanged();
}

} // namespace demodata
