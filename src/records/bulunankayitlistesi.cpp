/*
 * Builds a fixed-size dialog whose only content is a grid bound to DSorgulama. The grid shows the
 * school number, name, gender and class of each row. The dialog has no logic of its own, so
 * whatever filter and cursor the bound data holds when it is shown decide which rows it lists and
 * which one is current.
 */
#include "records/bulunankayitlistesi.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbgrid.h"
#include "dbui/windowhelpers.h"

#include <QHeaderView>
#include <QVBoxLayout>

Tfrm_bulunankayitlistesi::Tfrm_bulunankayitlistesi(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags())
{
    setObjectName(QStringLiteral("frm_bulunankayitlistesi"));
    setWindowTitle(caption());

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(data.DSorgulama, {{QStringLiteral("OB_OKUL_NO"), {}, Qt::AlignCenter},
                                    {QStringLiteral("OB_ADI_SOYADI")},
                                    {QStringLiteral("OB_CINSIYETI")},
                                    {QStringLiteral("OB_SINIFI"), {}, Qt::AlignCenter}});
    // The name column takes the width left over by the centered number and class columns.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    setFixedSize(560, 360);
    windowhelpers::centerOnScreen(this);
}
