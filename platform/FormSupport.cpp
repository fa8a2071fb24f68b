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
            if (applicationPalette().resolve(shown) != shown)
                QApplication::setPalette(applicationPalette());
        }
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
        if (!label->wordWrap() && label->pixmap().isNull() && label->metaObject() == &QLabel::staticMetaObject)
            label->adjustSize();
    }
}

void nameControls(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        if (!field || !field->accessibleName().isEmpty())
            continue;
        field->setAccessibleName(withoutShortcutMark(label->text()));
        if (auto *box = qobject_cast<QComboBox *>(field))
            box->view()->setAccessibleName(field->accessibleName());
    }
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        const auto *tool = qobject_cast<QToolButton *>(button);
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

QPalette applicationPalette()
{
    // The light colours the forms were drawn in: one for the active and
    // inactive windows, one for disabled controls. The highlight is dark
    // enough for a link on the window's colour and white text on it.
    const struct
    {
        QPalette::ColorRole role;
        QRgb normal;
        QRgb disabled;
    } colours[] = {
        {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF},      {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},
        {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},        {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7},
        {QPalette::Text, 0xFF000000, 0xFFBEBEBE},        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
        {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},      {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE},
        {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},  {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},    {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
        {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},        {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
        {QPalette::Highlight, 0xFF316AC5, 0xFF919191},   {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Link, 0xFF0000FF, 0xFF0000FF},        {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
        {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC}, {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
    };
    QPalette palette;
    for (const auto &colour : colours) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, colour.role, QColor::fromRgba(colour.normal));
        palette.setColor(QPalette::Disabled, colour.role, QColor::fromRgba(colour.disabled));
    }
    return palette;
}

void initApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Calvora Mortgage Calculator"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // Every text of the program is in this one face and size.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The program's colours win over the desktop's, at start and after.
    QApplication::setPalette(applicationPalette());
    static QPointer<PaletteKeeper> keeper;
    if (!keeper) {
        keeper = new PaletteKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
    // Every hint shows after 2.5 s, in a pale box.
    HintStyle::apply({});
}

} // namespace calvora::platform
