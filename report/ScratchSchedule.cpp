/*
 * Builds a loan schedule in a new database file inside a temporary folder and reads it through the
 * same query and grouped views as the window. The constructor creates the file, opens the schedule
 * query for mortgage 1, writes every row in one transaction and then attaches both views. The
 * destructor detaches the views before it closes the query.
 */
#include "ScratchSchedule.h"

#include "Field.h"
#include "Schema.h"
#include "ScheduleViews.h"
#include "StoreError.h"
#include "Transaction.h"

namespace calvora::report {

ScratchSchedule::ScratchSchedule(const ScheduleInputs &inputs, const RegionalSettings &settings)
{
    // QTemporaryDir makes its folder when it is constructed, so a failure is known here and the
    // constructor throws before any file or connection is set up.
    if (!m_folder.isValid())
        throw store::StoreError(QStringLiteral("Cannot create a temporary folder for the schedule: %1")
                                    .arg(m_folder.errorString()));
    const QString path = m_folder.filePath(QStringLiteral("Mortgage.mdb"));
    store::createDatabase(path);
    m_connection.setDatabasePath(path);
    m_connection.setRegionalSettings(settings);

    constexpr std::int32_t mortgageId = 1;
    const Currency monthly = inputs.monthlyPayment;
    m_schedule.setSql(QStringLiteral("SELECT * FROM tblAmortization\nWHERE MortgageID=:MortgageID"));
    AddScheduleCalculatedFields(m_schedule);
    // The monthly payment is captured by value, so the calculated fields do not depend on inputs
    // after construction.
    m_schedule.onCalcFields = [monthly](store::Query &row) { CalculateScheduleRow(row, monthly); };
    m_schedule.field(u"PayDate").onGetText = [this](const store::Field &sender, bool) {
        return ScheduleMonthText(sender, m_connection.regionalSettings());
    };
    m_schedule.setParameter(QStringLiteral("MortgageID"), mortgageId);
    m_schedule.open();
    {
        store::Transaction transaction(m_connection);
        ScheduleRowInserter writer(m_schedule, mortgageId);
        GenerateSchedule(inputs, writer);
        // The commit is reached only when GenerateSchedule returns without throwing.
        transaction.commit();
    }
    m_schedule.first();

    // The views read the rows once, when they are attached.
    m_source.setDataSet(&m_schedule);
    m_paymentView.setDataSource(&m_source);
    m_prepaymentView.setDataSource(&m_source);
    m_paymentView.expandAll();
    m_prepaymentView.expandAll();
}

ScratchSchedule::~ScratchSchedule()
{
    // The views are detached while the query is still open, so they stop reading from it before it
    // closes.
    m_paymentView.setDataSource(nullptr);
    m_prepaymentView.setDataSource(nullptr);
    m_schedule.close();
}

} // namespace calvora::report
