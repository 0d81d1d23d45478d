// The automatic promotion page: the plan of class moves, its summary and
// warnings, its preview, and the run over the whole school.

#include "yearend/yilsonu_parts.h"

using namespace yilsonu_parts;

// The left column is fixed in width and holds the class choosers, the plan and its buttons. The
// right side holds the student grid, with the progress panel as its child. Each button's clicked
// signal goes through guarded to its handler.
void Tfrm_yilsonu::buildAutomaticPage(QWidget *page)
{
    L1 = classList("L1", page);
    L2 = classList("L2", page);
    auto *sourceCaption = boldLabel(sourceLabel, page);
    auto *targetCaption = boldLabel(targetLabel, page);
    sourceCaption->setBuddy(L1);
    targetCaption->setBuddy(L2);

    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("EKLE"), page);
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("SİL"), page);
    SpeedButton15 = speedButton("SpeedButton15", QStringLiteral("UYARI"), page);
    SpeedButton4 = speedButton("SpeedButton4", QStringLiteral("BAŞLA"), page);
    SpeedButton16 = speedButton("SpeedButton16", previewCaption, page);
    // Three 120-pixel buttons do not fit the fixed left column. With an average char width of 7
    // pixels it is 46*7 = 322 pixels wide, so their minimum is lowered to 80.
    for (QToolButton *b : {SpeedButton15, SpeedButton16, SpeedButton4})
        b->setMinimumWidth(80);
    PlanOzeti = summaryLabel("PlanOzeti", page, false);
    PlanUyarilari = summaryLabel("PlanUyarilari", page, true);
    SpeedButton5 = speedButton("SpeedButton5", listCaption, page);
    SpeedButton6 = speedButton("SpeedButton6", allCaption, page);

    auto *planCaption = boldLabel(QStringLiteral("Yapılacak İşlem Planı :"), page);
    DBGrid2 = new DBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // DPlan's A1, A2 and A3 show as three untitled, stretched columns. SpeedButton2Click writes
    // "->" into A2, and confirmPlanAgain counts the rows whose A2 reads "OK".
    DBGrid2->bind(DPlan, {{QStringLiteral("A1"), {}, Qt::AlignCenter},
                          {QStringLiteral("A2"), {}, Qt::AlignCenter},
                          {QStringLiteral("A3"), {}, Qt::AlignCenter}});
    DBGrid2->horizontalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid2->setMinimumWidth(240);

    CheckBox1 = new QCheckBox(page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label5 = new QLabel(MessageService::screenText(teacherOptionText), page);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->installEventFilter(this);
    // Where the promoted students' teacher would come from is not settled:
    // the option stays hidden and off.
    CheckBox1->hide();
    // CheckBox1->isChecked() is still passed to promotion::automatic and to both previews of the
    // plan.
    Label5->hide();

    auto *left = new QGridLayout;
    left->setSpacing(6);
    left->addWidget(sourceCaption, 0, 0);
    left->addWidget(L1, 0, 1);
    left->addWidget(targetCaption, 1, 0);
    left->addWidget(L2, 1, 1);
    auto *planButtons = new QHBoxLayout;
    planButtons->addWidget(SpeedButton2);
    planButtons->addWidget(SpeedButton1);
    left->addLayout(planButtons, 2, 0, 1, 2);
    left->addWidget(planCaption, 3, 0, 1, 2);
    left->addWidget(DBGrid2, 4, 0, 1, 2);
    left->addWidget(PlanOzeti, 5, 0, 1, 2);
    left->addWidget(PlanUyarilari, 6, 0, 1, 2);
    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(SpeedButton15);
    runButtons->addWidget(SpeedButton16);
    runButtons->addWidget(SpeedButton4);
    left->addLayout(runButtons, 7, 0, 1, 2);
    left->addWidget(CheckBox1, 8, 0);
    left->addWidget(Label5, 8, 1);
    // Only the plan grid's row takes extra height.
    left->setRowStretch(4, 1);
    // The plan's column keeps its width; the summary wraps inside it.
    auto *leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftPanel->setFixedWidth(fontMetrics().averageCharWidth() * 46);

    auto *listCaptionLabel = boldLabel(QStringLiteral("Kayıtlı Sınıf Listesi :"), page);
    DBGrid1 = new DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    // Rows of the student grid can be inserted and deleted. Deletion proceeds only when the
    // callback returns true, that is, when the user answers Yes.
    DBGrid1->setInsertDelete(true, [] {
        return messages().ask(confirmCaption, deleteStudentQuestion, MsgIcon::Question,
                              MsgButtons::YesNo) == MsgAnswer::Yes;
    });
    DBGrid1->bind(m_data.DSorgulama,
                  {{QStringLiteral("OB_SINIFI"), QStringLiteral("SINIFI"), Qt::AlignCenter},
                   {QStringLiteral("OB_OKUL_NO"), QStringLiteral("OKUL NO"), Qt::AlignCenter},
                   {QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("ADI - SOYADI")},
                   {QStringLiteral("OB_CINSIYETI"), QStringLiteral("CİNSİYETİ")}});
    // Column 2, the name, takes the spare width.
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);

    // The progress panel lies over the student grid while a run goes on.
    Panel1 = new QFrame(DBGrid1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Window);
    auto *title = boldLabel(progressTitle, Panel1);
    title->setObjectName(QStringLiteral("Label9"));
    title->setAlignment(Qt::AlignCenter);
    auto *classTitle = boldLabel(QStringLiteral("İşlenen Sınıf"), Panel1);
    auto *studentTitle = boldLabel(QStringLiteral("İşlenen Öğrenci"), Panel1);
    Label10 = new QLabel(QStringLiteral("?"), Panel1);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label12 = new QLabel(QStringLiteral("?"), Panel1);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    ilerleme = new QProgressBar(Panel1);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    ilerleme->setTextVisible(false);
    // A placeholder range of 0 to 1; runPlan sets the real range before each run.
    ilerleme->setRange(0, 1);
    ilerleme->setValue(0);
    auto *progress = new QGridLayout(Panel1);
    progress->setContentsMargins(16, 12, 16, 14);
    progress->setVerticalSpacing(8);
    progress->addWidget(title, 0, 0, 1, 2);
    progress->addWidget(classTitle, 1, 0);
    progress->addWidget(Label10, 1, 1);
    progress->addWidget(studentTitle, 2, 0);
    progress->addWidget(Label12, 2, 1);
    progress->addWidget(ilerleme, 3, 0, 1, 2);
    // The panel stays readable in the disabled window: it is what the user
    // watches during the run.
    QPalette readable = Panel1->palette();
    // Every Active colour is copied into the Disabled group, so while Running disables the window
    // the panel still paints with its normal colours.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        readable.setColor(QPalette::Disabled, r, readable.color(QPalette::Active, r));
    }
    Panel1->setPalette(readable);
    Panel1->adjustSize();
    Panel1->hide();

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(listCaptionLabel, 1, Qt::AlignBottom);
    listButtons->addWidget(SpeedButton5);
    listButtons->addWidget(SpeedButton6);
    auto *right = new QVBoxLayout;
    right->addLayout(listButtons);
    right->addWidget(DBGrid1, 1);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(14);
    layout->addWidget(leftPanel);
    layout->addLayout(right, 1);

    setTabOrder(L1, L2);
    setTabOrder(L2, SpeedButton2);
    setTabOrder(SpeedButton15, SpeedButton16);

    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton15, &QToolButton::clicked, this, guarded([this] { SpeedButton15Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton16, &QToolButton::clicked, this, guarded([this] { SpeedButton16Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this] { SpeedButton6Click(); }));
}

