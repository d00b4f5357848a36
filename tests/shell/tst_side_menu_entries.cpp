/*
 * Drives the side menu through a real, shown main window and checks what its entries do: the theme
 * colour chooser, the usage scene menu and the share page. A test first makes a TestEnvironment,
 * then sets any preferences it needs, then builds a Window, which lays out the root view and opens
 * the menu. Clicks go through tapEntry, and results are read back from grabbed pixels, stored
 * preferences and the HomeController. Since changes arrive through the event loop, checks follow a
 * settle() or a waitUntil().
 */
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/side_menu_controller.h"
#include "app/shell/system_color_scheme.h"
#include "app/shell/ui/color_chooser.h"
#include "app/shell/ui/main_page.h"
#include "app/shell/ui/root_view.h"
#include "app/shell/ui/share_app_panel.h"
#include "app/shell/ui/side_menu_panel.h"
#include "app/widgets/label_button.h"
#include "app/widgets/panel_title_bar.h"
#include "tests/support/menu_texts.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Both hold the alpha byte FF, so they equal a QRgb read from an opaque pixel. They are what the
// top bar must show while no colour is stored: kLight for ThemeType 1, kDark for 2.
constexpr QRgb kLight = 0xFF3498DB;
constexpr QRgb kDark = 0xFF656D78;

// The main window as a start leaves it: the root view holding the main page, the side menu open.
struct Window
{
    Window()
    {
        // The parent chain host, root, page hands deletion to host, the one widget held by value;
        // the raw pointers below own nothing.
        root = new RootView(&host);
        page = new MainPage(root);
        root->setPage(page);
        host.resize(900, 700);
        root->resize(900, 700);
        host.show();
        // Lets the show and resize events run first, so the menu opens over a page that has its
        // final size.
        settle();
        menu = qobject_cast<SideMenuPanel*>(home()->openSideMenu());
        settle();
    }
    static void settle()
    {
        // Handling one event may post another, such as a layout request after a resize, so a
        // single pass might stop too early.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    HomeController* home() const { return page->homeController(); }
    void tapEntry(const QString& label)
    {
        // The button is looked up by label at each tap, because the menu can be rebuilt between
        // taps. A failed QVERIFY2 returns from this helper alone; the calling test runs on to its
        // own next check.
        auto* entry = qobject_cast<LabelButton*>(menu->entryButton(label));
        QVERIFY2(entry, qPrintable(label));
        QTest::mouseClick(entry->button(), Qt::LeftButton);
        settle();
    }
    // The colour the 46-high bar at the top of the score shows.
    QRgb topBarColour() const
    {
        auto* bar = page->findChild<QWidget*>(QStringLiteral("topBar"));
        // Samples near the bottom right corner, just inside the edge. With no bar the result is 0,
        // fully transparent, which cannot equal an opaque theme colour, so the comparison fails
        // instead of crashing.
        return bar ? bar->grab().toImage().pixel(bar->width() - 2, bar->height() - 2) : 0;
    }
    QWidget host;
    RootView* root = nullptr;
    MainPage* page = nullptr;
    SideMenuPanel* menu = nullptr;
};
} // namespace

class SideMenuEntriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Fixes the system scheme's answer, so that the results don't depend on the machine
        // running the tests. QtTest calls init and cleanup around each data row as well.
        SystemColorScheme::instance().setOverride([]() { return false; });
    }
    // The override sits in a process-wide singleton and would outlast the test; an empty function
    // removes it.
    void cleanup() { SystemColorScheme::instance().setOverride({}); }
    void chooserOpensAboveItsBarWithThePalette();
    void pickWritesTheColourOfTheThemeInForce_data();
    void pickWritesTheColourOfTheThemeInForce();
    void usageSceneMenu_data();
    void usageSceneMenu();
    void sharePageShowsQrCodeOrShippedImage_data();
    void sharePageShowsQrCodeOrShippedImage();
};

