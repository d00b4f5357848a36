/*
 * Keeps one description controller registered for as long as the panel lives, and fills the panel
 * with a single view bound to it.
 */
#include "app/viewer/ui/score_description_panel.h"

#include "app/core/registry.h"
#include "app/viewer/score_description_controller.h"
#include "app/viewer/ui/score_description_view.h"

#include <QVBoxLayout>

ScoreDescriptionPanel::ScoreDescriptionPanel(std::function<void()> onClose, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreDescriptionPanel"));
    m_controller = Registry::putInstance<ScoreDescriptionController>(new ScoreDescriptionController());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new ScoreDescriptionView(m_controller, std::move(onClose), this);
    column->addWidget(m_view);
}

ScoreDescriptionPanel::~ScoreDescriptionPanel()
{
    // This runs before the child view is deleted; the view holds the controller only through a
    // QPointer.
    Registry::remove<ScoreDescriptionController>();
}
