#include "app/transfer/ui/breadcrumb_bar.h"

#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

BreadcrumbBar::BreadcrumbBar(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(44);
    m_row = new QWidget(this);
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(8, 0, 8, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_row);
}

void BreadcrumbBar::setEntries(const RemoteEntryList& entries)
{
    m_entries = entries;
    // The old lines go later: one of them may be the sender of the press that led here.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const RemoteEntryPtr& entry = entries[i];
        if (i > 0) {
            auto* separator = new QLabel(QStringLiteral("›"), m_row);
            TextStyles::grey14.applyTo(separator);
            m_layout->addWidget(separator);
        }
        auto* button = new QPushButton(entry->name, m_row);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(!entry->current);
        TextStyles::size14.applyTo(button);
        // The current folder is drawn bold; its width must count the bold face, or the row
        // overflows by a few pixels and scrolls the first letters away.
        if (entry->current) {
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
        }
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:4px 6px;}"
                                             "QPushButton:disabled{color:#202020;font-weight:bold;}"));
        connect(button, &QPushButton::clicked, this, [this, entry] { Q_EMIT entryPressed(entry); });
        m_layout->addWidget(button);
    }
    m_layout->addStretch(1);
    // The row gets its width in the next layout pass; scroll once it has it.
    QTimer::singleShot(0, this,
                       [this] { horizontalScrollBar()->setValue(horizontalScrollBar()->maximum()); });
}