void SideMenuEntriesTest::chooserOpensAboveItsBarWithThePalette()
{
    // Declared before the window so that it is destroyed after it; the widgets still have their
    // environment while they are torn down.
    TestEnvironment env;
    Window window;
    QVERIFY(window.menu);
    ColorChooser* chooser = window.menu->colorChooser();
    QVERIFY(!chooser->isVisible());

    window.tapEntry(QStringLiteral("主色调"));
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->size(), QSize(256, 296));
    QWidget* bar = window.menu->entryButton(QStringLiteral("主色调"));
    QCOMPARE(bar->height(), 46);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: the chooser ends
    // exactly where the bar begins. mapTo puts both into the menu's coordinates.
    QCOMPARE(chooser->geometry().bottom() + 1, bar->mapTo(window.menu, QPoint(0, 0)).y());

    // Five by five tiles under the 40-high header, in palette order, filling 254 x 254.
    const QImage shot = chooser->grab().toImage();
    const auto& palette = SideMenuController::themePalette();
    QCOMPARE(palette.size(), 25);
    QCOMPARE(palette.at(8), kLight);
    QCOMPARE(palette.at(21), kDark);
    for (int i = 0; i < 25; ++i) {
        // Multiplying before dividing spreads the rounding: columns start at 0, 50, 101, 152 and
        // 203 past the 1-pixel rim. Tile 7 is column 2, row 1, so its centre is x = 1 + 101 + 25 =
        // 127, y = 41 + 50 + 25 = 116.
        const QPoint centre(1 + (i % 5) * 254 / 5 + 25, 41 + (i / 5) * 254 / 5 + 25);
        QCOMPARE(QColor(shot.pixel(centre)).rgba(), palette.at(i));
    }
    // The last pixel inside the rim (1 + 254 - 1 and 41 + 254 - 1) must belong to tile 24, so
    // rounding leaves no gap at the corner.
    QCOMPARE(QColor(shot.pixel(254, 294)).rgba(), palette.at(24));
    QCOMPARE(QColor(shot.pixel(5, 5)).rgba(), kLight);

    // The header's close button and the bar both close it; the chooser stays after a pick.
    chooser->findChild<QPushButton*>(QStringLiteral("colorTile3"))->click();
    Window::settle();
    QVERIFY(chooser->isVisible());
    // The recoloured menu is built again; the chooser keeps its place above the new bar.
    bar = window.menu->entryButton(QStringLiteral("主色调"));
    QCOMPARE(chooser->geometry().bottom() + 1, bar->mapTo(window.menu, QPoint(0, 0)).y());
    QTest::mouseClick(chooser->findChild<QToolButton*>(QStringLiteral("colorChooserClose")), Qt::LeftButton);
    QVERIFY(!chooser->isVisible());
    window.tapEntry(QStringLiteral("主色调"));
    QVERIFY(chooser->isVisible());
    window.tapEntry(QStringLiteral("主色调"));
    QVERIFY(!chooser->isVisible());
}

// Each row picks a tile under one theme, then switches to the other, to show that the two stored
// colours are independent. The kept key must stay unset, so the other theme still shows its
// default, keptColour.
void SideMenuEntriesTest::pickWritesTheColourOfTheThemeInForce_data()
{
    QTest::addColumn<int>("themeType");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QRgb>("keptColour");
    QTest::newRow("light theme writes ColorPrimary")
        << 1 << QStringLiteral("ColorPrimary") << QStringLiteral("ColorPrimaryDark") << kDark;
    QTest::newRow("dark theme writes only ColorPrimaryDark")
        << 2 << QStringLiteral("ColorPrimaryDark") << QStringLiteral("ColorPrimary") << kLight;
}

void SideMenuEntriesTest::pickWritesTheColourOfTheThemeInForce()
{
    QFETCH(int, themeType);
    QFETCH(QString, written);
    QFETCH(QString, kept);
    QFETCH(QRgb, keptColour);
    TestEnvironment env;
    // Set before the window is built, so the first drawing already uses this theme.
    PrefKeys::ThemeType.set(themeType);
    Window window;
    QCOMPARE(window.topBarColour(), themeType == 1 ? kLight : kDark);
    window.tapEntry(QStringLiteral("主色调"));
    // Tile names count from 1 and the palette from 0, so colorTile1 is palette.at(0).
    const QRgb picked = SideMenuController::themePalette().at(0);
    window.menu->colorChooser()->findChild<QPushButton*>(QStringLiteral("colorTile1"))->click();

    // The stored number keeps its alpha; the bars take the colour at once.
    QCOMPARE(getIntPref(written, -1), qint64(picked));
    QCOMPARE(getIntPref(kept, -1), qint64(-1));
    QVERIFY(waitUntil([&]() { return window.home()->themeColor().rgba() == picked; }));
    QVERIFY(waitUntil([&]() { return window.topBarColour() == picked; }));
    QCOMPARE(qApp->palette().color(QPalette::Highlight).rgba(), picked);

    // The other theme shows its own colour, untouched.
    PrefKeys::ThemeType.set(themeType == 1 ? 2 : 1);
    // Posted after the preference is written, so whoever handles the notice reads the new theme.
    postAppEvent(AppNoticeEvent{AppNotice::themeChanged});
    QVERIFY(waitUntil([&]() { return window.topBarColour() == keptColour; }));
}

void SideMenuEntriesTest::usageSceneMenu_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("songLists");
    QTest::newRow("听歌 opens the song-list page") << 1 << true;
    QTest::newRow("看谱 shows the score") << 0 << false;
}

