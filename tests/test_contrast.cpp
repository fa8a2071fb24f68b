// The windows under a dark desktop: the desktop's palette turns dark (as a
// dark theme hands it to the application), and every label, tab caption,
// column header, grid cell, button, check box, field and hint still reads
// with a contrast of at least 4.5:1 against its background, measured on the
// rendered pixels: the background is the colour most pixels of the text's
// area have, the text the colour farthest from it.

#include "GroupedTableView.h"
#include "MainWindowFixture.h"
#include "fFinal.h"
#include "fSideBar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <map>

using namespace calvora;
using calvora::platform::GroupedTableView;
using calvora::views::GroupedTableModel;

namespace {

// What of a control holds the text to read.
enum class Part
{
    // Each value chooses, in textArea, which rectangle of which widget is read. Only Tab, Header
    // and ListItem use the row's `index` column; the other values ignore it.
    Label,       // the label's text
    Field,       // a line edit's text inside its frame
    Button,      // a push button's caption inside its border
    ToolButton,  // a tool button's caption beside its picture
    CheckBox,    // the caption beside the box
    ComboBox,    // the chosen item beside the arrow
    SpinBox,     // the number beside the arrows
    Tab,         // the caption of tab `index`
    Header,      // the caption of column `index`
    // In a grouped grid, OddRow and EvenRow are children 0 and 1 of the first year group. In a
    // plain view they are model rows 0 and 1.
    OddRow,      // a grid's first month (first row)
    EvenRow,     // a grid's second month (second row)
    GroupRow,    // a grouped grid's first year row
    GroupFooter, // a grouped grid's first year footer
    Footer,      // a grouped grid's footer line
    // In a grouped grid the click lands on child 4 of the first year. In a plain view SelectedRow
    // falls to model row 0.
    SelectedRow, // the grid's current row, the grid focused
    ListItem,    // item `index` of a list, without its tick box
    MenuBarItem, // the window's menu bar: its first title
    MenuItem,    // the window's menu bar: the first entry of its first menu
    Hint,        // the hint shown for the control
};

// A dark desktop theme's colours, for every colour group.
QPalette darkDesktop()
{
    // Starts from a default palette. Each role listed below overwrites it, and roles not listed
    // keep their default colours.
    QPalette dark;
    // Each entry gives one role's colour for active windows and for disabled widgets.
    const struct
    {
        QPalette::ColorRole role;
        QColor active, disabled;
    } colours[] = {
        {QPalette::Window, QColor(0x2A, 0x2E, 0x32), QColor(0x2A, 0x2E, 0x32)},
        {QPalette::WindowText, QColor(0xFC, 0xFC, 0xFC), QColor(0x6E, 0x71, 0x75)},
        {QPalette::Base, QColor(0x1B, 0x1E, 0x20), QColor(0x1E, 0x21, 0x23)},
        {QPalette::AlternateBase, QColor(0x23, 0x26, 0x29), QColor(0x23, 0x26, 0x29)},
        {QPalette::Text, QColor(0xFC, 0xFC, 0xFC), QColor(0x6E, 0x71, 0x75)},
        {QPalette::Button, QColor(0x31, 0x36, 0x3B), QColor(0x2E, 0x33, 0x38)},
        {QPalette::ButtonText, QColor(0xFC, 0xFC, 0xFC), QColor(0x6E, 0x71, 0x75)},
        {QPalette::BrightText, QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF)},
        {QPalette::Light, QColor(0x40, 0x46, 0x4C), QColor(0x40, 0x46, 0x4C)},
        {QPalette::Midlight, QColor(0x36, 0x3B, 0x40), QColor(0x36, 0x3B, 0x40)},
        {QPalette::Mid, QColor(0x24, 0x28, 0x2B), QColor(0x24, 0x28, 0x2B)},
        {QPalette::Dark, QColor(0x14, 0x16, 0x18), QColor(0x14, 0x16, 0x18)},
        {QPalette::Shadow, QColor(0x0B, 0x0C, 0x0D), QColor(0x0B, 0x0C, 0x0D)},
        {QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9), QColor(0x3A, 0x3F, 0x44)},
        {QPalette::HighlightedText, QColor(0xFC, 0xFC, 0xFC), QColor(0x6E, 0x71, 0x75)},
        {QPalette::Link, QColor(0x1D, 0x99, 0xF3), QColor(0x1D, 0x99, 0xF3)},
        {QPalette::LinkVisited, QColor(0x9B, 0x59, 0xB6), QColor(0x9B, 0x59, 0xB6)},
        {QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3B), QColor(0x31, 0x36, 0x3B)},
        {QPalette::ToolTipText, QColor(0xFC, 0xFC, 0xFC), QColor(0xFC, 0xFC, 0xFC)},
        {QPalette::PlaceholderText, QColor(0xA1, 0xA9, 0xB1), QColor(0x6E, 0x71, 0x75)},
    };
    // The Inactive group copies the Active colour, so a window that loses focus is painted the
    // same. Only the Disabled group differs.
    for (const auto &c : colours) {
        dark.setColor(QPalette::Active, c.role, c.active);
        dark.setColor(QPalette::Inactive, c.role, c.active);
        dark.setColor(QPalette::Disabled, c.role, c.disabled);
    }
    return dark;
}

