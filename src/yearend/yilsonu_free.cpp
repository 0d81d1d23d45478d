// The free promotion page: chosen students of one class moved or graduated,
// the approval ticks, the preview and the run.

#include "yearend/yilsonu_parts.h"

using namespace yilsonu_parts;

// Lays out the free promotion page: the source and target class lists and list buttons along the
// top, the 17-row grid of student panels bound to m_data.DSorgulama, and a column of commands
// beside it with the summary and explanation. The summary label and Label16 are capped at 230
// pixels so the grid keeps the width.
void Tfrm_yilsonu::buildFreePage(QWidget *page)
{
    G1 = classList("G1", page);
    G2 = classList("G2", page);
    auto *sourceCaption = boldLabel(sourceLabel, page);
    auto *targetCaption = boldLabel(targetLabel, page);
    sourceCaption->setBuddy(G1);
    targetCaption->setBuddy(G2);
    SpeedButton7 = speedButton("SpeedButton7", listCaption, page);
    SpeedButton8 = speedButton("SpeedButton8", allCaption, page);
    SpeedButton9 = speedButton("SpeedButton9", QStringLiteral("İşleme Başla"), page);
    SpeedButton17 = speedButton("SpeedButton17", previewCaption, page);
    IslemOzeti = summaryLabel("IslemOzeti", page, false);
    IslemOzeti->setMaximumWidth(230);
    SpeedButton10 = speedButton("SpeedButton10", QStringLiteral("Onayları Kaldır"), page);
    SpeedButton11 = speedButton("SpeedButton11", QStringLiteral("Tümünü Onayla"), page);

    DBCtrlGrid1 = new DBCtrlGrid(page);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setRowCount(17);
    DBCtrlGrid1->bind(m_data.DSorgulama, studentPanel(DBCtrlGrid1, true));
    QWidget *header = DBCtrlGrid1->makeHeader(panelTitles, page);

    Label16 = new QLabel(MessageService::screenText(freeExplanation), page);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setWordWrap(true);
    Label16->setFrameShape(QFrame::StyledPanel);
    Label16->setMargin(6);
    Label16->setMaximumWidth(230);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(sourceCaption);
    top->addWidget(G1);
    top->addSpacing(12);
    top->addWidget(targetCaption);
    top->addWidget(G2);
    top->addStretch(1);
    top->addWidget(SpeedButton7);
    top->addWidget(SpeedButton8);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(header);
    gridColumn->addWidget(DBCtrlGrid1);
    gridColumn->addStretch(1);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(8);
    commands->addWidget(SpeedButton17);
    commands->addWidget(SpeedButton9);
    commands->addWidget(IslemOzeti);
    commands->addWidget(SpeedButton10);
    commands->addWidget(SpeedButton11);
    commands->addSpacing(10);
    commands->addWidget(Label16);
    commands->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addLayout(gridColumn);
    middle->addLayout(commands);
    middle->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    // Puts "ÖNİZLE" before "İşleme Başla" in the tab order, matching their order in the commands
    // column.
    setTabOrder(SpeedButton17, SpeedButton9);

    connect(SpeedButton7, &QToolButton::clicked, this, guarded([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guarded([this] { SpeedButton8Click(); }));
    connect(SpeedButton9, &QToolButton::clicked, this, guarded([this] { SpeedButton9Click(); }));
    connect(SpeedButton17, &QToolButton::clicked, this, guarded([this] { SpeedButton17Click(); }));
    connect(SpeedButton10, &QToolButton::clicked, this, guarded([this] { SpeedButton10Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, guarded([this] { SpeedButton11Click(); }));
}

// Clears every student's approval tick through sifitla, the query given clearApprovalsSql in the
// constructor.
void Tfrm_yilsonu::clearApprovals()
{
    // A tick not yet posted would otherwise outlive the clearing.
    students()->checkBrowseMode();
    sifitla->execSQL();
}

void Tfrm_yilsonu::SpeedButton7Click()
{
    if (!commitPendingEdits(this))
        return;
    // Index 0 is the empty entry: removing the filter lists every student and keeps the ticks. Any
    // other class goes through listClass, which clears all ticks first.
    if (G1->currentIndex() == 0) {
        students()->setFiltered(false);
        return;
    }
    listClass(G1->currentText());
}

void Tfrm_yilsonu::SpeedButton8Click()
{
    if (!commitPendingEdits(this))
        return;
    showAllStudents();
}

// Ticks or unticks every record the student cursor shows under its current filter, one edit and
// post per record, all inside one write transaction.
void Tfrm_yilsonu::setApproval(bool on, const QString &runningCaption)
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    ds->checkBrowseMode();
    {
        // The Running guard and the transaction live only in this block, so both are gone before
        // the cursor goes back to its first record. showProgress(false) in the loop repaints at
        // most once per progressIntervalMs.
        Running running(this, runningCaption, false);
        WriteTransaction transaction(database());
        ds->first();
        while (!ds->eof()) {
            ds->edit();
            ds->setValue(approvalField, on);
            ds->post();
            ds->next();
            showProgress(false);
        }
        transaction.commit();
    }
    ds->first();
}

void Tfrm_yilsonu::SpeedButton10Click()
{
    setApproval(false, untickingCaption);
}

void Tfrm_yilsonu::SpeedButton11Click()
{
    setApproval(true, tickingCaption);
}

// "İşleme Başla": checks the classes, asks, narrows the cursor to the source class and checks it
// is not empty. It then asks again if this opening already processed the class, copies the data
// file, and runs. The tick refusal, the empty class and the No answers all stop before the backup,
// so nothing is copied for a run that never starts.
void Tfrm_yilsonu::SpeedButton9Click()
{
    if (!commitPendingEdits(this))
        return;
    if (!checkClasses(G1, G2))
        return;
    const QString from = G1->currentText();
    const QString to = G2->currentText();
    if (messages().ask(confirmCaption, startQuestion, MsgIcon::Information, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    // The ticks the user made are the selection: they are not cleared here.
    Dataset *ds = students();
    // Lists the source class in name order, the same order promotion::selected gives its steps.
    filterOnClass(ds, from);
    ds->setIndexFieldNames(nameOrder);
    if (ds->recordCount() == 0) {
        messages().ask(endCaption, from + emptyClassSuffix, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    if (!confirmClassAgain(from, to))
        return;
    // makeBackup throws when the copy fails, and that happens before the Running guard, so the run
    // is never begun without a copy. runWhole adds the copy's file name to any engine error.
    const QString copy = makeBackup(backup::Reason::FreePromotion);
    Running running(this, freeRunCaption, false);
    reportRun(runWhole([&] { return runFreePromotion(from, to); }, copy), copy, true);
    // The class that was processed, as it is now, or every student.
    if (messages().ask(confirmCaption, lastStateQuestion, MsgIcon::Information,
                       MsgButtons::YesNo) == MsgAnswer::Yes) {
        // Puts the source class back in G1 before listing it. Like every listClass call, this
        // clears all ticks.
        G1->setCurrentIndex(G1->findText(from));
        listClass(from);
    } else {
        showAllStudents();
    }
}

// Returns true without asking unless a run of this opening already took students from or moved
// students into `from`. Otherwise the question shows the counts a second run would now have, with
// No as the default answer.
bool Tfrm_yilsonu::confirmClassAgain(const QString &from, const QString &to)
{
    if (!m_processed.contains(from))
        return true;
    const planpreview::Summary again = planpreview::ofFreePromotion(*students(), from, to).summary;
    const QString question =
        QStringLiteral("%1 sınıfı bu pencerede az önce işlendi.\r\n\r\nYeniden işlenirse az önce "
                       "sınıf geçen öğrenciler bir sınıf daha geçer ya da mezun sayılıp kayıtları "
                       "silinir. ")
            .arg(from) +
        againCounts(again) + QStringLiteral("\r\n\r\nİşlem yine de başlatılsın mı?");
    return messages().ask(againCaption, question, MsgIcon::Warning, MsgButtons::YesNo,
                          MsgAnswer::No) == MsgAnswer::Yes;
}

void Tfrm_yilsonu::SpeedButton17Click()
{
    if (!commitPendingEdits(this))
        return;
    if (!checkClasses(G1, G2))
        return;
    const QString from = G1->currentText();
    const QString to = G2->currentText();
    // The ticks as they stand, the last one not posted yet included.
    const planpreview::Preview preview = planpreview::ofFreePromotion(*students(), from, to);
    Tfrm_onizleme window(database(), preview, true,
                         QStringLiteral("İşlem: ") + from + QStringLiteral(" -> ") + to, this);
    window.exec();
}

// The step list is fixed before the transaction begins. Each step, unchanged ones included, goes
// to the Writer, with a notice for moved and unticked students. Any throw leaves the transaction
// uncommitted.
promotion::Totals Tfrm_yilsonu::runFreePromotion(const QString &from, const QString &to)
{
    Database &db = database();
    const promotion::RowPlan plan = promotion::selected(*students(), from, to);
    // Invalidating the timer makes the first step repaint at once. After that, painting events are
    // handled at most once per progressIntervalMs, and user input stays excluded.
    m_sincePaint.invalidate();
    {
        WriteTransaction transaction(db);
        promotion::Writer writer(db);
        for (const promotion::Step &step : plan.steps) {
            if (step.action == promotion::Action::Move)
                messages().notice(step.name + moveNoticeSuffix);
            else if (step.action == promotion::Action::NotApproved)
                messages().notice(step.name + notApprovedSuffix);
            writer.apply(step);
            if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= progressIntervalMs) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                m_sincePaint.restart();
            }
        }
        transaction.commit();
    }
    // Announced only after the commit, so listeners such as the summary timer read the committed
    // records.
    db.notifyChanged();
    // For example, 9-A to 10-A records both classes, so a later run of 9-A or 10-A asks again.
    // With MEZUN as the target, only 9-A is recorded, since graduated records are deleted.
    m_processed.insert(from);
    if (to != promotion::graduation)
        m_processed.insert(to);
    return countSteps(plan.steps);
}
