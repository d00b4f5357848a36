/*
 * Builds the side menu from the panels and actions that the home controller has openers for, and
 * rebuilds it when these or the theme colour change. All rows live in a body widget that rebuild()
 * empties and fills; the colour chooser is a sibling of that body, so it survives rebuilds and is
 * placed by hand. Button names carry the entry labels, and the lookup methods rely on them. The
 * panel creates the menu's controller, registers it, and removes it on destruction.
 */
#include "app/shell/ui/side_menu_panel.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/side_menu_controller.h"
#include "app/shell/ui/color_chooser.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/label_button.h"
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One menu button: offered decides at each rebuild whether it is shown, and run is what a tap
// does. Both get the home controller as an argument, so an entry holds no pointer to it.
struct MenuEntry
{
    QString label;
    std::function<bool(HomeController*)> offered;
    std::function<void(HomeController*)> run;
};

MenuEntry panelEntry(const QString& label, HomeController::SidePanel kind)
{
    return {label, [kind](HomeController* home) { return home->sidePanels()->hasOpener(kind); },
            [kind](HomeController* home) { home->sidePanels()->open(kind); }};
}

MenuEntry actionEntry(const QString& label, HomeController::Action action)
{
    return {label, [action](HomeController* home) { return home->actions()->has(action); },
            [action](HomeController* home) { home->actions()->run(action); }};
}

QToolButton* headerIcon(int glyph, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(AppIcons::glyph(glyph));
    button->setFont(AppIcons::font(22));
    button->setToolTip(tooltip);
    // The tooltip also serves as the object name, so changing or translating it changes the name
    // by which the button can be found.
    button->setObjectName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(46, 46);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"
                                         "QToolButton:hover { background: rgba(255,255,255,0.18); }"));
    return button;
}
} // namespace

SideMenuPanel::SideMenuPanel(HomeController* home, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_home(home), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("SideMenuPanel"));
    // Registered before anything else is built, since the chooser, the connections and rebuild()
    // below all use it. The colour chooser action finds the controller through the registry as
    // well.
    m_controller = Registry::putInstance<SideMenuController>(new SideMenuController(home));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new QWidget(this);
    column->addWidget(m_body);
    if (home)
        connect(home, &HomeController::openersChanged, this, &SideMenuPanel::rebuild);
    connect(m_controller, &BaseController::themeColorChanged, this, &SideMenuPanel::rebuild);
    // Over the lower part of the menu, just above the "主色调" bar; not laid out while closed.
    m_chooser = new ColorChooser(m_controller, this);
    m_chooser->hide();
    connect(m_controller, &SideMenuController::colorChooserOpenChanged, this,
            &SideMenuPanel::placeColorChooser);
    // Comes last, because it ends by placing the chooser, which must exist by then.
    rebuild();
}

SideMenuPanel::~SideMenuPanel()
{
    Registry::remove<SideMenuController>();
}

