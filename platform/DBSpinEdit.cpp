/*
 * An integer spin box whose text mirrors one column through a FieldLink and which changes that
 * column only by stepping. The link calls reset when the column changes, as do setDataSource and
 * setDataField, and reset copies the column's display text into the read-only line edit. stepBy
 * clamps the new value and writes it into the column, and the text follows through the link.
 * keyPressEvent passes step and navigation keys to the base class and refuses editing keys.
 */
#include "DBSpinEdit.h"

#include "ErrorHandler.h"
#include "FieldLink.h"
#include "Field.h"
#include "Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace calvora::platform {


// The link's callback captures this and calls reset later; lineEdit() already exists at that
// point, because the QAbstractSpinBox base constructor creates it.
DBSpinEdit::DBSpinEdit(QWidget *parent) : QAbstractSpinBox(parent), m_link(std::make_unique<FieldLink>([this] { reset(); }))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit()->setMaxLength(5);
    // The text is only ever the column's; the person steps it.
    lineEdit()->setReadOnly(true);
}

DBSpinEdit::~DBSpinEdit() = default;

store::DataSource *DBSpinEdit::dataSource() const { return m_link->dataSource(); }

void DBSpinEdit::setDataSource(store::DataSource *source)
{
    m_link->setDataSource(source);
    reset();
}

QString DBSpinEdit::dataField() const { return m_link->dataField(); }

void DBSpinEdit::setDataField(const QString &name)
{
    m_link->setDataField(name);
    reset();
}

store::Field *DBSpinEdit::field() const { return m_link->field(); }

void DBSpinEdit::reset()
{
    const store::Field *column = field();
    lineEdit()->setText(column && column->query().isActive() ? column->displayText() : QString());
}

QVariant DBSpinEdit::value() const
{
    const store::Field *column = field();
    // No value is reported when there is no field, the query is inactive, or the column is null or
    // isForeign.
    if (!column || !column->query().isActive() || column->isNull() || column->isForeign())
        return {};
    return column->asInteger();
}

QAbstractSpinBox::StepEnabled DBSpinEdit::stepEnabled() const
{
    // A step at a bound stays at the bound rather than being refused.
    return StepUpEnabled | StepDownEnabled;
}

void DBSpinEdit::stepBy(int steps)
{
    // An exception from edit or setInteger is shown as an error instead of escaping the Qt event
    // handler.
    guarded([&] {
        store::Field *column = field();
        // A read-only edit, a missing column, or a column that cannot be modified gets a beep and
        // nothing is written.
        if (m_readOnly || !column || !column->canModify()) {
            QApplication::beep();
            return;
        }
        const qint64 current = column->isNull() ? m_emptyValue : column->asInteger();
        // With the default bounds, an empty column stepped by +1 becomes 2005, and 2099 after Page
        // Up (+10) clamps to 2100. qint64 keeps current + steps from overflowing int.
        const qint64 stepped = std::clamp<qint64>(current + steps, m_minimum, m_maximum);
        dataSource()->edit();
        column->setInteger(stepped);
    });
}

void DBSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // These keys reach the base class, which turns them into stepBy calls.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // These keys only move focus or the cursor inside the read-only text.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Typed characters, Backspace and Delete would change the text: refused.
    // Return, Escape and shortcuts go on to the window.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Only Ctrl, Alt and Meta make a key a shortcut, so a printable character typed with Shift
    // still counts as typed.
    const bool typed = !shortcut && !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typed || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

} // namespace calvora::platform
