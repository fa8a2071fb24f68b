#include "fSideBar.h"

#include "BrindlewwDBGrid.h"
#include "ErrorHandler.h"
#include "FormSupport.h"
#include "WindowStacking.h"
#include "fMain.h"
#include "ui_fSideBar.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QShowEvent>
#include <QWindow>

using calvora::platform::guarded;

QPointer<TfrmSideBar> frmSideBar;

TfrmSideBar::TfrmSideBar(TfrmMain &owner)
    // A tool window of the main window: the window system keeps it with the
    // main window, not above every other window.
    : QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TfrmSideBar>()), m_owner(owner)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSideBar"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Translucent: 200 of 255.
    setWindowOpacity(200.0 / 255.0);
    resize(155, 49);
    ui->dgMortgage->addColumn(QStringLiteral("MortgageName"), QStringLiteral("Mortgages"), 20);
    // Whole rows are picked here; the names are not edited.
    ui->dgMortgage->setOptions(TBrindlewwDBGrid::dgRowSelect);
    ui->dgMortgage->setColor(QColor(0xEC, 0xEA, 0xFF));
    ui->dgMortgage->setFrameColor(QColor(0xE4, 0xED, 0xFA));
    ui->dgMortgage->setFrameVisible(false);
    // The main window's pictures.
    ui->btnNew->setIcon(owner.img16x16.icon(0, 1));
    ui->btnDelete->setIcon(owner.img16x16.icon(2, 3));
    ui->btnSave->setIcon(owner.img16x16.icon(24, 25));

    auto onClick = [this](QAbstractButton *button, void (TfrmSideBar::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->btnNew, &TfrmSideBar::btnNewClick);
    onClick(ui->btnDelete, &TfrmSideBar::btnDeleteClick);
    onClick(ui->btnSave, &TfrmSideBar::btnSaveClick);
    calvora::platform::nameControls(this);
}

TfrmSideBar::~TfrmSideBar() = default;

void TfrmSideBar::bindList(calvora::store::DataSource &mortgages) { ui->dgMortgage->setDataSource(&mortgages); }

calvora::platform::DBGrid &TfrmSideBar::listGrid() const { return *ui->dgMortgage; }

// The buttons click the main window's own, so its handlers run exactly as
// from there.
void TfrmSideBar::btnNewClick() { m_owner.clickMainButton("btnNew"); }
void TfrmSideBar::btnDeleteClick() { m_owner.clickMainButton("btnDelete"); }
void TfrmSideBar::btnSaveClick() { m_owner.clickMainButton("btnSave"); }

void TfrmSideBar::CMMouseEnter() { resize(width(), m_owner.clientHeight()); }

void TfrmSideBar::CMMouseLeave()
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    // Strictly inside: a point on the left or top edge counts as outside.
    const bool inside = at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height();
    if (!inside)
        resize(width(), m_owner.summaryStripHeight());
}

void TfrmSideBar::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    guarded([this] { CMMouseEnter(); });
}

void TfrmSideBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    guarded([this] { CMMouseLeave(); });
}

void TfrmSideBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWindow *window = windowHandle()) {
        window->removeEventFilter(this);
        window->installEventFilter(this);
        m_stackWhenExposed = true;
    }
}

bool TfrmSideBar::eventFilter(QObject *watched, QEvent *event)
{
    if (m_stackWhenExposed && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_stackWhenExposed = false;
        guarded([this] { stackBelowTheOthers(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSideBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Clicked, the window system brings it to the top: the program's other
    // windows go back above it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded([this] { stackBelowTheOthers(); });
}

void TfrmSideBar::stackBelowTheOthers() { calvora::platform::stackBelowTheOthers(*this, m_owner); }

void TfrmSideBar::closeEvent(QCloseEvent *event)
{
    // The list never closes alone: closing it (Alt+F4 on it) closes the main
    // window, which asks first. It goes once the main window has gone.
    if (!m_owner.isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    guarded([this] { m_owner.close(); });
    if (!m_owner.isVisible())
        event->accept();
}