// The relative luminance of a colour as WCAG 2 defines it.
double luminance(const QColor &colour)
{
    // Turns an 8-bit channel into linear light. Small values are scaled straight; larger ones
    // follow the power curve. E.g. channel 0 gives 0, and channel 255 gives v = 1 and (1.055 /
    // 1.055)^2.4 = 1.
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Weights the linear channels so green counts most and blue least. The result runs from 0 for
    // black to 1 for white.
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

// Adds 0.05 to both luminances and divides the larger by the smaller, so the order of the
// arguments does not matter. The ratio runs from 1 for equal colours to 21 for black and white:
// 1.05 / 0.05.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What readText found. A default Reading, returned for an image with no pixels, has invalid
// colours and a ratio of 1, so it fails the 4.5 check.
struct Reading
{
    QColor background;
    QColor text;
    double ratio = 1;
};

// The background of an area is its most common colour; its text the colour
// farthest from that.
Reading readText(const QImage &area)
{
    // Every pixel is counted with its alpha forced to opaque, so colours that differ only in alpha
    // fall into one entry. The map is ordered by QRgb value.
    std::map<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y) | 0xFF000000u];
    Reading reading;
    // An image with no pixels has nothing to read; the default Reading is returned.
    if (counts.empty())
        return reading;
    // Starts from the smallest QRgb value and moves only on a strictly higher count. On a tie, the
    // colour with the lower QRgb value stays the background.
    QRgb background = counts.begin()->first;
    for (const auto &[colour, count] : counts)
        if (count > counts[background])
            background = colour;
    // Squared distance in RGB. No square root is taken, because only the order of distances is
    // compared. E.g. black to white is 3 × 255² = 195075.
    auto distance = [background](QRgb colour) {
        const int r = qRed(colour) - qRed(background);
        const int g = qGreen(colour) - qGreen(background);
        const int b = qBlue(colour) - qBlue(background);
        return r * r + g * g + b * b;
    };
    // Starts at the background itself, so a one-colour area reads as text equal to its background,
    // with ratio 1. On equal distances the lower QRgb value is kept.
    QRgb text = background;
    for (const auto &entry : counts)
        if (distance(entry.first) > distance(text))
            text = entry.first;
    reading.background = QColor(background);
    reading.text = QColor(text);
    reading.ratio = contrastRatio(reading.background, reading.text);
    return reading;
}

// Gives the colour as #RRGGBB in capitals for the failure message.
QString described(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

} // namespace

