/*
 * Shows the settings as a column of rows read from the controller, and sends each tap back to it.
 * The widgets keep no settings of their own: a tap calls a setter, the controller's change signal
 * schedules a rebuild, and the whole column is made again from the current values. Handlers hold
 * guarded pointers, because a menu or a row's action may finish after the page or the controller
 * is gone. The page also takes its controller out of the registry when it is destroyed.
 */
#include "app/shell/ui/settings_page.h"

#include "app/core/registry.h"
#include "app/shell/settings_controller.h"
#include "app/widgets/label_button.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/option_row.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TextStyles::font(16));
    return label;
}

QLabel* greyText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    TextStyles::grey14.applyTo(label);
    // Wrapping lets a long value grow downwards; the page's scroll area has no horizontal scroll
    // bar to reach the rest of a longer line.
    label->setWordWrap(true);
    return label;
}

// A heading with its value in grey below and a "更改" button at the row's end.
QWidget* changeRow(SettingsController* controller, const QString& title, const QString& value,
                   const QString& name, bool canChange, std::function<void(QWidget*)> onChange,
                   QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(heading(title, row));
    auto* valueLabel = greyText(value, row);
    // Child names come from the row's name: "storageRow" gives "storageRowText" here and
    // "storageRowChange" for the button.
    valueLabel->setObjectName(name + QStringLiteral("Text"));
    texts->addWidget(valueLabel);
    line->addLayout(texts, 1);
    if (canChange) {
        // The handler needs the button as its anchor, but must be passed to the call that creates
        // the button. This shared holder is captured empty and filled once the button exists. It
        // holds a QPointer, so it neither owns the button nor keeps a stale address after a
        // rebuild has deleted it.
        auto anchor = std::make_shared<QPointer<QWidget>>();
        auto* button = buildLabelButton(
            controller,
            [anchor, onChange]() {
                if (*anchor)
                    onChange(*anchor);
            },
            QStringLiteral("更改"), LabelButtonSettings{64, std::nullopt, 36}, row);
        button->setObjectName(name + QStringLiteral("Change"));
        *anchor = button;
        line->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

// Both pointers are taken by value, so they live in the coroutine's frame while the menu is open.
// During that wait the page may be rebuilt, which deletes the anchor and, as its child, the menu;
// hence the guarded pointers and the checks after the wait.
QCoro::Task<> pickHostGroup(QPointer<SettingsController> controller, QPointer<QWidget> anchor)
{
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("hostGroupMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
    // The menu's actions carry indexes into this one list, which is kept until the choice is made,
    // so an index still means the entry that was shown.
    const auto entries = SettingsController::hostGroupMenu();
    for (int i = 0; i < entries.size(); ++i)
        menu->addAction(entries.at(i).name)->setData(i);
    QPointer<QMenu> menuRef(menu);
    QAction* chosen = co_await showMenuBelow(anchor, menu);
    // A menu closed without a choice gives -1, which the range check below turns into no change.
    // The index is read before the menu, which owns the action, is scheduled for deletion.
    const int index = chosen ? chosen->data().toInt() : -1;
    if (menuRef)
        menuRef->deleteLater();
    if (controller && index >= 0 && index < entries.size())
        controller->chooseHostGroup(entries.at(index));
}
} // namespace

SettingsPage::SettingsPage(SettingsController* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SettingsPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("设置"), std::move(onClose), this);
    bar->setObjectName(QStringLiteral("settingsBar"));
    bar->followTheme(controller);
    page->addWidget(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget(scroll);
    m_column->setObjectName(QStringLiteral("settingsColumn"));
    scroll->setWidget(m_column);
    page->addWidget(scroll, 1);
    // Both signals lead to the same rebuild. The colour needs one as well, because rebuild()
    // writes it into a style sheet as text, which does not follow later changes.
    if (controller) {
        connect(controller, &SettingsController::fieldsChanged, this, &SettingsPage::scheduleRebuild);
        connect(controller, &BaseController::themeColorChanged, this, &SettingsPage::scheduleRebuild);
    }
    rebuild();
}

SettingsPage::~SettingsPage()
{
    // The guarded pointer is null if the controller was destroyed before the page; there is then
    // no removal from here.
    if (m_controller)
        Registry::remove<SettingsController>();
}

void SettingsPage::scheduleRebuild()
{
    // A row's own tap changes the field it shows: the row must outlive its handler.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Several changes in one turn of the event loop give one rebuild, as further calls return
    // while the flag is set. The page is the timer's context, so nothing runs if it is destroyed
    // first.
    QTimer::singleShot(0, this, [this]() {
        // Cleared before the rebuild, so that a change arriving during it schedules another one
        // instead of being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

void SettingsPage::rebuild()
{
    SettingsController* controller = m_controller;
    if (!controller)
        return;
    // The old layout must go first, since a widget takes no second layout while it has one.
    // Deleting a layout leaves its widgets alive, so they are deleted separately.
    delete m_column->layout();
    // Direct children only: each takes its own children with it, and a recursive list would still
    // hold those already deleted addresses.
    qDeleteAll(m_column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(4);
    QPointer<SettingsController> ref(controller);

    auto* themeTitle = heading(QStringLiteral("主题"), m_column);
    themeTitle->setContentsMargins(16, 0, 16, 0);
    column->addWidget(themeTitle);
    auto* radios = new QWidget(m_column);
    radios->setObjectName(QStringLiteral("themeRadios"));
    auto* radioLine = new QHBoxLayout(radios);
    radioLine->setContentsMargins(8, 0, 8, 0);
    const std::function<void(const int&)> setTheme = [ref](const int& type) {
        if (ref)
            ref->setThemeType(type);
    };
    // The numbers are the stored theme types, not positions: 1 is light, 2 is dark and 0, shown
    // last, follows the system.
    for (const auto& [label, value] :
         {std::pair{QStringLiteral("浅色"), 1}, std::pair{QStringLiteral("深色"), 2},
          std::pair{QStringLiteral("跟随系统"), 0}}) {
        auto* radio = buildRadioOption<int>(label, controller->themeType(), setTheme, value, radios);
        radio->setObjectName(QStringLiteral("theme_") + label);
        radioLine->addWidget(radio);
    }
    radioLine->addStretch(1);
    column->addWidget(radios);

    column->addWidget(changeRow(
        controller, QStringLiteral("存储位置"), controller->dataRootText(), QStringLiteral("storageRow"),
        controller->canChangeRoot(),
        [ref](QWidget*) {
            if (ref)
                ref->chooseDataFolder();
        },
        m_column));
    // The button is passed on as the menu's anchor, which the storage row has no use for. The
    // returned task is dropped: a QCoro task starts at once and goes on without its Task object.
    column->addWidget(changeRow(
        controller, QStringLiteral("下载线路"), controller->hostGroupText(), QStringLiteral("hostGroupRow"),
        true, [ref](QWidget* anchor) { pickHostGroup(ref, anchor); }, m_column));

    struct Switch
    {
        QString label;
        QString name;
        bool value;
        // A pointer to the setter lets one loop build the switches; a new one needs only another
        // entry in the array below.
        void (SettingsController::*set)(bool);
        bool fit;
    };
    const Switch switches[] = {
        {QStringLiteral("深色模式下歌谱反色"), QStringLiteral("invertImage"), controller->invertImage(),
         &SettingsController::setInvertImage, false},
        {QStringLiteral("主界面播放时自动弹出播放界面"), QStringLiteral("autoOpenPlayer"),
         controller->autoOpenPlayer(), &SettingsController::setAutoOpenPlayer, true},
        {QStringLiteral("屏幕常亮"), QStringLiteral("screenAlwaysOn"), controller->screenAlwaysOn(),
         &SettingsController::setScreenAlwaysOn, false},
        {QStringLiteral("退出时清除缓存"), QStringLiteral("clearCacheOnExit"), controller->clearCacheOnExit(),
         &SettingsController::setClearCacheOnExit, false},
    };
    for (const Switch& entry : switches) {
        // Copied out of the entry, because the handler outlives the array, which ends with this
        // call.
        const auto set = entry.set;
        CheckOptionSettings settings;
        settings.label = entry.label;
        settings.fit = entry.fit;
        auto* row = buildCheckOption(
            entry.value,
            [ref, set](bool on) {
                // QPointer has no ->* operator, so the setter is called through the raw pointer,
                // after the check.
                if (ref)
                    (ref.data()->*set)(on);
            },
            settings, m_column);
        row->setObjectName(entry.name);
        row->setContentsMargins(8, 0, 8, 0);
        column->addWidget(row);
    }

    auto* lineTest = new QPushButton(QStringLiteral("测试线路"), m_column);
    lineTest->setObjectName(QStringLiteral("testLine"));
    lineTest->setFlat(true);
    lineTest->setCursor(Qt::PointingHandCursor);
    lineTest->setFont(TextStyles::font(16));
    // The theme colour is fixed here as text, for example "#336699", until the next rebuild.
    lineTest->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 8px 16px; }")
            .arg(controller->themeColor().name()));
    connect(lineTest, &QPushButton::clicked, this, [ref]() {
        if (ref)
            ref->editTestApiHost();
    });
    column->addWidget(lineTest);
    auto* hostText = greyText(controller->testApiHostText(), m_column);
    hostText->setObjectName(QStringLiteral("testApiHostText"));
    hostText->setContentsMargins(16, 0, 16, 0);
    column->addWidget(hostText);
    // The scroll area stretches the column to at least its own height; the stretch takes the
    // surplus, so the rows stay together at the top.
    column->addStretch(1);
}
