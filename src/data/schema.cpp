#include "data/schema.h"

#include "dataset/database.h"

namespace schema {

FieldList studentFields()
{
    return {
        // Student and civil registry
        floatField("OB_OKUL_NO"), textField("OB_ADI_SOYADI", 40), textField("OB_SINIFI", 5),
        textField("OB_DOGUM_YERI", 20), dateField("OB_DOGUM_YILI"), textField("OB_CINSIYETI", 7),
        textField("OB_KAN_GRUBU", 7), textField("OB_EV_ADRESI", 30), dateField("OB_KAYIT_TARIHI"),
        textField("OB_TCKIMLIK_NO", 15), textField("OB_ILI", 15), textField("OB_ILCESI", 15),
        textField("OB_MAHALLESI", 15), longField("OB_CILTNO"), longField("OB_AILE_SIRANO"),
        longField("OB_SIRANO"), textField("OB_VERILDIGI_NUF_IDR", 20),
        textField("OB_VERILIS_NEDENI", 12), textField("OB_KAYIT_NUM", 6),
        dateField("OB_VERILIS_TAR"), logicalField("OB_GECDI_KALDI"),
        // Guardian
        textField("VB_ADI_SOYADI", 40), textField("VB_DOGUM_YERI", 20), dateField("VB_DOGUM_YILI"),
        textField("VB_OGRENIMI", 15), textField("VB_YAKINLIGI", 15), textField("VB_MESLEGI", 25),
        textField("VB_EV_ADRESI", 30), textField("VB_EV_TELEFON", 15),
        textField("VB_IS_ADRESI", 30), textField("VB_IS_TELEFON", 15),
        // Mother
        textField("AN_ADI_SOYADI", 40), textField("AN_DOGUM_YERI", 20),
        dateField("AN_DOGUM_TARIHI"), textField("AN_OGRENIMI", 15), textField("AN_MESLEGI", 25),
        textField("AN_OZ_UVEY", 5), textField("AN_SAG_OLU", 5), textField("AN_BIRLIK_AYRI", 10),
        floatField("AN_AYLIK_GELIR"), textField("AN_EVADRESI", 30),
        textField("AN_EV_TELEFONU", 15), textField("AN_IS_ADRESI", 30),
        textField("AN_IS_TELEFONU", 15),
        // Father
        textField("BA_ADI_SOYADI", 40), textField("BA_DOGUM_YERI", 20),
        dateField("BA_DOGUM_TARIHI"), textField("BA_OGRENIMI", 15), textField("BA_MESLEGI", 25),
        textField("BA_OZ_UVEY", 5), textField("BA_SAG_OLU", 5), textField("BA_BIRLIK_AYRI", 10),
        floatField("BA_AYLIK_GELIR"), textField("BA_EV_ADRESI", 30),
        textField("BA_EV_TELEFONU", 15), textField("BA_IS_ADRESI", 30),
        textField("BA_IS_TELEFONU", 15),
        // Siblings
        longField("DI_KAC_KARDES"), longField("DI_KIZ"), longField("DI_ERKEK"),
        longField("DI_OKUYAN"), longField("DI_CALISAN"), textField("DI_OZURLU_VARMI", 5),
        textField("DI_ACIKLAMA", 30),
        // Health
        longField("OS_BOY"), longField("OS_AGIRLIK"), textField("OS_ENGELI_VARMI", 5),
        textField("OS_ENGEL_ACIKLAMA", 30), textField("OS_SAG_GOZ", 8),
        textField("OS_SAG_GOZ_A", 40), textField("OS_SOL_GOZ", 8), textField("OS_SOL_GOZ_A", 40),
        textField("OS_SAG_KULAK", 8), textField("OS_SAG_KULAK_A", 40),
        textField("OS_SOL_KULAK", 8), textField("OS_SOL_KULAK_A", 40), logicalField("OS_MENENJIT"),
        logicalField("OS_KABAKULAK"), logicalField("OS_KIZAMIK"), logicalField("OS_SARILIK"),
        logicalField("OS_DIFTERI"), logicalField("OS_BOGMACA"), textField("OS_DIGER_HASTALIK", 20),
        textField("OS_GECIRDIGI_KAZA", 30),
        // School situation
        textField("OG1_ARA_VERDIMI", 5), textField("OG1_KALDIMI", 5),
        shortField("OG1_KACINCI_SINIFTAKAL"), textField("OG1_BASARILI_DERSLERI", 50),
        textField("OG1_BASARISIZ_DERSLER", 50), textField("OG1_SEVDIGI_DERSLER", 50),
        textField("OG1_SEVMEDIGI_DERSLER", 50), textField("OG1_KAT_EGITSEL_KOL", 15),
        textField("OG1_ILERIDE_IST_MES", 20), textField("OG1_BOS_ZAMAN", 30),
        textField("OG1_SINIF_OGRETMENI", 40), textField("OG1_ACIKLAMA", 250),
        // Home situation
        textField("OG2_KIMLE_OTURUYOR", 20), textField("OG2_CALISIYORMU", 5),
        textField("OG2_KIRALIKMI", 5), textField("OG2_NASIL_ISITILIR", 15),
        textField("OG2_CALISMA_ODASI", 5), textField("OG2_SUREKLI_KALAN", 5),
        textField("OG2_SUREKLI_KALAN_A", 30), textField("OG2_ALIK_GELIR", 50),
        textField("OG2_KALITSAL_HAS", 5), textField("OG2_ENGELLI", 5),
        textField("OG2_BU_OKULDA_OK", 5),
        // Teacher's observations
        textField("GB_BEDEN_ARIZA", 5), textField("GB_BEDEN_ACIKLAMA", 30),
        textField("GB_EKONOMIK_DURUM", 8), logicalField("GB_NESELI"), logicalField("GB_TELASLI"),
        logicalField("GB_DURGUN"), logicalField("GB_ATILGAN"), logicalField("GB_SINIRLI"),
        logicalField("GB_SAMIMI"), logicalField("GB_DIKKATLI"), logicalField("GB_KORUYUCU"),
        logicalField("YARATICI"), logicalField("GB_LIDER"), logicalField("REKABETCI"),
        logicalField("GB_BAGIMLI"), textField("GB_DERLERLE_ILGISI", 8),
        textField("GB_AILENEN_ILGISI", 8), textField("GB_ARKADASLARI_ILGISI", 8),
        // Year-end mark and reserved fields
        logicalField("ONAY"), textField("YENI_1", 30), textField("YENI_2", 30),
        textField("YENI_3", 30), floatField("YENI_4"),
    };
}

FieldList schoolFields()
{
    return {textField("OKUL_KODU", 20), textField("ILCE_KODU", 20), textField("OKUL_ADI", 40),
            memoField("ADRES", 240),    textField("TELEFON", 15),   textField("MUDUR", 40),
            textField("MUDUR_YUDR", 40)};
}

FieldList classFields() { return {textField("SINIF_ADI", 5)}; }

FieldList teacherFields()
{
    return {textField("OGRETMEN_ADI", 40), textField("ESKI_ADI_SOYADI", 40),
            textField("SINIFI", 5),        logicalField("KAYIT_DURUMU"),
            textField("YENI_2", 30),       floatField("YENI_3")};
}

FieldList yearEndFields()
{
    return {autoIncField("SN"),        textField("A1", 5),       textField("A2", 3),
            textField("A3", 5),        textField("SQL_KOD", 100), textField("OGRETMEN", 40)};
}

void create(Database &db)
{
    const bool studentsExisted = db.tableExists(students);
    db.createTable(students, studentFields(), QStringLiteral("OB_OKUL_NO"));
    if (!studentsExisted) {
        // The orders the program asks for: class then number, and name.
        db.execScript(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS SINIF_OKULNO ON Veriler (OB_SINIFI, OB_OKUL_NO);"
            "CREATE INDEX IF NOT EXISTS OB_SINIFI ON Veriler (OB_SINIFI);"
            "CREATE INDEX IF NOT EXISTS OB_OKUL_NO ON Veriler (OB_OKUL_NO);"
            "CREATE INDEX IF NOT EXISTS OB_ADI_SOYADI ON Veriler (OB_ADI_SOYADI);"));
    }
    db.createTable(school, schoolFields());
    db.createTable(classes, classFields());
    db.createTable(teachers, teacherFields());
    db.createTable(yearEndPlan, yearEndFields());
}

} // namespace schema