// initTestCase builds every window once. textKeepsItsContrast_data lists one row per piece of
// text, and textKeepsItsContrast finds, grabs and measures each one against the same running
// program.
class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void textKeepsItsContrast_data();
    void textKeepsItsContrast();

private:
    QWidget *windowNamed(const QString &name) const;
    void showPage(int page) const;
    // The widget whose pixels hold the text, and the text's area in it.
    QRect textArea(QWidget *window, const QString &object, Part part, int index, QWidget *&target);
    QRect rowArea(QAbstractItemView *view, const QModelIndex &index) const;

    // Owns the main window and its store for the whole run; it is released in cleanupTestCase.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestContrast::initTestCase()
{
    platform::initApplication();
    // The desktop turns dark before any window of the program is made, as
    // a dark theme hands its colours to the application.
    QApplication::setPalette(darkDesktop());

    m_fixture = std::make_unique<MainWindowFixture>();
    // Two mortgages give every list a first and a second row for the OddRow and EvenRow checks.
    m_fixture->store.addMortgages(
        {{1, QStringLiteral("Our house"), 2004, 1}, {2, QStringLiteral("Shorter term"), 2005, 3}});
    // The UPDATE has no WHERE clause, so both mortgages get the same rate, term and amounts.
    m_fixture->store.exec(
        {QStringLiteral("UPDATE tblMortgage SET InterestRate = 6, TermInMonth = 360, "
                        "HouseAmount = 1000000000, DownPayment = 0, LoanAmount = 1000000000, "
                        "Prepayment = 1000000")});
    TfrmMain &window = m_fixture->show();
    // Calculate runs on the first page, and Re-generate on page 3, before any figure is read. Page
    // 0 is shown again afterwards.
    QTest::mouseClick(m_fixture->button("btnCalculate"), Qt::LeftButton);
    showPage(3);
    QTest::mouseClick(m_fixture->button("btnReGenerate"), Qt::LeftButton);
    showPage(0);
    // Any error the fixture collected fails the setup, with each message on its own line.
    QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join(QLatin1Char('\n'))));
    // Confirms that the calculation ran on the figures written above.
    QCOMPARE(m_fixture->child<QLineEdit>("edtMonthly")->text(), QStringLiteral("$599.55"));

    // A menu bar as the window's menus will be: plain, in the window.
    if (!window.findChild<QMenuBar *>()) {
        auto *bar = new QMenuBar(&window);
        QMenu *menu = bar->addMenu(QStringLiteral("&Mortgage"));
        menu->addAction(QStringLiteral("&New"));
        menu->addAction(QStringLiteral("&Save"));
        bar->adjustSize();
        bar->move(0, 0);
        bar->show();
    }

    // Both windows are later found by object name among the top-level widgets, so they must exist
    // before the first data row runs.
    window.showChart();
    window.showCompare();
    QVERIFY(windowNamed(QStringLiteral("frmChart")));
    QVERIFY(windowNamed(QStringLiteral("frmCompare")));
    QVERIFY(frmSideBar && frmSideBar->isVisible());
    // The side bar grown under the mouse, its whole list shown.
    frmSideBar->CMMouseEnter();
    QApplication::processEvents();
    // frmFinal must exist for the closing-dialog rows, which show and hide it themselves.
    QVERIFY(frmFinal);
}

// The closing dialog is hidden before the fixture, and with it the main window, is destroyed.
void TestContrast::cleanupTestCase()
{
    if (frmFinal)
        frmFinal->hide();
    m_fixture.reset();
}

