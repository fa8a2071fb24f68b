#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace calvora::store {

class Command;
class Connection;
struct TableDef;

// A mortgage deleted from the file, kept as the file held it so that it can
// be put back: its row of tblMortgage, every schedule row of it in
// tblAmortization and, in a file with a plan's tables, its plan (its row of
// tblPlan and its events in tblPlanEvent), each with every column the table
// has in the file, each value with the type it was stored as (a value of the
// wrong type, as another program wrote it, too).
class DeletedMortgage
{
public:
    // Deletes the mortgage, its schedule and its plan in one transaction: the
    // rows to keep are read first, then the schedule rows, the plan's events,
    // the plan's row and the mortgage row are deleted by the command, in that
    // order (the plan's only where the file has its tables; none are made).
    // Nothing is deleted when any step fails. A key that no row holds deletes
    // nothing and keeps nothing.
    static DeletedMortgage remove(Command &command, qint64 mortgageId);

    // Puts every kept row back in one transaction, with its keys and values
    // as they were. Refuses, writing nothing, when a row with one of the
    // keys is in the file again; throws StoreError saying so.
    void restore(Connection &connection) const;

    bool isEmpty() const { return m_mortgage.rows.empty(); }
    qint64 mortgageId() const { return m_mortgageId; }
    // The mortgage's name as it was stored; empty for none.
    QString name() const;
    int scheduleRowCount() const { return int(m_schedule.rows.size()); }
    int planEventCount() const { return int(m_planEvents.rows.size()); }

private:
    // A value as the file holds it: SQLite's storage class and the value, a
    // text as its bytes, so that it goes back byte for byte.
    struct StoredValue
    {
        QString type; // "null", "integer", "real", "text" or "blob"
        QVariant value;
    };
    struct KeptRows
    {
        const TableDef *table = nullptr;
        QStringList columns; // every column of the table in the file
        int key = -1;        // the key column among them
        std::vector<std::vector<StoredValue>> rows;
    };

    static KeptRows read(Connection &connection, const TableDef &table, qint64 mortgageId);
    static void requireFreeKeys(Connection &connection, const KeptRows &kept, const QString &mortgage);
    static void insert(Connection &connection, const KeptRows &kept);

    qint64 m_mortgageId = 0;
    KeptRows m_mortgage;
    KeptRows m_schedule;
    // Without a table when the file has no plan tables.
    KeptRows m_planEvents;
    KeptRows m_plan;
};

} // namespace calvora::store