void SideMenuPanel::rebuild()
{
    if (!m_home || !m_controller)
        return;
    // The layout goes first, so that the body can take a new one; this also deletes the row
    // layouts nested in it, but no widgets. The buttons are direct children of the body, not of
    // their rows, so the next line finds them all.
    delete m_body->layout();
    qDeleteAll(m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    const QColor bar = m_controller->themeColor();
    QPointer<HomeController> home = m_home;

    // Header: the title, the sleep timer and the settings.
    auto* header = new QWidget(m_body);
    header->setObjectName(QStringLiteral("sideMenuHeader"));
    header->setFixedHeight(46);
    header->setAutoFillBackground(true);
    // The selector keeps the colour on the header itself; a rule without one would pass to the
    // label and buttons inside it. The colour is fixed as text, so a theme change needs a rebuild.
    header->setStyleSheet(QStringLiteral("#sideMenuHeader { background: %1; }").arg(bar.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Velmora"), header);
    title->setFont(TextStyles::font(18, true));
    title->setStyleSheet(QStringLiteral("color: white;"));
    headerRow->addWidget(title, 1);
    // A header icon is left out when nothing is registered for it, like the entries in the rows
    // below.
    if (m_home->actions()->has(HomeController::Action::sleepTimer)) {
        auto* timer = headerIcon(IconGlyphs::kSleepTimer, QStringLiteral("定时关闭"), header);
        connect(timer, &QToolButton::clicked, this, [home]() {
            if (home)
                home->actions()->run(HomeController::Action::sleepTimer);
        });
        headerRow->addWidget(timer);
    }
    if (m_home->sidePanels()->hasOpener(HomeController::SidePanel::settings)) {
        auto* settings = headerIcon(IconGlyphs::kSettings, QStringLiteral("设置"), header);
        connect(settings, &QToolButton::clicked, this, [home]() {
            if (home)
                home->sidePanels()->open(HomeController::SidePanel::settings);
        });
        headerRow->addWidget(settings);
    }
    column->addWidget(header);

    // Adds a row of the entries that are offered now. The equal stretch shares the width among
    // them: with two of three offered, each button gets half. With none offered no row is added,
    // so no gap is left.
    auto addRow = [&](const QList<MenuEntry>& entries) {
        QList<MenuEntry> offered;
        for (const auto& entry : entries) {
            if (entry.offered(m_home))
                offered.append(entry);
        }
        if (offered.isEmpty())
            return;
        auto* row = new QHBoxLayout();
        row->setSpacing(1);
        for (const auto& entry : offered) {
            // Copied for the handler, because the entry belongs to a list that ends with this call
            // while the button stays.
            const auto run = entry.run;
            auto* button = buildLabelButton(
                m_controller,
                [home, run]() {
                    if (home)
                        run(home);
                },
                entry.label, LabelButtonSettings{std::nullopt, std::nullopt, 46}, m_body);
            // entryButton() and visibleEntries() depend on this prefix; a change here must be made
            // in both.
            button->setObjectName(QStringLiteral("menu_") + entry.label);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
    };
    using Panel = HomeController::SidePanel;
    using Action = HomeController::Action;
    addRow({panelEntry(QStringLiteral("用户中心"), Panel::account),
            panelEntry(QStringLiteral("数据下载"), Panel::download),
            panelEntry(QStringLiteral("存储管理"), Panel::storage)});
    addRow({panelEntry(QStringLiteral("数据传输"), Panel::lanTransfer),
            actionEntry(QStringLiteral("使用场景"), HomeController::Action::usageScene),
            actionEntry(QStringLiteral("Lrc编辑"), Action::lrcEdit)});
    addRow({actionEntry(QStringLiteral("歌词编辑"), Action::wordsEdit),
            actionEntry(QStringLiteral("歌谱上传"), Action::scoreUpload),
            actionEntry(QStringLiteral("歌曲上传"), Action::songUpload)});

    // Support heading with the version.
    auto* support = new QWidget(m_body);
    support->setObjectName(QStringLiteral("supportHeading"));
    support->setFixedHeight(46);
    auto* supportRow = new QHBoxLayout(support);
    supportRow->setContentsMargins(14, 0, 14, 0);
    auto* supportTitle = new QLabel(QStringLiteral("支持"), support);
    supportTitle->setFont(TextStyles::font(16, true));
    auto* version = new QLabel(QStringLiteral("版本号：") + m_controller->aboutVersionText(), support);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setFont(TextStyles::font(12));
    version->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    supportRow->addWidget(supportTitle, 1);
    supportRow->addWidget(version);
    column->addWidget(support);

    QList<MenuEntry> supportEntries{actionEntry(QStringLiteral("反馈"), HomeController::Action::feedback)};
    // This entry needs two things: the controller must enable donations, and addRow() must find
    // the action registered. It is appended between the other two to keep their order.
    if (m_controller->donateEnabled())
        supportEntries.append(actionEntry(QStringLiteral("赞赏"), HomeController::Action::donation));
    supportEntries.append(actionEntry(QStringLiteral("帮助"), HomeController::Action::help));
    addRow(supportEntries);
    addRow({panelEntry(QStringLiteral("推荐朋友安装Velmora"), Panel::shareApp)});
    // Takes the free height, which pushes the colour bar to the panel's bottom edge, where
    // placeColorChooser() expects it.
    column->addStretch(1);
    addRow({actionEntry(QStringLiteral("主色调"), HomeController::Action::colorChooser)});
    // The bar may have appeared or gone with this rebuild, which moves the chooser's lower edge.
    placeColorChooser();
}

// Returns null when the entry is not offered at present. The button lives only until the next
// rebuild, so callers should not keep the pointer.
QWidget* SideMenuPanel::entryButton(const QString& label) const
{
    return m_body->findChild<LabelButton*>(QStringLiteral("menu_") + label);
}

void SideMenuPanel::placeColorChooser()
{
    if (!m_chooser || !m_controller)
        return;
    if (!m_controller->colorChooserOpen()) {
        m_chooser->hide();
        return;
    }
    // The "主色调" bar is the menu's last row, so its top is known before the rows are laid out.
    const bool barShown = m_home && m_home->actions()->has(HomeController::Action::colorChooser);
    // The chooser's lower edge is the top of the bar, or the panel's bottom when there is no bar.
    const int bottom = height() - (barShown ? LabelButton::kDefaultHeight : 0);
    // Centred across the panel: with 40 pixels to spare, 20 are left on each side. If the space
    // above the bar is 300 and the chooser needs 350, the top would be -50 and is held at 0, so
    // the chooser then reaches over the bar.
    m_chooser->move((width() - ColorChooser::kWidth) / 2, std::max(0, bottom - ColorChooser::kHeight));
    m_chooser->show();
    m_chooser->raise();
}

void SideMenuPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the chooser, so it has to be moved whenever the panel's size changes.
    placeColorChooser();
}

QStringList SideMenuPanel::visibleEntries() const
{
    QStringList labels;
    // The search covers the body alone, and the header icons are plain tool buttons, so only menu
    // entries are listed. mid(5) cuts off "menu_": "menu_帮助" gives "帮助".
    for (auto* button : m_body->findChildren<LabelButton*>())
        labels << button->objectName().mid(5);
    return labels;
}

void SideMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted by the panel itself, so that the one-pixel gaps between the rows and buttons show
    // the window colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