// frmMain and frmSideBar are reached directly. Any other name is searched among all top-level
// widgets; the first match is returned, or null when none matches.
QWidget *TestContrast::windowNamed(const QString &name) const
{
    if (name == QLatin1String("frmMain"))
        return m_fixture->window.get();
    if (name == QLatin1String("frmSideBar"))
        return frmSideBar.data();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// Events are processed so the page switch has taken effect before a widget on the new page is
// measured.
void TestContrast::showPage(int page) const
{
    m_fixture->showPage(page);
    QApplication::processEvents();
}

QRect TestContrast::rowArea(QAbstractItemView *view, const QModelIndex &index) const
{
    // The row's shown cells, without the lines between them.
    QRect area;
    // Unites the rectangles of every column of the row, skipping cells that are invalid or have no
    // width. E.g. cells spanning x 0–99 and 100–199 give 0–199. The inset then takes 2 pixels off
    // each side, 1 off the top and 2 off the bottom.
    for (int column = 0; column < view->model()->columnCount(index.parent()); ++column) {
        const QRect cell = view->visualRect(index.siblingAtColumn(column));
        if (cell.isValid() && cell.width() > 0)
            area = area.united(cell);
    }
    return area.adjusted(2, 1, -2, -2);
}

// Resolves `object` as a child of `window`; an empty name means the window itself. Returns the
// text's rectangle in the coordinates of `target`, which may move on to the child that paints the
// text. If no widget is found, the empty rectangle makes the caller fail.
QRect TestContrast::textArea(QWidget *window, const QString &object, Part part, int index, QWidget *&target)
{
    target = object.isEmpty() ? window : window->findChild<QWidget *>(object);
    if (!target)
        return {};
    switch (part) {
    case Part::Label:
        // The whole label is read; its most common colour is the background behind the text.
        return target->rect();
    case Part::Field:
        // The inset keeps the field's frame out of the counted pixels.
        return target->rect().adjusted(3, 3, -3, -3);
    case Part::Button:
        return target->rect().adjusted(4, 4, -4, -4);
    case Part::ToolButton: {
        // The caption starts after the icon's width plus a gap, so the picture's pixels are not
        // taken for text.
        auto *button = static_cast<QToolButton *>(target);
        return target->rect().adjusted(button->iconSize().width() + 6, 4, -3, -4);
    }
    case Part::CheckBox: {
        // Asks the widget's own style where it places the caption, using an option filled from the
        // widget and its text.
        QStyleOptionButton option;
        option.initFrom(target);
        option.text = static_cast<QCheckBox *>(target)->text();
        return target->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, target);
    }
    case Part::ComboBox: {
        // The edit-field sub-control leaves out the drop-down arrow; the small inset trims its
        // edges.
        QStyleOptionComboBox option;
        option.initFrom(target);
        return target->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, target)
            .adjusted(1, 2, -1, -2);
    }
    case Part::SpinBox: {
        QStyleOptionSpinBox option;
        option.initFrom(target);
        // SC_All tells the style that the arrows are present, so the edit field it returns leaves
        // room for them.
        option.subControls = QStyle::SC_All;
        return target->style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, target)
            .adjusted(1, 2, -1, -2);
    }
    case Part::Tab: {
        // The caption is painted by the tab widget's tab bar, so target moves there, and tabRect
        // already gives coordinates in it.
        QTabBar *tabs = target->findChild<QTabBar *>();
        target = tabs;
        return tabs->tabRect(index).adjusted(4, 4, -4, -2);
    }
    case Part::Header: {
        auto *view = static_cast<QAbstractItemView *>(target);
        // A tree view keeps its column header in header() and a table view in horizontalHeader().
        // sectionViewportPosition accounts for horizontal scrolling.
        QHeaderView *header = qobject_cast<QTreeView *>(view)
                                  ? static_cast<QTreeView *>(view)->header()
                                  : static_cast<QTableView *>(view)->horizontalHeader();
        target = header;
        return QRect(header->sectionViewportPosition(index), 0, header->sectionSize(index), header->height())
            .adjusted(2, 2, -2, -2);
    }
    case Part::OddRow:
    case Part::EvenRow:
    case Part::GroupRow:
    case Part::GroupFooter:
    case Part::SelectedRow: {
        auto *view = static_cast<QAbstractItemView *>(target);
        QAbstractItemModel *model = view->model();
        QModelIndex row;
        // Rows of a grouped grid live under the first year group. GroupRow is the year itself and
        // GroupFooter the year's last child. E.g. a year with 13 children gives child 12.
        if (auto *grid = qobject_cast<GroupedTableView *>(view)) {
            const QModelIndex year = grid->groupedModel()->groupIndex(0);
            if (part == Part::GroupRow)
                row = year;
            else if (part == Part::GroupFooter)
                row = model->index(model->rowCount(year) - 1, 0, year);
            else
                row = model->index(part == Part::EvenRow ? 1 : part == Part::SelectedRow ? 4 : 0, 0, year);
        } else {
            row = model->index(part == Part::EvenRow ? 1 : 0, 0);
        }
        // The rectangle is taken from the view's current index after the click, the row the view
        // itself marks as current.
        if (part == Part::SelectedRow) {
            // A click on the row makes it current; the grid takes the focus.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
            QApplication::processEvents();
            row = view->currentIndex();
        }
        // visualRect gives viewport coordinates, so target becomes the viewport to match rowArea's
        // rectangle.
        target = view->viewport();
        return rowArea(view, row);
    }
    case Part::Footer: {
        // The footer line is a widget of its own; its whole rectangle, less 2 pixels all round, is
        // read.
        target = static_cast<GroupedTableView *>(target)->footerWidget();
        return target->rect().adjusted(2, 2, -2, -2);
    }
    case Part::ListItem: {
        auto *list = static_cast<QListWidget *>(target);
        target = list->viewport();
        // Skips the tick box by cutting the style's indicator width plus 8 pixels from the item's
        // left edge.
        const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
        return list->visualItemRect(list->item(index)).adjusted(box, 1, -2, -1);
    }
    case Part::MenuBarItem: {
        auto *bar = window->findChild<QMenuBar *>();
        target = bar;
        // Reads the first title. With no menu bar, both target and the rectangle are empty, and
        // the caller's check fails.
        return bar ? bar->actionGeometry(bar->actions().first()).adjusted(2, 2, -2, -2) : QRect();
    }
    case Part::MenuItem: {
        auto *bar = window->findChild<QMenuBar *>();
        QMenu *menu = bar ? bar->actions().first()->menu() : nullptr;
        if (!menu)
            return {};
        // The menu pops up near the window's top left and stays open until the caller has grabbed
        // it and closed it.
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        target = menu;
        // The insets keep the entry's text and leave out the menu's edges and its leading margin.
        return menu->actionGeometry(menu->actions().first()).adjusted(24, 2, -4, -2);
    }
    case Part::Hint: {
        // Shows the control's own tool tip, then finds the tip's window by class among the visible
        // top-level widgets. If none is found, target stays the control and the empty rectangle
        // fails the check.
        QToolTip::showText(target->mapToGlobal(QPoint(2, 2)), target->toolTip(), target);
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                target = top;
        return target->inherits("QTipLabel") ? target->rect().adjusted(3, 3, -3, -3) : QRect();
    }
    }
    return {};
}

