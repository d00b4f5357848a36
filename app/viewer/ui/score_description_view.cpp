#include "app/viewer/ui/score_description_view.h"

#include "app/shell/widgets/page_controls.h"
#include "app/shell/widgets/text_styles.h"
#include "app/viewer/score_description_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

ScoreDescriptionView::ScoreDescriptionView(ScoreDescriptionController* controller,
                                           std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("ScoreDescriptionView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(46);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 8, 0);
    bar->addWidget(buildBackButton(std::move(onClose), m_bar));
    m_title = new QLabel(m_bar);
    m_title->setObjectName(QStringLiteral("descriptionTitle"));
    m_title->setFont(TextStyles::font(16));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    bar->addWidget(m_title, 1);
    column->addWidget(m_bar);
    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("descriptionBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setOpenLinks(false);
    m_body->setFont(TextStyles::font(15));
    m_body->document()->setDocumentMargin(12);
    column->addWidget(m_body, 1);
    if (m_controller) {
        connect(m_controller, &ScoreDescriptionController::textsChanged, this,
                &ScoreDescriptionView::refresh);
        connect(m_controller, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
    }
    refresh();
}

QString ScoreDescriptionView::titleText() const
{
    return m_title->text();
}

QString ScoreDescriptionView::bodyPlainText() const
{
    return m_body->toPlainText();
}

void ScoreDescriptionView::refresh()
{
    if (!m_controller)
        return;
    m_title->setText(m_controller->title());
    m_body->setHtml(m_controller->content());
}

void ScoreDescriptionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(m_bar->geometry(), m_controller ? m_controller->themeColor() : QColor(0x34, 0x98, 0xDB));
}
