// Undo and Redo of Delete: the mortgage last deleted is kept as the file held
// it, and put back, or deleted again, for as long as nothing else was changed
// in the file. A line under the pages offers it.

#include "fMain.h"

#include "ErrorHandler.h"
#include "Field.h"
#include "StoreError.h"
#include "ui_fMain.h"

#include <QLabel>
#include <QTimer>

using namespace calvora;
using calvora::platform::guarded;
using calvora::store::Query;

namespace {

// How the line names the mortgage.
QString mortgageTitle(const store::DeletedMortgage &deleted)
{
    return deleted.name().isEmpty() ? QStringLiteral("the mortgage without a name")
                                    : QStringLiteral("\"%1\"").arg(deleted.name());
}

} // namespace

void TfrmMain::setUpUndo()
{
    // The line under the pages, shown while Undo or Redo is offered.
    m_undoLine = new QLabel(this);
    m_undoLine->setObjectName(QStringLiteral("lblUndo"));
    QFont font = m_undoLine->font();
    font.setPixelSize(11);
    m_undoLine->setFont(font);
    m_undoLine->setContentsMargins(6, 2, 6, 2);
    m_undoLine->setTextFormat(Qt::RichText);
    // A click on the link does it; the focus stays where it was, with any
    // text being typed there.
    m_undoLine->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_undoLine->setStyleSheet(QStringLiteral("color: #404040; background: #F7F7F8;"));
    m_undoLine->hide();
    ui->frmMainLayout->addWidget(m_undoLine);
    connect(m_undoLine, &QLabel::linkActivated, this, [this](const QString &link) {
        guarded([this, &link] {
            if (link == QLatin1String("undo"))
                undoDelete();
            else if (link == QLatin1String("redo"))
                redoDelete();
        });
    });

    // Any change of the file, by this program or another, ends the offer:
    // the file is looked at while one stands.
    m_undoWatch = new QTimer(this);
    m_undoWatch->setInterval(500);
    connect(m_undoWatch, &QTimer::timeout, this, [this] { guarded([this] { refreshUndoOffer(); }); });
}

bool TfrmMain::undoOfferStands() const
{
    return m_undoOffer != UndoOffer::None && m_deleted &&
           MainConnection.fileVersion().isSameAs(m_undoVersion);
}

bool TfrmMain::canUndo() const
{
    return m_undoOffer == UndoOffer::Undo && undoOfferStands();
}

bool TfrmMain::canRedo() const
{
    return m_undoOffer == UndoOffer::Redo && undoOfferStands();
}

void TfrmMain::offerUndo(UndoOffer offer)
{
    m_undoOffer = offer;
    m_undoVersion = MainConnection.fileVersion();
    // Another program storing a change right now: nothing can be offered.
    if (offer == UndoOffer::None || !m_deleted || !m_undoVersion.isKnown()) {
        endUndoOffer();
        return;
    }
    const QString title = mortgageTitle(*m_deleted).toHtmlEscaped();
    m_undoLine->setText(
        offer == UndoOffer::Undo
            ? QStringLiteral("Deleted %1. <a href=\"undo\">Undo</a> (Ctrl+Z)").arg(title)
            : QStringLiteral("Restored %1. <a href=\"redo\">Redo</a> (Ctrl+Shift+Z)").arg(title));
    m_undoLine->show();
    m_undoWatch->start();
    tellUndoState();
}

void TfrmMain::refreshUndoOffer()
{
    if (m_undoOffer != UndoOffer::None && !undoOfferStands())
        endUndoOffer();
}

void TfrmMain::endUndoOffer()
{
    m_undoOffer = UndoOffer::None;
    m_deleted.reset();
    m_undoLine->hide();
    m_undoLine->clear();
    m_undoWatch->stop();
    tellUndoState();
}

void TfrmMain::tellUndoState()
{
    const std::pair state{m_undoOffer == UndoOffer::Undo, m_undoOffer == UndoOffer::Redo};
    if (state == m_toldUndoState)
        return;
    m_toldUndoState = state;
    emit undoStateChanged(state.first, state.second);
}

void TfrmMain::undoDelete()
{
    if (m_undoOffer != UndoOffer::Undo || !m_deleted)
        return;
    if (!undoOfferStands()) {
        const QString title = mortgageTitle(*m_deleted);
        endUndoOffer();
        throw store::StoreError(
            QStringLiteral("Nothing was put back: the file was changed after %1 was deleted, so "
                           "it can no longer be put back as it was.")
                .arg(title));
    }
    requireMortgageList();
    // The record being edited is stored first, as Add does: if that fails,
    // nothing is put back.
    qMortgage.completeEdit();
    const qint64 id = m_deleted->mortgageId();
    m_deleted->restore(MainConnection);
    offerUndo(UndoOffer::Redo);
    // The list read again, the mortgage current again, as it was stored.
    requeryMortgages();
    qMortgage.locate(u"MortgageID", id);
}

void TfrmMain::redoDelete()
{
    if (m_undoOffer != UndoOffer::Redo || !m_deleted)
        return;
    if (!undoOfferStands()) {
        const QString title = mortgageTitle(*m_deleted);
        endUndoOffer();
        throw store::StoreError(
            QStringLiteral("Nothing was deleted: the file was changed after %1 was put back.").arg(title));
    }
    requireMortgageList();
    // The mortgage is made current and deleted as Delete does: a change typed
    // into it is dropped; one of another mortgage is stored by the move.
    const qint64 id = m_deleted->mortgageId();
    const store::Field &key = qMortgage.field(u"MortgageID");
    const bool isCurrent = qMortgage.state() != Query::State::Insert && !qMortgage.isEmpty() &&
                           !key.isForeign() && key.asInteger() == id;
    if (!isCurrent && !qMortgage.locate(u"MortgageID", id))
        throw store::StoreError(QStringLiteral("Nothing was deleted: %1 is not in the mortgage list.")
                                    .arg(mortgageTitle(*m_deleted)));
    deleteCurrentMortgage(qint32(id));
}