void TestContrast::textKeepsItsContrast_data()
{
    // Each row gives the window, the page to show (-1 for none), the object, the Part as an int,
    // and an index used only by Tab, Header and ListItem.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("index");

    auto row = [](const QString &name, const char *window, int page, const char *object, Part part,
                  int index = 0) {
        // The name becomes the row's tag in the test output.
        QTest::newRow(qPrintable(name))
            << QString::fromLatin1(window) << page << QString::fromLatin1(object) << int(part) << index;
    };
    // Each control on a page of the main window gets a row named "page: object".
    auto onPage = [&](int page, const char *pageName,
                      std::initializer_list<std::pair<const char *, Part>> controls) {
        for (const auto &[object, part] : controls)
            row(QStringLiteral("%1: %2").arg(QLatin1String(pageName), QLatin1String(object)), "frmMain", page,
                object, part);
    };

    // The summary strip and the tab captions, over the first page.
    onPage(0, "summary strip",
           {{"lblLoanAmount", Part::Label},
            {"edtLoan", Part::Field},
            {"RzLabel2", Part::Label},
            {"edtRate", Part::Field},
            {"RzLabel3", Part::Label},
            {"edtTerm", Part::Field}});
    // The captions serve only the row names; the check reads tab `index` of pgMort.
    const char *captions[] = {"Monthly Payment", "Payment Schedule", "Biweekly Payment", "Prepayment",
                              "Prepayment Schedule"};
    for (int tab = 0; tab < 5; ++tab)
        row(QStringLiteral("tab caption %1").arg(QLatin1String(captions[tab])), "frmMain", 0, "pgMort",
            Part::Tab, tab);

    onPage(0, "Monthly Payment",
           {{"lblName", Part::Label},         {"edtName", Part::Field},        {"lblRate", Part::Label},
            {"edtInterestRate", Part::Field}, {"lblPercent", Part::Label},     {"lblTerm", Part::Label},
            {"edtTermInMonth", Part::Field},  {"lblHouseAmount", Part::Label}, {"edtPrice", Part::Field},
            {"lblDownPayment", Part::Label},  {"edtDown", Part::Field},        {"lblMonthly", Part::Label},
            {"edtMonthly", Part::Field},      {"RzLabel1", Part::Label},       {"edtLoanAmt", Part::Field},
            {"lblInterest", Part::Label},     {"edtInterest", Part::Field},    {"lblTotal", Part::Label},
            {"edtTotal", Part::Field},        {"btnCalculate", Part::Button}});
    // A separate row, because it reads the tool tip's window rather than the field.
    row(QStringLiteral("Monthly Payment: hint of edtName"), "frmMain", 0, "edtName", Part::Hint);
    onPage(2, "Biweekly Payment",
           {{"RzLabel12", Part::Label},
            {"CvDBCurrencyEdit6", Part::Field},
            {"RzLabel13", Part::Label},
            {"CvDBCurrencyEdit8", Part::Field},
            {"RzLabel14", Part::Label},
            {"CvDBCurrencyEdit9", Part::Field},
            {"RzLabel15", Part::Label},
            {"CvDBCurrencyEdit10", Part::Field},
            {"RzLabel16", Part::Label},
            {"CvDBCurrencyEdit11", Part::Field},
            {"RzLabel17", Part::Label},
            {"CvDBCurrencyEdit12", Part::Field},
            {"RzLabel18", Part::Label},
            {"CvDBCurrencyEdit13", Part::Field},
            {"RzLabel19", Part::Label},
            {"RzDBNumericEdit2", Part::Field}});
    onPage(3, "Prepayment",
           {{"lblPrepmt", Part::Label},
            {"edtPrepmt", Part::Field},
            {"RzLabel4", Part::Label},
            {"btnReGenerate", Part::Button},
            {"RzLabel5", Part::Label},
            {"CvDBCurrencyEdit1", Part::Field},
            {"RzLabel6", Part::Label},
            {"CvDBCurrencyEdit2", Part::Field},
            {"RzLabel7", Part::Label},
            {"CvDBCurrencyEdit3", Part::Field},
            {"RzLabel8", Part::Label},
            {"CvDBCurrencyEdit4", Part::Field},
            {"RzLabel9", Part::Label},
            {"CvDBCurrencyEdit5", Part::Field},
            {"RzLabel11", Part::Label},
            {"CvDBCurrencyEdit7", Part::Field},
            {"RzLabel10", Part::Label},
            {"RzDBNumericEdit1", Part::Field}});

    // The two schedule pages: tool bar, grid, and the line under it.
    onPage(1, "Payment Schedule",
           {{"lblStart", Part::Label},
            {"cbMonth", Part::ComboBox},
            {"edtYear", Part::SpinBox},
            {"btnGenerate", Part::ToolButton},
            {"chkGroup", Part::CheckBox},
            {"lblAmortReconciliation", Part::Label}});
    onPage(4, "Prepayment Schedule",
           {{"lblActualStart", Part::Label},
            {"cbActualMonth", Part::ComboBox},
            {"edtActualYear", Part::SpinBox},
            {"lblPrepayment", Part::Label},
            {"edtPrepayment", Part::Field},
            {"lblPer", Part::Label},
            {"chkGrp", Part::CheckBox},
            {"lblPrepayReconciliation", Part::Label}});
    // Only the listed columns of each grid get header rows.
    const struct
    {
        int page;
        const char *pageName;
        const char *grid;
        std::initializer_list<int> shownColumns;
    } grids[] = {{1, "Payment Schedule", "grdAmort", {2, 3, 4, 5, 6, 7}},
                 {4, "Prepayment Schedule", "grdPrepay", {2, 4, 6, 7, 8, 11}}};
    for (const auto &grid : grids) {
        for (int column : grid.shownColumns)
            row(QStringLiteral("%1: header of column %2").arg(QLatin1String(grid.pageName)).arg(column),
                "frmMain", grid.page, grid.grid, Part::Header, column);
        // Each grid gets the same six row kinds, each located as textArea picks it.
        for (const auto &[name, part] :
             {std::pair{"odd row", Part::OddRow}, std::pair{"even row", Part::EvenRow},
              std::pair{"year row", Part::GroupRow}, std::pair{"year footer", Part::GroupFooter},
              std::pair{"footer", Part::Footer}, std::pair{"selected row", Part::SelectedRow}})
            row(QStringLiteral("%1: %2").arg(QLatin1String(grid.pageName), QLatin1String(name)), "frmMain",
                grid.page, grid.grid, part);
    }

    // The mortgage list, floating in the side bar and docked in the window.
    row(QStringLiteral("side bar: list header"), "frmSideBar", -1, "dgMortgage", Part::Header, 0);
    // On a plain list view, OddRow and EvenRow are model rows 0 and 1, one for each mortgage added
    // in initTestCase.
    row(QStringLiteral("side bar: selected mortgage"), "frmSideBar", -1, "dgMortgage", Part::OddRow);
    row(QStringLiteral("side bar: other mortgage"), "frmSideBar", -1, "dgMortgage", Part::EvenRow);
    row(QStringLiteral("docked list: header"), "frmMain", 0, "dgMortgage", Part::Header, 0);
    row(QStringLiteral("docked list: selected mortgage"), "frmMain", 0, "dgMortgage", Part::OddRow);
    row(QStringLiteral("docked list: other mortgage"), "frmMain", 0, "dgMortgage", Part::EvenRow);

    // The menus.
    row(QStringLiteral("menu bar title"), "frmMain", 0, "", Part::MenuBarItem);
    row(QStringLiteral("menu entry"), "frmMain", 0, "", Part::MenuItem);

    // The closing dialog; its link in the highlight colour.
    row(QStringLiteral("closing dialog: text"), "frmFinal", -1, "Comments", Part::Label);
    row(QStringLiteral("closing dialog: link"), "frmFinal", -1, "lnk", Part::Label);
    row(QStringLiteral("closing dialog: OK"), "frmFinal", -1, "btnOK", Part::Button);
    row(QStringLiteral("closing dialog: Cancel"), "frmFinal", -1, "btnCancel", Part::Button);

    // The comparison.
    row(QStringLiteral("comparison: list caption"), "frmCompare", -1, "lblMortgages", Part::Label);
    // The index picks the first and the second entry of the comparison list.
    row(QStringLiteral("comparison: selected mortgage"), "frmCompare", -1, "lstMortgages", Part::ListItem, 0);
    row(QStringLiteral("comparison: other mortgage"), "frmCompare", -1, "lstMortgages", Part::ListItem, 1);
    for (int column = 1; column < 4; ++column)
        row(QStringLiteral("comparison: header of column %1").arg(column), "frmCompare", -1, "grdCompare",
            Part::Header, column);
    row(QStringLiteral("comparison: odd row"), "frmCompare", -1, "grdCompare", Part::OddRow);
    row(QStringLiteral("comparison: even row"), "frmCompare", -1, "grdCompare", Part::EvenRow);
    row(QStringLiteral("comparison: note on exactness"), "frmCompare", -1, "lblExact", Part::Label);
    row(QStringLiteral("comparison: Refresh"), "frmCompare", -1, "btnRefresh", Part::Button);
    row(QStringLiteral("comparison: Close"), "frmCompare", -1, "btnClose", Part::Button);

    // The chart's own controls (the charts draw on white in their own colours).
    row(QStringLiteral("chart: years with prepayment"), "frmChart", -1, "chkPrepaidYears", Part::CheckBox);
    row(QStringLiteral("chart: Save as PNG"), "frmChart", -1, "btnSave", Part::Button);
    row(QStringLiteral("chart: Close"), "frmChart", -1, "btnClose", Part::Button);
}

