/*
 * Builds a title bar over an HTML body and fills both from the controller, once at construction
 * and again on each textsChanged. The controller is held weakly, so once it is gone the page keeps
 * the texts it last showed.
 */
#include "app/viewer/ui/score_description_view.h"

#include "app/viewer/score_description_controller.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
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
    auto* bar = new PanelTitleBar(QString(), std::move(onClose), this);
    bar->layout()->setContentsMargins(0, 0, 8, 0);
    bar->followTheme(m_controller);
    m_title = bar->titleLabel();
    m_title->setObjectName(QStringLiteral("descriptionTitle"));
    column->addWidget(bar);
    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("descriptionBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    // QTextBrowser would otherwise load a clicked link in place of the description.
    m_body->setOpenLinks(false);
    m_body->setFont(TextStyles::font(15));
    m_body->document()->setDocumentMargin(12);
    // The stretch gives the body all the height that the bar leaves.
    column->addWidget(m_body, 1);
    if (m_controller) {
        connect(m_controller, &ScoreDescriptionController::textsChanged, this,
                &ScoreDescriptionView::refresh);
    }
    // The signal tells only of later changes, so the texts the controller already has are read
    // here.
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
