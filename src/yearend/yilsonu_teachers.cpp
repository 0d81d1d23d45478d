// The teachers page: the class each teacher leads in the new year.

#include "yearend/yilsonu_parts.h"

using namespace yilsonu_parts;

void Tfrm_yilsonu::buildTeachersPage(QWidget *page)
{
    // The heading is centred and set two points larger than the label's own font size.
    Label6 = boldLabel(teachersHeading, page);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignCenter);
    QFont headingFont = Label6->font();
    headingFont.setPointSize(headingFont.pointSize() + 2);
    Label6->setFont(headingFont);

    wwDBGrid1 = new DBGrid(page);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setEditable(true);
    wwDBGrid1->setEnterMovesToNextCell(true);
    // The grid is editable and Enter moves to the next cell. Column 0 is the teacher's name and
    // column 1 the class, centred.
    wwDBGrid1->bind(m_data.DOgretmenler,
                    {{QStringLiteral("OGRETMEN_ADI"), QStringLiteral("ADI SOYADI")},
                     {QStringLiteral("SINIFI"), QStringLiteral("SINIFI"), Qt::AlignCenter}});
    // Index 1 is the class column bound just above. Its cells pick from the SINIF_ADI values of
    // DSiniflar.
    wwDBGrid1->setColumnLookup(1, m_data.DSiniflar, QStringLiteral("SINIF_ADI"),
                               QStringLiteral("wwDBLookupCombo1"));
    // The name column takes any spare width, and the whole grid keeps at least 460 pixels.
    wwDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    wwDBGrid1->setMinimumWidth(460);

    Label7 = boldLabel(teachersAdvice, page);
    Label7->setObjectName(QStringLiteral("Label7"));
    QPalette advice = Label7->palette();
    advice.setColor(QPalette::WindowText, QColor(170, 0, 0));
    Label7->setPalette(advice);

    SpeedButton3 = speedButton("SpeedButton3", QStringLiteral("Değişiklikleri Kaydet"), page);
    SpeedButton3->setMinimumWidth(200);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(Label6);
    column->addWidget(wwDBGrid1, 1);
    column->addWidget(Label7);
    column->addWidget(SpeedButton3, 0, Qt::AlignRight);

    // The weight-1 stretches on both sides of the weight-3 column keep the content centred. The
    // column gets about 3 of 5 parts of the free width.
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addStretch(1);
    layout->addLayout(column, 3);
    layout->addStretch(1);

    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
}

void Tfrm_yilsonu::SpeedButton3Click()
{
    // If pending grid edits cannot be committed, nothing is posted or read again.
    if (!commitPendingEdits(this))
        return;
    Dataset *teachers = m_data.TOgretmenler;
    // The refresh posts a changed row (an unchanged edit is dropped) and reads
    // the table again.
    teachers->edit();
    teachers->refresh();
}
