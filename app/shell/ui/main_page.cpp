/*
 * Builds the main window's frame and keeps it in step with HomeController, which holds the state
 * of what is shown while the widgets here mirror it. The controller's signals lead to adoptPanels,
 * which puts newly made panels into the stacked widgets, or straight to relayout, which works out
 * visibility, geometry and stacking afresh from that state. The constructor depends on its order:
 * widgets, panel factories, connections, first layout and incoming links last. Back requests from
 * the mouse or keyboard go to the controller.
 */
#include "app/shell/ui/main_page.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/logger.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/platform/incoming_links.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"
#include "app/shell/home_controller.h"
#include "app/shell/incoming_link_listener.h"
#include "app/shell/initial_bindings.h"
#include "app/shell/server_notices.h"
#include "app/shell/ui/panel_openers.h"
#include "app/shell/ui/snack_bar.h"
#include "app/widgets/text_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>

namespace {
// The grey veil over the content while a side panel lies over it in the narrow layout.
class DimmingLayer : public QWidget
{
public:
    DimmingLayer(HomeController* home, QWidget* parent) : QWidget(parent), m_home(home)
    {
        setObjectName(QStringLiteral("dimmingLayer"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An alpha of 55 out of 255 covers about a fifth, so the content stays readable beneath.
        painter.fillRect(rect(), QColor(88, 88, 88, 55));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press keeps it from travelling on to MainPage, the parent. Any button
        // closes the side panel here, the back button included.
        event->accept();
        if (m_home)
            m_home->sidePanels()->hide();
    }

private:
    QPointer<HomeController> m_home;
};

// Panels are handed around as QObject, so the controller need not know widgets. Null or a
// non-widget gives null, which callers treat as nothing to show.
QWidget* asWidget(QObject* object)
{
    return qobject_cast<QWidget*>(object);
}
} // namespace

MainPage::MainPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainPage"));
    m_home = Registry::putInstance<HomeController>(new HomeController());
    // The theme in force can be read from now on; controllers made before correct their colour.
    postAppEvent(AppNoticeEvent{AppNotice::contextOk});

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    m_pages = new QStackedWidget(m_content);
    m_pages->setObjectName(QStringLiteral("mainPages"));
    m_banner = new QPushButton(m_content);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setFont(TextStyles::font(14));
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->hide();
    connect(m_banner, &QPushButton::clicked, this, [this]() {
        if (!m_home || m_home->bannerUrl().isEmpty())
            return;
        // The address comes from the online configuration: only a web page opens.
        if (!ServerNotices::openWebAddress(m_home->bannerUrl()))
            showToast(QStringLiteral("打开浏览器失败"));
    });

    m_sideGroup = new QStackedWidget(this);
    m_sideGroup->setObjectName(QStringLiteral("sidePanelGroup"));
    // The group paints its own background because in the narrow layout it lies over the content
    // and the dimming layer, which would otherwise show through.
    m_sideGroup->setAutoFillBackground(true);
    m_wordGroup = new QStackedWidget(this);
    m_wordGroup->setObjectName(QStringLiteral("wordPanelGroup"));
    m_wordGroup->setAutoFillBackground(true);
    m_dim = new DimmingLayer(m_home, this);
    m_snackBar = new SnackBar(this);

    // The factories must be in place before the pages are asked for below, or there would be
    // nothing to make them with.
    PanelOpeners::registerFrameOpeners(m_home);
    InitialBindings::serveMainPage(m_home);
    connect(m_home->sidePanels(), &HomeSidePanels::panelsChanged, this, &MainPage::adoptPanels);
    connect(m_home->wordPanels(), &HomeWordPanels::panelsChanged, this, &MainPage::adoptPanels);
    connect(m_home->mainPages(), &HomeMainPages::pagesChanged, this, &MainPage::adoptPanels);
    connect(m_home->sidePanels(), &HomeSidePanels::changed, this, &MainPage::relayout);
    connect(m_home->wordPanels(), &HomeWordPanels::changed, this, &MainPage::relayout);
    connect(m_home->mainPages(), &HomeMainPages::changed, this, &MainPage::relayout);
    // The braced list works because both signals have the same member pointer type.
    // themeColorChanged is named through BaseController, has another type and needs its own
    // connect.
    for (auto signal : {&HomeController::bannerChanged, &HomeController::layoutChanged})
        connect(m_home, signal, this, &MainPage::relayout);
    connect(m_home, &BaseController::themeColorChanged, this, &MainPage::relayout);
    connect(m_home, &HomeController::snackBarRequested, m_snackBar, &SnackBar::enqueue);

