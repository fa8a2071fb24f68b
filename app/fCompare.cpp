/*
 * Lets the person tick stored mortgages in a list and shows the ticked ones side by side in a
 * read-only grid built from report::CompareMortgages. The constructor builds and styles the
 * widgets, wires the list and buttons, then runs FormCreate. FormCreate and both refresh overloads
 * share one path: readMortgages loads m_mortgages, fillList rebuilds the list with the wanted
 * ticks, and fillList ends by calling showComparison once. tickedMortgages always puts m_currentId
 * first, so that order reaches CompareMortgages. m_filling stops the per-item change signals from
 * redrawing the grid while the list is being rebuilt.
 */
#include "fCompare.h"

#include "Connection.h"
#include "ColourScheme.h"
#include "ErrorHandler.h"
#include "FormSupport.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace calvora;
using report::ComparisonTable;
using report::StoredMortgage;

namespace {


// Item data role that holds the mortgage id on each list item; FormCreate, refresh and
// tickedMortgages read the id back from this role.
constexpr int IdRole = Qt::UserRole;

} // namespace

TfrmCompare::TfrmCompare(store::Connection &connection, const RegionalSettings &settings,
                         qint32 currentMortgageId, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_settings(settings), m_currentId(currentMortgageId)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare Mortgages"));
    setSizeGripEnabled(true);
    resize(780, 430);

    auto *lblMortgages = new QLabel(QStringLiteral("Mortgages"), this);
    lblMortgages->setObjectName(QStringLiteral("lblMortgages"));
    lstMortgages = new QListWidget(this);
    lstMortgages->setObjectName(QStringLiteral("lstMortgages"));
    lstMortgages->setToolTip(
        QStringLiteral("Tick the mortgages to compare; the first ticked is the base of the differences"));
    lstMortgages->setFixedWidth(160);
    lblMortgages->setBuddy(lstMortgages);

    grdCompare = new QTableWidget(this);
    grdCompare->setObjectName(QStringLiteral("grdCompare"));
    grdCompare->setAccessibleName(QStringLiteral("Comparison"));
    grdCompare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCompare->setSelectionMode(QAbstractItemView::NoSelection);
    grdCompare->setFocusPolicy(Qt::ClickFocus);
    grdCompare->setAlternatingRowColors(true);
    grdCompare->verticalHeader()->setVisible(false);
    grdCompare->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdCompare->horizontalHeader()->setHighlightSections(false);
    // The look of the schedule grids.
    const platform::GridColours &look = platform::gridColours();
    const QFont font = platform::gridFont(grdCompare->font());
    grdCompare->setFont(font);
    // Row height is the grid font's line height plus 6 pixels, so a 15-pixel font gives 21-pixel
    // rows.
    grdCompare->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    QPalette palette = grdCompare->palette();
    palette.setColor(QPalette::AlternateBase, look.contentEven);
    palette.setColor(QPalette::Base, Qt::white);
    // Only the active and inactive groups get the text colour, so the text keeps the same colour
    // when the dialog loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, look.text);
    grdCompare->setPalette(palette);
    grdCompare->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; }").arg(look.gridLine.name()));
    grdCompare->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %3; border: none; "
                       "border-right: 1px solid %2; border-bottom: 1px solid %2; padding-left: 3px; }")
            .arg(look.header.name(), look.gridLine.name(), look.text.name()));

    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setAlignment(Qt::AlignCenter);
    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->setWordWrap(true);
    lblNotes->setTextFormat(Qt::PlainText);

    btnRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(QStringLiteral("Read the stored mortgages again"));
    btnRefresh->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    for (QPushButton *button : {btnRefresh, btnClose})
        button->setMinimumWidth(75);

    // Differences are exact; the amounts beside them are rounded to cents.
    auto *lblExact = new QLabel(
        QStringLiteral("Differences are taken between the amounts as stored, to a ten-thousandth, so a "
                       "difference can be a cent off the difference of the rounded amounts shown."),
        this);
    lblExact->setObjectName(QStringLiteral("lblExact"));
    lblExact->setWordWrap(true);
    lblExact->setStyleSheet(QStringLiteral("color: #404040;"));

    auto *left = new QVBoxLayout;
    left->addWidget(lblMortgages);
    left->addWidget(lstMortgages);
    auto *right = new QVBoxLayout;
    // The grid and the hint both stretch, and showComparison shows only one of them at a time, so
    // whichever is visible takes the space.
    right->addWidget(grdCompare, 1);
    right->addWidget(lblHint, 1);
    right->addWidget(lblNotes);
    right->addWidget(lblExact);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Each handler runs inside platform::guarded, as FormCreate does below; itemPressed and
    // itemClicked together let a click on a mortgage's name toggle its box.
    connect(lstMortgages, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { platform::guarded([&] { lstMortgagesItemChanged(item); }); });
    connect(lstMortgages, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { platform::guarded([&] { lstMortgagesItemPressed(item); }); });
    connect(lstMortgages, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { platform::guarded([&] { lstMortgagesItemClicked(item); }); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { platform::guarded([this] { refresh(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    platform::nameControls(this);

    // FormCreate runs after every widget and connection exists, because fillList ends in
    // showComparison, which uses the grid and the labels.
    platform::guarded([this] { FormCreate(); });
}

TfrmCompare::~TfrmCompare() = default;

void TfrmCompare::FormCreate()
{
    // Opens on the current mortgage and the one after it in the list.
    QList<qint32> ticked{m_currentId};
    // When reading fails, the list is emptied before the exception goes on, so it never shows
    // mortgages that were not read this time.
    try {
        readMortgages();
    } catch (...) {
        fillList({});
        throw;
    }
    // The i + 1 bound keeps the lookahead inside the vector; if the current mortgage is last, only
    // it is ticked. For ids [3, 7, 9] with current 7, the ticks are {7, 9}.
    for (std::size_t i = 0; i + 1 < m_mortgages.size(); ++i)
        if (m_mortgages[i].id == m_currentId)
            ticked << m_mortgages[i + 1].id;
    fillList(ticked);
    // Row 0 is selected first, so a row is current even when the current id is not among the
    // stored mortgages; the loop then moves to the current id's row.
    if (lstMortgages->count() > 0)
        lstMortgages->setCurrentRow(0);
    for (int row = 0; row < lstMortgages->count(); ++row)
        if (lstMortgages->item(row)->data(IdRole).toInt() == m_currentId)
            lstMortgages->setCurrentRow(row);
}

void TfrmCompare::refresh()
{
    // The ticks and current row are taken before fillList clears the list. Ticks on mortgages no
    // longer stored are dropped, because fillList builds items only from m_mortgages, and the
    // current row is restored by its position, not by its id.
    const QList<qint32> ticked = tickedMortgages();
    const int current = lstMortgages->currentRow();
    // Clearing first means a failed read leaves m_mortgages empty, matching the emptied list.
    m_mortgages.clear();
    try {
        readMortgages();
    } catch (...) {
        fillList({});
        throw;
    }
    fillList(ticked);
    if (current >= 0 && current < lstMortgages->count())
        lstMortgages->setCurrentRow(current);
}

void TfrmCompare::refresh(qint32 currentMortgageId)
{
    // For the same mortgage this is a plain refresh, which keeps the ticks and the selected row.
    if (currentMortgageId == m_currentId) {
        refresh();
        return;
    }
    m_currentId = currentMortgageId;
    QList<qint32> ticked = tickedMortgages();
    // This makes sure the new current mortgage is ticked. Earlier ticks stay; their order comes
    // from tickedMortgages, which puts m_currentId first, not from this list.
    ticked.removeAll(currentMortgageId);
    ticked.prepend(currentMortgageId);
    m_mortgages.clear();
    try {
        readMortgages();
    } catch (...) {
        fillList({});
        throw;
    }
    fillList(ticked);
    for (int row = 0; row < lstMortgages->count(); ++row)
        if (lstMortgages->item(row)->data(IdRole).toInt() == m_currentId)
            lstMortgages->setCurrentRow(row);
}

void TfrmCompare::readMortgages()
{
    m_mortgages = report::ReadStoredMortgages(m_connection);
}

void TfrmCompare::fillList(const QList<qint32> &ticked)
{
    {
        // While m_filling is set, the itemChanged signals raised by clear and setCheckState do not
        // redraw the grid per item. The scope guard resets the flag even if an exception is
        // thrown, and the grid is drawn once after the block.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        lstMortgages->clear();
        for (const StoredMortgage &mortgage : m_mortgages) {
            auto *item = new QListWidgetItem(mortgage.name, lstMortgages);
            item->setData(IdRole, mortgage.id);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(ticked.contains(mortgage.id) ? Qt::Checked : Qt::Unchecked);
        }
    }
    showComparison();
}

QList<qint32> TfrmCompare::tickedMortgages() const
{
    // In list order, the current mortgage first.
    QList<qint32> ticked;
    // Only checked items count. For list ids [2, 5, 8], all ticked and current 5, the result is
    // [5, 2, 8].
    for (int row = 0; row < lstMortgages->count(); ++row) {
        const QListWidgetItem *item = lstMortgages->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        const qint32 id = item->data(IdRole).toInt();
        if (id == m_currentId)
            ticked.prepend(id);
        else
            ticked << id;
    }
    return ticked;
}

void TfrmCompare::showComparison()
{
    // chosen follows the order from tickedMortgages; a ticked id with no stored mortgage is
    // skipped.
    std::vector<StoredMortgage> chosen;
    for (const qint32 id : tickedMortgages())
        for (const StoredMortgage &mortgage : m_mortgages)
            if (mortgage.id == id)
                chosen.push_back(mortgage);
    const ComparisonTable table = report::CompareMortgages(chosen, m_settings);

    // A non-empty hint from CompareMortgages means there is no table: the hint label takes the
    // grid's place and the grid is emptied below.
    const bool compared = table.hint.isEmpty();
    grdCompare->setVisible(compared);
    lblHint->setVisible(!compared);
    lblHint->setText(table.hint);
    QStringList notes = table.notes;
    // m_unsaved is optional and yields the id of the mortgage with unsaved edits; without it, -1
    // stands for none. The note is added only when a table is shown.
    const qint32 unsaved = m_unsaved ? m_unsaved() : -1;
    for (const StoredMortgage &mortgage : chosen)
        if (mortgage.id == unsaved && compared)
            notes << QStringLiteral("%1 has changes that are not saved; this shows it as saved.").arg(mortgage.name);
    lblNotes->setText(notes.join(QLatin1Char('\n')));
    lblNotes->setVisible(!notes.isEmpty());
    grdCompare->clear();
    if (!compared) {
        grdCompare->setRowCount(0);
        grdCompare->setColumnCount(0);
        return;
    }

    grdCompare->setRowCount(int(table.rowCaptions.size()));
    // The extra leading column holds the row captions, so table column c is drawn in grid column c
    // + 1.
    grdCompare->setColumnCount(int(table.columnCaptions.size()) + 1);
    grdCompare->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    for (int column = 0; column < table.columnCaptions.size(); ++column)
        grdCompare->setHorizontalHeaderItem(column + 1, new QTableWidgetItem(table.columnCaptions[column]));
    for (int row = 0; row < table.rowCaptions.size(); ++row) {
        auto *caption = new QTableWidgetItem(table.rowCaptions[row]);
        caption->setBackground(platform::gridColours().header);
        grdCompare->setItem(row, 0, caption);
        for (int column = 0; column < table.columnCaptions.size(); ++column) {
            // cells is indexed [row][column] over rowCaptions by columnCaptions.
            auto *cell = new QTableWidgetItem(table.cells[std::size_t(row)][std::size_t(column)]);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (table.stale(column))
                // A mortgage whose figures are out of date, its rows still told apart.
                cell->setBackground(row % 2 == 1 ? platform::staleTintEven() : platform::staleTint());
            grdCompare->setItem(row, column + 1, cell);
        }
    }
    grdCompare->resizeColumnsToContents();
    // Value columns gain 8 pixels with a floor of 96, so 70 becomes 96 and 100 becomes 108; the
    // caption column keeps its content width.
    for (int column = 1; column < grdCompare->columnCount(); ++column)
        grdCompare->setColumnWidth(column, std::max(grdCompare->columnWidth(column) + 8, 96));
}

void TfrmCompare::lstMortgagesItemChanged(QListWidgetItem *)
{
    // Changes raised while fillList rebuilds the list are ignored; fillList draws the grid itself
    // when it is done.
    if (!m_filling)
        showComparison();
}

// A click anywhere on a mortgage ticks or unticks it, not only on its box:
// the box itself has turned it already when the click ends there.
void TfrmCompare::lstMortgagesItemPressed(QListWidgetItem *item)
{
    // The state at press time lets lstMortgagesItemClicked tell a click on the box from a click on
    // the name.
    m_pressedState = item->checkState();
}

void TfrmCompare::lstMortgagesItemClicked(QListWidgetItem *item)
{
    // An unchanged state means the click missed the box, so it is toggled here. For example, an
    // unticked item clicked on its name becomes ticked, while a click on the box has already
    // changed the state and is left alone.
    if (item->checkState() == m_pressedState)
        item->setCheckState(m_pressedState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
