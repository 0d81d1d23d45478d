// The pass/fail marks page, class by class.

#include "yearend/yilsonu_parts.h"

using namespace yilsonu_parts;

void Tfrm_yilsonu::buildMarksPage(QWidget *page)
{
    // The page's class chooser; SpeedButton12 lists the class chosen in it through
    // listChosenClass.
    Lis1 = classList("Lis1", page);
    auto *listCaptionLabel = boldLabel(listLabel, page);
    listCaptionLabel->setBuddy(Lis1);
    SpeedButton12 = speedButton("SpeedButton12", listCaption, page);
    SpeedButton13 = speedButton("SpeedButton13", allCaption, page);
    SpeedButton14 = speedButton("SpeedButton14", QStringLiteral("KAYITLARI GÜNCELLE"), page);

    DBCtrlGrid2 = new DBCtrlGrid(page);
    DBCtrlGrid2->setObjectName(QStringLiteral("DBCtrlGrid2"));
    // The control grid shows seventeen student panels at a time.
    DBCtrlGrid2->setRowCount(17);
    // With freePromotion false each panel is the four text columns and the single OB_GECDI_KALDI
    // box, without the ONAY box.
    DBCtrlGrid2->bind(m_data.DSorgulama, studentPanel(DBCtrlGrid2, false));
    // The first five panelTitles match those five columns; the sixth title belongs only to the
    // free promotion's ONAY box.
    QWidget *header = DBCtrlGrid2->makeHeader(panelTitles.mid(0, 5), page);

    Label28 = new QLabel(MessageService::screenText(marksExplanation), page);
    Label28->setObjectName(QStringLiteral("Label28"));
    Label28->setFrameShape(QFrame::StyledPanel);
    Label28->setMargin(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(listCaptionLabel);
    top->addWidget(Lis1);
    top->addStretch(1);
    top->addWidget(SpeedButton12);
    top->addWidget(SpeedButton13);
    top->addWidget(SpeedButton14);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(header);
    gridColumn->addWidget(DBCtrlGrid2);
    gridColumn->addStretch(1);

    auto *side = new QVBoxLayout;
    side->addWidget(Label28);
    side->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addLayout(gridColumn);
    middle->addLayout(side);
    middle->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(SpeedButton12, &QToolButton::clicked, this, guarded([this] { SpeedButton12Click(); }));
    connect(SpeedButton13, &QToolButton::clicked, this, guarded([this] { SpeedButton13Click(); }));
    connect(SpeedButton14, &QToolButton::clicked, this, guarded([this] { SpeedButton14Click(); }));
}

void Tfrm_yilsonu::SpeedButton12Click()
{
    listChosenClass(Lis1);
}

void Tfrm_yilsonu::SpeedButton13Click()
{
    // When pending edits cannot be committed the listing is left as it is.
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    // With the filter text cleared and filtering off, the students are ordered by class, then
    // school number, and read again.
    ds->setFilter(QString());
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}

void Tfrm_yilsonu::SpeedButton14Click()
{
    SpeedButton14->setEnabled(false);
    // The guard enables the button again on every way out, including the early return after a
    // failed commit. A second click cannot start while one update runs.
    const auto enable = qScopeGuard([this] { SpeedButton14->setEnabled(true); });
    if (!commitPendingEdits(this))
        return;
    // The refresh posts the mark still being changed in the current row.
    Dataset *ds = students();
    ds->refresh();
    // The cursor returns to the first record after the refresh.
    ds->first();
}