void TestContrast::textKeepsItsContrast()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    QFETCH(QString, object);
    QFETCH(int, part);
    QFETCH(int, index);

    // The closing dialog is shown for its own rows only: a modal window of
    // the program takes the side bar off the screen while it is up.
    if (window == QLatin1String("frmFinal"))
        frmFinal->show();
    // The guard hides the dialog on every exit, a failed QVERIFY included, so later rows run
    // without it.
    auto hideClosingDialog = qScopeGuard([] {
        if (frmFinal)
            frmFinal->hide();
    });
    QWidget *top = windowNamed(window);
    QVERIFY2(top, qPrintable(window));
    // Page -1 leaves the main window's page as it is.
    if (page >= 0)
        showPage(page);
    // The docked list shows while the window is moved or sized.
    const bool docked = window == QLatin1String("frmMain") && object == QLatin1String("dgMortgage");
    // Entering move-or-size mode, then the panel's mouse-enter, shows the docked list. The guard
    // below ends the mode on every exit.
    if (docked) {
        m_fixture->window->WMEnterSizeMove();
        m_fixture->window->pnlMortgagesMouseEnter();
    }
    auto undock = qScopeGuard([&] {
        if (docked)
            m_fixture->window->WMExitSizeMove();
    });
    if (Part(part) == Part::SelectedRow) {
        // Keys and focus go to the active window only.
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
    }
    QWidget *target = nullptr;
    QRect area = textArea(top, object, Part(part), index, target);
    // Fails, naming the object, when no widget was found or the rectangle is empty.
    QVERIFY2(target && !area.isEmpty(), qPrintable(object));
    QVERIFY2(target->isVisible(), qPrintable(object));
    // The click must have given the focus to the grid, the viewport's parent.
    if (Part(part) == Part::SelectedRow)
        QVERIFY(target->parentWidget()->hasFocus());

    // The pixels as the window shows them: parents paint the background.
    QWidget *shown = target->window();
    // The whole window is grabbed, and RGB32 makes every pixel opaque before it is counted.
    const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // mapTo moves the area from the target's coordinates into those of the grabbed window.
    const QImage text = picture.copy(QRect(target->mapTo(shown, area.topLeft()), area.size()));
    // The menu and the tip close only after the grab, since they must be on screen while it is
    // taken.
    if (Part(part) == Part::MenuItem)
        static_cast<QMenu *>(target)->hide();
    if (Part(part) == Part::Hint)
        QToolTip::hideText();

    const Reading reading = readText(text);
    // Passes at 4.5:1 or more. On failure the message gives the text colour, the background and
    // the ratio to two decimals.
    QVERIFY2(reading.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                                  .arg(described(reading.text), described(reading.background))
                                                  .arg(reading.ratio, 0, 'f', 2)));
}

// Makes main() create the application object and run the private slots: initTestCase first, then
// each data row, then cleanupTestCase.
QTEST_MAIN(TestContrast)
#include "test_contrast.moc"