void Tfrm_yilsonu::SpeedButton2Click()
{
    // The row is added only when checkClasses accepts L1 and L2. Duplicates of an existing row are
    // not checked here.
    if (!checkClasses(L1, L2))
        return;
    const QString from = L1->currentText();
    TPlan->append();
    TPlan->setValue(QStringLiteral("A1"), from);
    TPlan->setValue(QStringLiteral("A2"), QStringLiteral("->"));
    TPlan->setValue(QStringLiteral("A3"), L2->currentText());
    // SQL_KOD holds the same filter text filterOnClass and runPlan use for the source class.
    TPlan->setValue(QStringLiteral("SQL_KOD"), promotion::classFilter(from));
    TPlan->post();
}

void Tfrm_yilsonu::SpeedButton1Click()
{
    // An empty plan asks nothing. Otherwise a Yes deletes the current plan row.
    if (TPlan->recordCount() == 0)
        return;
    if (messages().ask(deleteRowCaption, deleteRowQuestion, MsgIcon::Warning, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        TPlan->deleteRecord();
}

void Tfrm_yilsonu::SpeedButton15Click()
{
    messages().warning(orderWarning);
}

void Tfrm_yilsonu::SpeedButton5Click()
{
    listChosenClass(L1);
}

void Tfrm_yilsonu::SpeedButton6Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    // Orders by class, then school number, and drops the filter. Unlike SpeedButton13Click, this
    // sets the order before clearing the filter and does not call refresh.
    ds->setIndexFieldNames(classOrder);
    ds->setFilter(QString());
    ds->setFiltered(false);
}

void Tfrm_yilsonu::SpeedButton4Click()
{
    // Checks come before any change: pending edits committed, plan not empty, start confirmed, and
    // a rerun confirmed. A cancelled run therefore leaves no backup.
    if (!commitPendingEdits(this))
        return;
    if (TPlan->recordCount() == 0)
        return;
    if (messages().ask(confirmCaption, startQuestion, MsgIcon::Information, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    if (!confirmPlanAgain())
        return;
    // A change still being made in a student row is stored before the copy.
    students()->checkBrowseMode();
    const QString copy = makeBackup(backup::Reason::YearEnd);
    // The backup's name goes both to runWhole, which runs runPlan, and to reportRun.
    reportRun(runWhole([this] { return runPlan(); }, copy), copy, false);
}

// total() sums the boolean A2='OK' as a floating number, giving 0.0 for an empty table, hence
// st.real and the cast. Example: 4 rows, 2 marked OK gives rows 4 and done 2, which selects the
// partial wording. With done 0 no question is asked.
bool Tfrm_yilsonu::confirmPlanAgain()
{
    // Every opening starts with an empty plan, so a row is "OK" only when a
    // run of this opening has processed it; "BAŞLA" runs every row again.
    Statement &st = database().cached(
        QStringLiteral("SELECT count(*), total(\"A2\"='OK') FROM \"%1\"").arg(schema::yearEndPlan));
    qint64 rows = 0, done = 0;
    {
        // The statement's scope ends before the plan is read and the dialog opens.
        StatementScope scope(st);
        st.step();
        rows = st.int64(0);
        done = qint64(st.real(1));
    }
    if (done == 0)
        return true;
    // The same ofPlan the preview uses, with false as its last argument. Only the summary's moved
    // and graduated counts are used, through againCounts.
    const planpreview::Summary again =
        planpreview::ofPlan(*students(), promotion::readPlan(database()), CheckBox1->isChecked(),
                            false)
            .summary;
    const QString state =
        done == rows ? QStringLiteral("Bu plan az önce çalıştırıldı; bütün satırları \"OK\".")
                     : QStringLiteral("Bu planın \"OK\" olan satırları az önce çalıştırıldı; BAŞLA "
                                      "bütün satırları yeniden çalıştırır.");
    const QString question =
        state +
        QStringLiteral(
            "\r\n\r\nYeniden çalıştırılırsa az önce sınıf geçen öğrenciler bir sınıf daha "
            "geçer ya da mezun sayılıp kayıtları silinir. ") +
        againCounts(again) + QStringLiteral("\r\n\r\nPlan yeniden çalıştırılsın mı?");
    // Only an explicit Yes returns true; any other answer stops the run.
    return messages().ask(againCaption, question, MsgIcon::Warning, MsgButtons::YesNo,
                          MsgAnswer::No) == MsgAnswer::Yes;
}

void Tfrm_yilsonu::SpeedButton16Click()
{
    if (!commitPendingEdits(this))
        return;
    // As "BAŞLA": nothing to show for an empty plan.
    if (TPlan->recordCount() == 0)
        return;
    // Nothing is posted: a change still being made to a student counts as
    // the run will post it.
    const QList<promotion::PlanRow> plan = promotion::readPlan(database());
    // Built with true as the last argument, where confirmPlanAgain passes false. The modal window
    // shows it under the planSubject line.
    const planpreview::Preview preview =
        planpreview::ofPlan(*students(), plan, CheckBox1->isChecked(), true);
    Tfrm_onizleme window(database(), preview, false, planSubject(plan), this);
    window.exec();
}

promotion::Totals Tfrm_yilsonu::runPlan()
{
    Database &db = database();
    // Every step is worked out before the window goes busy or anything is written.
    const QList<promotion::RowPlan> plan =
        promotion::automatic(*students(), promotion::readPlan(db), CheckBox1->isChecked());
    // The bar counts against every student of the school.
    ilerleme->setRange(0, std::max(1, m_data.TKayitlar->recordCount()));
    ilerleme->setValue(0);
    m_position = 0;
    m_className.clear();
    m_studentName.clear();
    {
        // The scope covers the writes and the relisting below. Running's destructor runs before
        // m_processed is filled.
        Running running(this, automaticRunCaption, true);
        // The student list shows the class being processed, by name, the
        // students leaving it as they are moved: a few hundred records to
        // read again at each repaint, not the school.
        Dataset *ds = students();
        // With an empty plan the student list keeps its current filter and order.
        if (!plan.isEmpty()) {
            ds->setFilter(promotion::classFilter(plan.first().row.from));
            ds->setFiltered(true);
            ds->setIndexFieldNames(nameOrder);
        }
        {
            // Commit is reached only after every row's steps and markDone have run.
            WriteTransaction transaction(db);
            promotion::Writer writer(db);
            for (const promotion::RowPlan &row : plan) {
                m_className = row.row.from;
                // The progress shows the row's first student before any step of it is applied; a
                // row without steps shows an empty name.
                m_studentName = row.steps.isEmpty() ? QString() : row.steps.first().name;
                ds->setFilter(promotion::classFilter(row.row.from));
                showProgress(true);
                for (const promotion::Step &step : row.steps) {
                    m_studentName = step.name;
                    writer.apply(step);
                    // m_position counts steps over all rows, against the range set from
                    // TKayitlar's record count.
                    ++m_position;
                    showProgress(false);
                }
                writer.markDone(row.row.sn);
            }
            transaction.commit();
        }
        db.notifyChanged();
        // After the commit the student list shows every student by class, and the plan cursor goes
        // back to its first row.
        SpeedButton6Click();
        TPlan->first();
    }
    // Reached only when the block above completes. Source and target classes of every row are
    // recorded, except a target equal to promotion::graduation.
    for (const promotion::RowPlan &row : plan) {
        m_processed.insert(row.row.from);
        if (row.row.to != promotion::graduation)
            m_processed.insert(row.row.to);
    }
    // Totals come from promotion::outcomes(plan) rather than from the raw steps.
    return countSteps(promotion::outcomes(plan));
}

void Tfrm_yilsonu::Label5Click()
{
    // Flips CheckBox1, so Label5 acts as the box's caption.
    CheckBox1->setChecked(!CheckBox1->isChecked());
}