void SideMenuEntriesTest::usageSceneMenu()
{
    QFETCH(int, entry);
    QFETCH(bool, songLists);
    TestEnvironment env;
    Window window;
    // A plain page stands in for the song lists, which would ask the service.
    auto* lists = new QWidget();
    window.home()->setMainPageFactory(HomeController::MainPage::songLists,
                                      [lists]() -> QObject* { return lists; });
    Window::settle();
    // The score row has to start on the song-list page; starting at index 0, it would pass even if
    // the menu entry did nothing.
    if (!songLists) {
        window.home()->openMainPage(HomeController::MainPage::songLists);
        QCOMPARE(window.home()->mainPageIndex(), 1);
        window.home()->openSideMenu();
        Window::settle();
    }

    window.tapEntry(QStringLiteral("使用场景"));
    QMenu* menu = nullptr;
    // The click has to return while the popup is still open: a menu run with exec() inside the
    // click would hold tapEntry until it closed.
    QVERIFY(waitUntil([&menu]() {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QCOMPARE(menuTexts(menu), (QStringList{QStringLiteral("看谱"), QStringLiteral("听歌")}));
    QWidget* anchor = window.menu->entryButton(QStringLiteral("使用场景"));
    QCOMPARE(menu->pos(), anchor->mapToGlobal(QPoint(0, anchor->height())));
    // A freshly opened menu has no current item, so the first Down selects item 0. Reaching entry
    // 1 takes two presses, hence <=.
    for (int i = 0; i <= entry; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    const int expected = songLists ? 1 : 0;
    QVERIFY(waitUntil([&]() { return window.home()->mainPageIndex() == expected; }));
    // Compares identity as well as index: slot 1 must hold the very widget the factory returned,
    // and slot 0 must not.
    QCOMPARE(window.home()->mainPages().at(expected) == lists, songLists);
}

void SideMenuEntriesTest::sharePageShowsQrCodeOrShippedImage_data()
{
    QTest::addColumn<QString>("qrCodeUrl");
    // The object name of the label expected to hold the picture; the two cases use different
    // names.
    QTest::addColumn<QString>("picture");
    QTest::newRow("an address: its QR code")
        << QStringLiteral("http://127.0.0.1/app") << QStringLiteral("shareQrCode");
    QTest::newRow("no address: the shipped image") << QString() << QStringLiteral("shareImage");
}

void SideMenuEntriesTest::sharePageShowsQrCodeOrShippedImage()
{
    QFETCH(QString, qrCodeUrl);
    QFETCH(QString, picture);
    TestEnvironment env;
    PrefKeys::QRCodeUrl.set(qrCodeUrl);
    Window window;
    window.tapEntry(QStringLiteral("推荐朋友安装Velmora"));
    auto* panel = qobject_cast<ShareAppPanel*>(window.home()->shownSidePanel());
    QVERIFY(panel);
    QCOMPARE(window.home()->sidePanelWidth(), 320.0);
    QVERIFY(panel->findChild<QLabel*>(QStringLiteral("shareText"))
                ->text()
                .startsWith(QStringLiteral("这里有来自全国各地")));
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("shareNote"))->text(),
             QStringLiteral("请用浏览器扫码，QQ微信可能会屏蔽。"));
    auto* image = panel->findChild<QLabel*>(picture);
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(200, 200));
    // The column reads from the top: the text, the picture, then the note under it, none drawn
    // over another; the page bar's title is centred on the bar.
    const auto* text = panel->findChild<QLabel*>(QStringLiteral("shareText"));
    const auto* note = panel->findChild<QLabel*>(QStringLiteral("shareNote"));
    // geometry() is relative to a widget's direct parent, so everything is mapped into the panel
    // before positions are compared.
    const auto inPanel = [panel](const QWidget* w) {
        return QRect(w->mapTo(panel, QPoint(0, 0)), w->size());
    };
    // A wrapped label shorter than heightForWidth would cut off its last lines.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    QVERIFY(note->height() >= note->heightForWidth(note->width()));
    // bottom() is inclusive, so the strict < allows touching but no shared row: a text ending at
    // 99 may be followed by a picture starting at 100.
    QVERIFY(inPanel(text).bottom() < inPanel(image).top());
    QVERIFY2(inPanel(image).bottom() < inPanel(note).top(),
             qPrintable(QStringLiteral("picture ends at %1, note starts at %2")
                            .arg(inPanel(image).bottom())
                            .arg(inPanel(note).top())));
    auto* bar = panel->findChild<PanelTitleBar*>(QStringLiteral("shareAppBar"));
    QVERIFY(bar);
    QCOMPARE(bar->titleLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(bar->titleLabel()->geometry().center().x(), bar->rect().center().x());
    const QImage shown = image->pixmap().toImage();
    QVERIFY2(!shown.isNull(), "the picture did not load");
    // A QR code is black on white; the shipped picture carries the app's blue.
    bool blue = false;
    for (int y = 0; y < shown.height() && !blue; y += 4) {
        for (int x = 0; x < shown.width() && !blue; x += 4) {
            const QColor c = shown.pixelColor(x, y);
            // Black, white and the greys between have equal red and blue, so they stay under the
            // margin of 60. A blue such as 3498DB gives 219 against 52 and passes. Every fourth
            // pixel is enough for an area of colour.
            blue = c.blue() > c.red() + 60;
        }
    }
    QCOMPARE(blue, picture == QLatin1String("shareImage"));
}

QTEST_MAIN(SideMenuEntriesTest)
#include "tst_side_menu_entries.moc"
