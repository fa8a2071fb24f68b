/*
 * Helpers each form runs once it is built: they give its data-aware controls their sources by
 * object name, size its plain labels to their text, and give unnamed controls accessible names
 * taken from a label, a hint or a tab caption. initApplication sets the font, palette and hints
 * for the whole application. It also installs one event filter on the application, which puts the
 * program's palette back whenever the desktop replaces it.
 */
#include "FormSupport.h"

#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupCombo.h"
#include "DBSpinEdit.h"
#include "HintStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace calvora::platform {

namespace {

// A linear search where the first source with the name wins; a name no source carries gives
// nullptr, which the caller hands to the control's setter unchanged.
store::DataSource *sourceNamed(const QString &name, std::initializer_list<store::DataSource *> sources)
{
    for (store::DataSource *source : sources) {
        if (source->objectName() == name)
            return source;
    }
    return nullptr;
}

// A caption as it reads: without the mark of its keyboard shortcut ("&&"
// stands for one "&").
QString withoutShortcutMark(const QString &caption)
{
    QString text;
    // Example: "Save &&all" reads "Save &all" and "&Rate" reads "Rate"; a trailing "&" with
    // nothing after it is kept.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

// Puts the program's colours back whenever the application's palette
// changes to another (a desktop theme switched while the program runs).
class PaletteKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            const QPalette shown = QApplication::palette();
            // resolve fills the roles the program's palette leaves unset from the shown one, so
            // only a difference in a role the program sets reapplies it; once reapplied, the next
            // change event compares equal and the filter does not call setPalette again.
            if (applicationPalette().resolve(shown) != shown)
                QApplication::setPalette(applicationPalette());
        }
        // Returns the base result, so the event still reaches the application.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void bindDataControls(QWidget *form, std::initializer_list<store::DataSource *> sources)
{
    for (DBEdit *edit : form->findChildren<DBEdit *>())
        edit->setDataSource(sourceNamed(edit->dataSourceName(), sources));
    for (DBGrid *grid : form->findChildren<DBGrid *>())
        grid->setDataSource(sourceNamed(grid->dataSourceName(), sources));
    for (DBSpinEdit *edit : form->findChildren<DBSpinEdit *>())
        edit->setDataSource(sourceNamed(edit->dataSourceName(), sources));
    for (DBLookupCombo *box : form->findChildren<DBLookupCombo *>()) {
        box->setListSource(sourceNamed(box->listSourceName(), sources));
        box->setDataSource(sourceNamed(box->dataSourceName(), sources));
    }
}

void autoSizeLabels(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        // The metaObject test sizes plain QLabel objects only, not subclasses; word-wrapped labels
        // and picture labels keep the size they were given.
        if (!label->wordWrap() && label->pixmap().isNull() && label->metaObject() == &QLabel::staticMetaObject)
            label->adjustSize();
    }
}

void nameControls(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        // A name already set is kept, so calling this twice changes nothing.
        if (!field || !field->accessibleName().isEmpty())
            continue;
        field->setAccessibleName(withoutShortcutMark(label->text()));
        if (auto *box = qobject_cast<QComboBox *>(field))
            box->view()->setAccessibleName(field->accessibleName());
    }
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        const auto *tool = qobject_cast<QToolButton *>(button);
        // A tool button shown as its icon alone counts as picture-only even when it has text.
        const bool pictureOnly =
            button->text().isEmpty() ||
            (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull());
        if (pictureOnly && button->accessibleName().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
    for (QTabWidget *pages : form->findChildren<QTabWidget *>()) {
        for (int page = 0; page < pages->count(); ++page) {
            if (pages->widget(page)->accessibleName().isEmpty())
                pages->widget(page)->setAccessibleName(withoutShortcutMark(pages->tabText(page)));
        }
    }
}

void initApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Calvora Mortgage Calculator"));
    // Faces tried in order when the face the forms were designed in is not installed.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // Every text of the program is in this one face and size.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The program's colours win over the desktop's, at start and after.
    QApplication::setPalette(applicationPalette());
    // The QPointer clears itself if the filter is deleted, so a later call installs a new one;
    // otherwise repeated calls install it only once.
    static QPointer<PaletteKeeper> keeper;
    if (!keeper) {
        keeper = new PaletteKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
    // Every hint shows after 2.5 s, in a pale box.
    HintStyle::apply({});
}

} // namespace calvora::platform
