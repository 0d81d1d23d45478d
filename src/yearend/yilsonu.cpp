#include "yearend/yilsonu_parts.h"

using namespace yilsonu_parts;

QString Tfrm_yilsonu::caption()
{
    return windowCaption;
}

Dataset *Tfrm_yilsonu::students() const
{
    return m_data.TSorgulama;
}

Database &Tfrm_yilsonu::database() const
{
    return m_data.database();
}

Tfrm_yilsonu::Tfrm_yilsonu(Tdatalar &data, QWidget *parent)
    : QWidget(parent, Qt::Window), sifitla(std::make_unique<Query>(data.database())), m_data(data)
{
    setObjectName(QStringLiteral("frm_yilsonu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowCaption);

    TPlan = new Dataset(database(), schema::yearEndPlan, planFields(), QStringLiteral("SN"), this);
    TPlan->setObjectName(QStringLiteral("TPlan"));
    TPlan->open();
    DPlan = new DataSource(TPlan, this);
    sifitla->setSql(clearApprovalsSql);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char *pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
    const QString pageCaptions[] = {
        QStringLiteral("Otomatik Sınıf Geçirme"), QStringLiteral("Öğretmen Düzenleme"),
        QStringLiteral("Serbest Sınıf Geçirme"), QStringLiteral("Öğrenci İşlemleri")};
    QWidget *pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(PageControl1);
        pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        PageControl1->addTab(pages[i], pageCaptions[i]);
    }
    buildAutomaticPage(pages[0]);
    buildTeachersPage(pages[1]);
    buildFreePage(pages[2]);
    buildMarksPage(pages[3]);
    PageControl1->setCurrentIndex(0);

    // The summaries follow every change of the plan, the data and the chosen
    // classes, worked out once the change is over.
    m_summaryTimer = new QTimer(this);
    m_summaryTimer->setSingleShot(true);
    m_summaryTimer->setInterval(0);
    connect(m_summaryTimer, &QTimer::timeout, this, [this] { updateSummaries(); });
    connect(&database(), &Database::changed, this, [this] { scheduleSummaries(); });
    // A change to a student not posted yet counts as the run will post it.
    connect(students(), &Dataset::fieldChanged, this, [this] { scheduleSummaries(); });
    connect(students(), &Dataset::stateChanged, this, [this] { scheduleSummaries(); });
    for (QComboBox *box : {G1, G2})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { scheduleSummaries(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1);

    windowhelpers::useEntryColors(this);
    resize(sizeHint().expandedTo(QSize(900, 580)));
    windowhelpers::centerOnScreen(this);
}

Tfrm_yilsonu::~Tfrm_yilsonu() = default;

// ------------------------------------------------------------------ opening and closing

void Tfrm_yilsonu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded([this] { FormShow(); });
}

void Tfrm_yilsonu::closeEvent(QCloseEvent *event)
{
    // A run finishes first; it is one transaction.
    if (m_running) {
        event->ignore();
        return;
    }
    runGuarded([this] { FormClose(); });
    event->accept();
}

bool Tfrm_yilsonu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label5Click();
        return true;
    }
    if (watched == DBGrid1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The progress panel stays in the middle of the student grid.
        const QSize size = Panel1->sizeHint().expandedTo(QSize(380, 0));
        Panel1->setGeometry(QRect(
            QPoint((DBGrid1->width() - size.width()) / 2, (DBGrid1->height() - size.height()) / 2),
            size));
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_yilsonu::FormShow()
{
    // Every opening starts with an empty plan.
    while (TPlan->recordCount() > 0) {
        TPlan->first();
        TPlan->deleteRecord();
    }
    fillClassLists();
    sifitla->execSQL();
    Dataset *ds = students();
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}

void Tfrm_yilsonu::fillClassLists()
{
    // The classes teachers lead, grade by grade, after an empty entry.
    const QStringList classes = m_data.classList().names();
    L1->clear();
    L2->clear();
    L1->addItems(classes);
    L2->addItems(classes);
    L2->addItem(promotion::graduation);
    L1->setCurrentIndex(0);
    L2->setCurrentIndex(0);
    copyItems(L1, G1);
    copyItems(L2, G2);
    G1->setCurrentIndex(0);
    G2->setCurrentIndex(0);
    copyItems(L1, Lis1);
    Lis1->setCurrentIndex(-1);
}

void Tfrm_yilsonu::FormClose()
{
    // The main window comes back whatever else fails here: without it the
    // program would have no window left.
    const auto showMain = qScopeGuard([this] { emit showMainWindow(); });
    commitPendingEdits(this);
    Dataset *ds = students();
    ds->setIndexFieldNames(QString());
    ds->refresh();
    // A teacher's change still in its row is kept, as leaving the row would.
    m_data.TOgretmenler->checkBrowseMode();
}

// ------------------------------------------------------------------ shared by the pages

bool Tfrm_yilsonu::checkClasses(QComboBox *from, QComboBox *to)
{
    if (from->currentText() == to->currentText()) {
        messages().error(sameClassText);
        from->setFocus();
        return false;
    }
    if (from->currentText().isEmpty()) {
        messages().error(noSourceText);
        from->setFocus();
        return false;
    }
    if (to->currentText().isEmpty()) {
        messages().error(noTargetText);
        to->setFocus();
        return false;
    }
    return true;
}

void Tfrm_yilsonu::listChosenClass(QComboBox *list)
{
    if (!commitPendingEdits(this))
        return;
    if (list->currentIndex() == 0) {
        students()->setFiltered(false);
        return;
    }
    // With no entry chosen the filter names an empty class.
    filterOnClass(students(), list->currentText());
    students()->setIndexFieldNames(classOrder);
}

QString Tfrm_yilsonu::makeBackup(backup::Reason reason)
{
    return backup::make(database(), m_data.dataFolder(), reason);
}

promotion::Totals Tfrm_yilsonu::runWhole(const std::function<promotion::Totals()> &run,
                                         const QString &copy)
{
    try {
        return run();
    } catch (const EngineError &e) {
        throw EngineError(e.message() +
                              QStringLiteral("\n\nSınıf geçirme yapılmadı; hiçbir kayıt "
                                             "değişmedi. İşlemden önce alınan yedek: %1")
                                  .arg(QFileInfo(copy).fileName()),
                          e.sqliteCode());
    }
}

void Tfrm_yilsonu::reportRun(const promotion::Totals &done, const QString &copy, bool freePromotion)
{
    const QString text =
        QStringLiteral("%1 bitti.\r\n\r\n%2 öğrenci sınıf geçti, %3 öğrenci mezun oldu (kayıtları "
                       "silindi), %4 öğrenci %5sınıfında kaldı.\r\n\r\nİşlemden önceki verilerin "
                       "yedeği: %6\r\n%7")
            .arg(freePromotion ? QStringLiteral("Serbest sınıf geçirme")
                               : QStringLiteral("Otomatik sınıf geçirme"))
            .arg(done.moved)
            .arg(done.graduated)
            .arg(done.unchanged)
            .arg(freePromotion ? QStringLiteral("işaretli olmadığı için ") : QString(),
                 QFileInfo(copy).fileName(), backup::whereToRestore());
    messages().ask(endCaption, text, MsgIcon::Information, MsgButtons::Ok);
}

void Tfrm_yilsonu::scheduleSummaries()
{
    m_summaryTimer->start();
}

void Tfrm_yilsonu::updateSummaries()
{
    // A run changes the data under the summaries; they follow when it is over.
    if (m_running)
        return;
    m_summaryTimer->stop();
    try {
        const planpreview::Preview plan = planpreview::ofPlan(
            *students(), promotion::readPlan(database()), CheckBox1->isChecked(), false);
        showText(PlanOzeti, plan.summary.text());
        showText(PlanUyarilari, plan.summary.warnings.join(QLatin1Char('\n')));
    } catch (const EngineError &e) {
        // A plan row whose filter does not read: the run would stop on it too.
        showText(PlanOzeti, QStringLiteral("Planın sonucu hesaplanamadı: ") + e.message());
        showText(PlanUyarilari, QString());
    }
    try {
        // Only once both classes are chosen, and differ, as "İşleme Başla"
        // asks.
        const bool chosen = G1->currentIndex() > 0 && G2->currentIndex() > 0 &&
                            G1->currentText() != G2->currentText();
        showText(IslemOzeti, chosen ? planpreview::ofFreePromotion(*students(), G1->currentText(),
                                                                   G2->currentText())
                                          .summary.sentence()
                                    : QString());
    } catch (const EngineError &e) {
        showText(IslemOzeti, QStringLiteral("İşlemin sonucu hesaplanamadı: ") + e.message());
    }
}

void Tfrm_yilsonu::showProgress(bool now)
{
    if (!now && m_sincePaint.isValid() && m_sincePaint.elapsed() < progressIntervalMs)
        return;
    Label10->setText(m_className.isEmpty() ? QStringLiteral("?") : m_className);
    Label12->setText(m_studentName.isEmpty() ? QStringLiteral("?") : m_studentName);
    ilerleme->setValue(std::min(m_position, ilerleme->maximum()));
    // This window's lists show the records as the run has left them so far;
    // windows not on screen catch up when the run is over.
    students()->resyncIfStale();
    TPlan->resyncIfStale();
    // Only painting runs meanwhile: the window is disabled and the run is one
    // transaction that nothing else may write into.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.restart();
    emit progressShown();
}

void Tfrm_yilsonu::listClass(const QString &className)
{
    clearApprovals();
    filterOnClass(students(), className);
    students()->setIndexFieldNames(classOrder);
}

void Tfrm_yilsonu::showAllStudents()
{
    clearApprovals();
    Dataset *ds = students();
    ds->setFilter(QString());
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}
