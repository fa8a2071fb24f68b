#pragma once

#include "MortgageComparison.h"
#include "RegionalSettings.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

namespace calvora::store {
class Connection;
}

// The "Compare Mortgages" window: the stored mortgages to tick on the left,
// the ticked ones side by side on the right, as the report layer's
// comparison reads, checks and notes them (report::MortgageComparison); the
// window only shows that table and never writes the file.
class TfrmCompare : public QDialog
{
    Q_OBJECT

public:
    TfrmCompare(calvora::store::Connection &connection, const calvora::RegionalSettings &settings,
                qint32 currentMortgageId, QWidget *parent = nullptr);
    ~TfrmCompare() override;

    // Reads the stored mortgages again (after a Calculate, Schedule or Save in
    // the main window), keeping the ticks of those still there.
    void refresh();
    // Makes another mortgage the current one: ticked, first, the base of the
    // differences; then reads the stored mortgages again.
    void refresh(qint32 currentMortgageId);
    // Tells which mortgage has changes on screen that are not stored (-1:
    // none); the comparison says so under the table, since it shows what is
    // stored.
    void setUnsavedMortgage(std::function<qint32()> unsaved) { m_unsaved = std::move(unsaved); }

private:
    void FormCreate();
    void readMortgages();
    void fillList(const QList<qint32> &ticked);
    QList<qint32> tickedMortgages() const;
    void showComparison();
    void lstMortgagesItemChanged(QListWidgetItem *item);
    void lstMortgagesItemPressed(QListWidgetItem *item);
    void lstMortgagesItemClicked(QListWidgetItem *item);

    calvora::store::Connection &m_connection;
    calvora::RegionalSettings m_settings;
    qint32 m_currentId;
    std::function<qint32()> m_unsaved;
    std::vector<calvora::report::StoredMortgage> m_mortgages;
    Qt::CheckState m_pressedState = Qt::Unchecked;
    bool m_filling = false;

    QListWidget *lstMortgages;
    QTableWidget *grdCompare;
    QLabel *lblHint;
    QLabel *lblNotes;
    QPushButton *btnRefresh;
    QPushButton *btnClose;
};
