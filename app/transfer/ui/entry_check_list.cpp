#include "app/transfer/ui/entry_check_list.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr int kLineHeight = 40;
constexpr int kIconSize = 20;
} // namespace

EntryCheckList::EntryCheckList(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(this);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_body);
}

void EntryCheckList::setEntries(const RemoteEntryList& entries)
{
    m_entries = entries;
    m_lines.clear();
    // The old lines go later: one of them may be the sender of the press that led here.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QIcon folderIcon =
        AppIcons::icon(IconGlyphs::kFolder, kIconSize, QColor::fromRgba(TextStyles::kGrey));
    const QIcon fileIcon = AppIcons::icon(IconGlyphs::kFile, kIconSize, QColor::fromRgba(TextStyles::kGrey));
    for (const RemoteEntryPtr& entry : entries) {
        auto* line = new QWidget(m_body);
        line->setFixedHeight(kLineHeight);
        line->setAttribute(Qt::WA_Hover);
        line->setCursor(entry->isDir() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(8, 0, 12, 0);
        row->setSpacing(8);

        auto* box = new QCheckBox(line);
        box->setChecked(entry->isSelected());
        connect(box, &QCheckBox::toggled, entry.data(), &RemoteEntry::setSelected);
        connect(entry.data(), &SelectableItem::changed, box, [box, item = entry.data()]() {
            if (box->isChecked() != item->isSelected())
                box->setChecked(item->isSelected());
        });
        row->addWidget(box);

        auto* icon = new QLabel(line);
        icon->setPixmap((entry->isDir() ? folderIcon : fileIcon).pixmap(kIconSize, kIconSize));
        icon->setFixedSize(kIconSize, kIconSize);
        row->addWidget(icon);

        // Names may come from a peer: always plain text.
        auto* name = new QLabel(line);
        name->setTextFormat(Qt::PlainText);
        name->setText(entry->name);
        name->setToolTip(entry->name);
        TextStyles::size14.applyTo(name);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(name, 1);

        line->installEventFilter(this);
        icon->installEventFilter(this);
        name->installEventFilter(this);
        m_lines.append(line);
        m_layout->addWidget(line);
    }
    m_layout->addStretch(1);
}

QWidget* EntryCheckList::lineAt(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines[index] : nullptr;
}

QCheckBox* EntryCheckList::checkBoxAt(int index) const
{
    QWidget* line = lineAt(index);
    return line ? line->findChild<QCheckBox*>() : nullptr;
}

bool EntryCheckList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            auto* widget = qobject_cast<QWidget*>(watched);
            QWidget* line =
                widget && m_lines.contains(widget) ? widget : (widget ? widget->parentWidget() : nullptr);
            const int index = m_lines.indexOf(line);
            if (index >= 0 && line->rect().contains(line->mapFromGlobal(mouse->globalPosition().toPoint()))) {
                const RemoteEntryPtr entry = m_entries[index];
                if (entry->isDir())
                    Q_EMIT folderPressed(entry);
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
