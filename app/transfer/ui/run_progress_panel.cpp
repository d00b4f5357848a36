/*
 * Builds a progress panel that starts hidden and is driven wholly by showRun, which replaces the
 * visibility, both texts and the bar value in one call.
 */
#include "app/transfer/ui/run_progress_panel.h"

#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

RunProgressPanel::RunProgressPanel(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(4);
    auto* line = new QHBoxLayout();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("runStatus"));
    m_status->setTextFormat(Qt::PlainText);
    // Ignored drops the text's own width from the layout, so a long status is cut at the label's
    // edge instead of widening the panel.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    TextStyles::size14.applyTo(m_status);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("runProgress"));
    TextStyles::size14.applyTo(m_progress);
    line->addWidget(m_status, 1);
    line->addWidget(m_progress);
    column->addLayout(line);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    column->addWidget(m_bar);
    setVisible(false);
}

void RunProgressPanel::showRun(bool running, const QString& status, const QString& progress, double fraction)
{
    setVisible(running);
    m_status->setText(status);
    m_progress->setText(progress);
    // The fraction is clamped before scaling to the bar's 0 to 1000 range: 0.25 gives 250, and 1.2
    // gives 1000.
    m_bar->setValue(int(qBound(0.0, fraction, 1.0) * 1000));
}