    m_home->mainPages()->pages();
    adoptPanels();
    relayout();
    // Only now are the link opener and the score screen there: a link that started the app,
    // taken any earlier, would be dropped and the start's own score shown instead.
    IncomingLinkListener::listenIncomingLinks(*m_home, platformService<IncomingLinks>());
    logMessage(QStringLiteral("MainPage build"));
}

MainPage::~MainPage()
{
    // The controller lives as long as its page.
    if (m_home)
        Registry::remove<HomeController>();
}

QWidget* MainPage::sidePanelGroup() const
{
    return m_sideGroup;
}

QWidget* MainPage::wordPanelGroup() const
{
    return m_wordGroup;
}

// Safe to run repeatedly: indexOf skips widgets already in a stack. Adding a widget makes the
// stack its parent, so the stack deletes it together with this page. Panels no longer listed by
// the controller are not taken out here.
void MainPage::adoptPanels()
{
    if (!m_home)
        return;
    for (QObject* object : m_home->sidePanels()->panels()) {
        if (QWidget* panel = asWidget(object); panel && m_sideGroup->indexOf(panel) < 0)
            m_sideGroup->addWidget(panel);
    }
    for (QObject* object : m_home->wordPanels()->panels()) {
        if (QWidget* panel = asWidget(object); panel && m_wordGroup->indexOf(panel) < 0)
            m_wordGroup->addWidget(panel);
    }
    for (QObject* object : m_home->mainPages()->pages()) {
        if (QWidget* page = asWidget(object); page && m_pages->indexOf(page) < 0)
            m_pages->addWidget(page);
    }
    // Called even when nothing was added, as the shown panel may have changed along with the
    // lists.
    relayout();
}

void MainPage::relayout()
{
    if (!m_home)
        return;
    const int width = this->width();
    const int height = this->height();

    // Content area: the page switcher fills it, the banner floats near its lower end corner.
    const auto& pages = m_home->mainPages()->pages();
    const int pageIndex = m_home->mainPages()->index();
    // An index outside the list leaves the current page in place.
    if (pageIndex >= 0 && pageIndex < pages.size()) {
        if (QWidget* page = asWidget(pages.at(pageIndex)))
            m_pages->setCurrentWidget(page);
    }
    m_banner->setVisible(!m_home->bannerHidden());
    m_banner->setText(m_home->bannerText());
    m_banner->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                           "padding: 8px 14px; }")
                                .arg(m_home->themeColor().name()));

    QWidget* side = asWidget(m_home->sidePanels()->shownPanel());
    if (side)
        m_sideGroup->setCurrentWidget(side);
    // Both are needed: the controller may say shown while no panel widget exists, and an empty
    // group must not take up space.
    const bool sideShown = m_home->sidePanels()->shown() && side;
    // A panel is never wider than the window: one of 400 in a window of 360 gets 360.
    const int sideWidth = qMin(width, qRound(m_home->sidePanels()->width()));

    QObject* wordObject = nullptr;
    if (m_home->wordPanels()->shown() &&
        m_home->wordPanels()->index() < m_home->wordPanels()->panels().size())
        wordObject = m_home->wordPanels()->panels().at(m_home->wordPanels()->index());
    QWidget* word = asWidget(wordObject);
    if (word)
        m_wordGroup->setCurrentWidget(word);

    // Side by side, the content gets what the panels leave. With a width of 1000, a side panel of
    // 300 and a word panel of 350, it starts at 300 and is 350 wide.
    if (m_home->isWideLayout()) {
        int x = 0;
        m_sideGroup->setVisible(sideShown);
        if (sideShown) {
            m_sideGroup->setGeometry(0, 0, sideWidth, height);
            x = sideWidth;
        }
        const bool wordShown = word != nullptr;
        const int wordWidth = wordShown ? qRound(m_home->wordPanels()->width()) : 0;
        m_wordGroup->setVisible(wordShown);
        if (wordShown)
            m_wordGroup->setGeometry(width - wordWidth, 0, wordWidth, height);
        // The lower bound matters when the panels need more than there is: 700 - 400 - 350 would
        // give -50, and becomes 0.
        m_content->setGeometry(x, 0, qMax(0, width - x - wordWidth), height);
        m_dim->hide();
    } else {
        m_content->setGeometry(0, 0, width, height);
        m_wordGroup->hide();
        m_dim->setVisible(sideShown);
        m_dim->setGeometry(0, 0, width, height);
        m_sideGroup->setVisible(sideShown);
        if (sideShown)
            m_sideGroup->setGeometry(0, 0, sideWidth, height);
        // The order counts: the veil rises above the content first, then the side group above the
        // veil, so the panel stays clear and clickable.
        m_dim->raise();
        m_sideGroup->raise();
    }
    // Done after both branches because pages and banner are placed relative to the content's final
    // size.
    m_pages->setGeometry(0, 0, m_content->width(), m_content->height());
    const QSize banner = m_banner->sizeHint();
    // In a content area of 800 by 600, a banner of 120 by 36 lands at 670, 504.
    m_banner->setGeometry(m_content->width() - banner.width() - 10,
                          m_content->height() - banner.height() - 60, banner.width(), banner.height());
    m_banner->raise();
    // Raised last so that messages lie above the panels and the veil.
    m_snackBar->raise();
}

void MainPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controller must know the new size before relayout asks it for the layout kind and the
    // panel widths.
    if (m_home)
        m_home->setLayoutSize(width(), height());
    relayout();
}

void MainPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a controller there is no theme colour, so the palette's window colour fills in.
    painter.fillRect(rect(), m_home ? m_home->themeColor() : palette().color(QPalette::Window));
}

void MainPage::mousePressEvent(QMouseEvent* event)
{
    // The mouse's back button is the desktop's back request.
    if (event->button() == Qt::BackButton && m_home) {
        event->accept();
        m_home->backRequest();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainPage::keyPressEvent(QKeyEvent* event)
{
    // Qt delivers Android's back button as Key_Back. Other keys, and all keys once the controller
    // is gone, take the default path.
    if (event->key() == Qt::Key_Back && m_home) {
        event->accept();
        m_home->backRequest();
        return;
    }
    QWidget::keyPressEvent(event);
}
