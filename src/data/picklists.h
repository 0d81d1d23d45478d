#pragma once

#include <QStringList>

// The answer texts of the student record, exactly as the entry window offers
// and stores them: the captions of its radio groups and the items of its
// drop-down lists. Reports and the year-end code compare stored values with
// these texts, so each is kept here once.
namespace picklists {

const QStringList &yesNo();           // "Evet", "Hayır"
const QStringList &sexes();           // OB_CINSIYETI
const QStringList &bloodGroups();     // OB_KAN_GRUBU, "0 RH+" with a digit zero
const QStringList &cardReasons();     // OB_VERILIS_NEDENI
const QStringList &educations();      // VB_OGRENIMI, AN_OGRENIMI, BA_OGRENIMI
const QStringList &birthOrStep();     // AN_OZ_UVEY, BA_OZ_UVEY
const QStringList &aliveOrDead();     // AN_SAG_OLU, BA_SAG_OLU
const QStringList &togetherOrApart(); // AN_BIRLIK_AYRI, BA_BIRLIK_AYRI
const QStringList &sightHearing();    // OS_SAG_GOZ, OS_SOL_GOZ, OS_SAG_KULAK, OS_SOL_KULAK
const QStringList &heatings();        // OG2_NASIL_ISITILIR (other text allowed)
const QStringList &incomeBrackets();  // OG2_ALIK_GELIR (other text allowed)
const QStringList &ratings();         // GB_EKONOMIK_DURUM, GB_ARKADASLARI_ILGISI
const QStringList &interests();       // GB_DERLERLE_ILGISI, GB_AILENEN_ILGISI

} // namespace picklists
