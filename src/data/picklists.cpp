/*
 * Supplies the fixed answer texts offered by the student record's choice fields. Each function
 * builds its list as a function-local static on the first call and returns a reference to that
 * same object on every later call. Callers may therefore keep the reference for as long as the
 * program runs. They compare stored values with these items and must not expect a fresh list per
 * call. The item order is the order written in each initialiser.
 */
#include "data/picklists.h"

namespace picklists {

// A static built inside the function avoids any initialisation-order problem with other globals.
// Since C++11 the first call initialises it once, even if several threads call at the same moment.
const QStringList &yesNo()
{
    static const QStringList list{QStringLiteral("Evet"), QStringLiteral("Hayır")};
    // The list is returned by const reference, so no copy is made; a caller that needs to change
    // it must copy it first.
    return list;
}

const QStringList &sexes()
{
    static const QStringList list{QStringLiteral("Kız"), QStringLiteral("Erkek")};
    return list;
}

const QStringList &bloodGroups()
{
    // The blood groups are stored exactly as written here: a space before "RH" and the sign last.
    // A stored value written any other way matches no item of this list.
    static const QStringList list{QStringLiteral("A RH+"),  QStringLiteral("A RH-"),
                                  QStringLiteral("B RH+"),  QStringLiteral("B RH-"),
                                  QStringLiteral("AB RH+"), QStringLiteral("AB RH-"),
                                  QStringLiteral("0 RH+"),  QStringLiteral("0 RH-")};
    return list;
}

const QStringList &cardReasons()
{
    static const QStringList list{QStringLiteral("Değiştirme"), QStringLiteral("Kayıp"),
                                  QStringLiteral("Yenileme"), QStringLiteral("Yeniden")};
    return list;
}

const QStringList &educations()
{
    // The items run from no schooling up to university, in that order. The same list serves the
    // guardian, the mother and the father.
    static const QStringList list{QStringLiteral("Yok"),         QStringLiteral("İlkokul"),
                                  QStringLiteral("Ortaokul"),    QStringLiteral("Lise"),
                                  QStringLiteral("Yüksek Okul"), QStringLiteral("Üniversite")};
    return list;
}

const QStringList &birthOrStep()
{
    static const QStringList list{QStringLiteral("Öz"), QStringLiteral("Üvey")};
    return list;
}

const QStringList &aliveOrDead()
{
    static const QStringList list{QStringLiteral("Sağ"), QStringLiteral("Ölü")};
    return list;
}

const QStringList &togetherOrApart()
{
    static const QStringList list{QStringLiteral("Birlikte"), QStringLiteral("Ayrı")};
    return list;
}

const QStringList &sightHearing()
{
    static const QStringList list{QStringLiteral("Normal"), QStringLiteral("Kusurlu")};
    return list;
}

const QStringList &heatings()
{
    // This list offers the common choices only; the field may also hold text that is not in it.
    static const QStringList list{QStringLiteral("Soba"), QStringLiteral("Kalörifer"),
                                  QStringLiteral("Elektrik"), QStringLiteral("Doğal Gaz")};
    return list;
}

const QStringList &incomeBrackets()
{
    // Written in old lira and kept as users have them stored, typing slips included.
    static const QStringList list{QStringLiteral("100.000.000 TL'den Az"),
                                  QStringLiteral("100.000.000 ile 200.000.000 TL Arası"),
                                  QStringLiteral("250.000.00.000 ile 500.000.000 TL Arası"),
                                  QStringLiteral("500.000.000  TL'den çok.")};
    return list;
}

const QStringList &ratings()
{
    static const QStringList list{QStringLiteral("Zayıf"), QStringLiteral("Orta"),
                                  QStringLiteral("İyi"), QStringLiteral("Çok İyi")};
    return list;
}

const QStringList &interests()
{
    static const QStringList list{QStringLiteral("Çok az"), QStringLiteral("Az"),
                                  QStringLiteral("Orta"), QStringLiteral("İyi"),
                                  QStringLiteral("Çok iyi")};
    return list;
}

} // namespace picklists
