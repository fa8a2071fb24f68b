/*
 * Shows the program's about dialog as a modal box built from its form. OK and Cancel close it with
 * results 1 and 2, and a click on the picture is passed on to the link. showProgramFacts adds a
 * selectable two-line label under the panel and makes the box taller by the label's room, moving
 * the button row down with it.
 */
#include "About.h"

#include "ErrorHandler.h"
#include "ui_About.h"

#include <QDir>
#include <QLabel>

// The pictures live in the forms library; a static library registers them
// itself.
void initFormResources() { Q_INIT_RESOURCE(app); }

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(std::make_unique<Ui::TAboutBox>())
{
    // Registered before setupUi so that the form's pictures can be found when it builds them.
    initFormResources();
    ui->setupUi(this);
    setObjectName(QStringLiteral("AboutBox"));
    setModal(true);
    // Distinct results let a caller of exec() tell OK (1) from Cancel (2).
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ui->ProgramIcon, &calvora::platform::ImageLabel::clicked, this,
            [this] { calvora::platform::guarded([this] { ProgramIconClick(); }); });
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::ProgramIconClick() { ui->lnk->click(); }

void TAboutBox::showProgramFacts(const QString &version, const QString &databasePath)
{
    constexpr int Facts = 34; // two lines of text and their margin
    auto *facts = new QLabel(this);
    facts->setObjectName(QStringLiteral("lblProgramFacts"));
    facts->setText(version + QLatin1Char('\n') + QStringLiteral("Database: ") +
                   QDir::toNativeSeparators(databasePath));
    facts->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    facts->setWordWrap(false);
    const QRect panel = ui->Panel1->geometry();
    facts->setGeometry(panel.left(), panel.bottom() + 4, panel.width(), Facts - 4);
    // The path may be longer than the box: the whole of it is its hint.
    facts->setToolTip(databasePath);
    // Replaces the text set above with one that fits the panel's width. The version is cut at its
    // end, and the database line in its middle, so that both the start of the path and the file
    // name stay in view.
    facts->setText(facts->fontMetrics().elidedText(version, Qt::ElideRight, panel.width()) + QLatin1Char('\n') +
                   facts->fontMetrics().elidedText(QStringLiteral("Database: ") + QDir::toNativeSeparators(databasePath),
                                                   Qt::ElideMiddle, panel.width()));
    facts->setAccessibleName(QStringLiteral("Version and database"));
    facts->setAccessibleDescription(version + QStringLiteral(", database ") + databasePath);
    // The label sits 4 pixels below the panel and is 30 tall, so the buttons and the fixed size
    // move down by the whole 34.
    ui->RzDialogButtons1->move(ui->RzDialogButtons1->x(), ui->RzDialogButtons1->y() + Facts);
    setFixedSize(width(), height() + Facts);
}
