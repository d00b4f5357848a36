/*
 * Shows remote entries as check lines in a list view that creates no widget per line. The model
 * hands out shared entry pointers, the delegate paints box, icon and name from them, and the list
 * turns a tap into either a flipped flag or a folder signal. The selected flag lives in the entry
 * itself: a change from anywhere reaches the line through the entry's changed signal, which
 * setEntries ties to the row number. Painting and tapping take the box's place from the same
 * function.
 */
#include "app/transfer/ui/entry_check_list.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/text_styles.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int kIconSize = 20;
constexpr int kLeftMargin = 8;
constexpr int kRightMargin = 12;
constexpr int kSpacing = 8;
// A press this close around the box still hits it, as it did the box's own widget.
constexpr int kBoxSlack = 4;

// The size comes from the style in use, so the box's place, the icon's and the name's all shift
// with it.
QSize indicatorSize(const QStyle* style)
{
    return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth),
                 style->pixelMetric(QStyle::PM_IndicatorHeight));
}
} // namespace

class EntryCheckListModel : public RecordListModel<RemoteEntryPtr>
{
public:
    explicit EntryCheckListModel(QObject* parent)
        : RecordListModel<RemoteEntryPtr>([](const RemoteEntryPtr& entry) { return entry->name; }, parent)
    {
    }

    // Adds the check state and a tooltip with the full name, which helps where the painted name is
    // cut short. The delegate doesn't go through these roles; it reads the record directly.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const RemoteEntryPtr* entry = recordAt(index);
        if (!entry)
            return QVariant();
        if (role == Qt::CheckStateRole)
            return (*entry)->isSelected() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return (*entry)->name;
        return RecordListModel<RemoteEntryPtr>::data(index, role);
    }
};

namespace {
class EntryLineDelegate : public RecordRowDelegate
{
public:
    // Icons and font are made once for the list, so painting a line doesn't build them again.
    EntryLineDelegate(EntryCheckList* list)
        : RecordRowDelegate(EntryCheckList::kLineHeight, list), m_list(list),
          m_folderIcon(AppIcons::icon(IconGlyphs::kFolder, kIconSize, QColor::fromRgba(TextStyles::kGrey))),
          m_fileIcon(AppIcons::icon(IconGlyphs::kFile, kIconSize, QColor::fromRgba(TextStyles::kGrey))),
          m_font(TextStyles::size14.font(list->font()))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = static_cast<const EntryCheckListModel*>(index.model());
        const RemoteEntryPtr* record = model->recordAt(index);
        if (!record)
            return;
        const RemoteEntry& entry = **record;
        const QRect line = option.rect;
        painter->save();

        QStyleOptionButton box;
        // initFrom fills in the list's own rectangle and state, so both are set after it. The
        // state is assigned whole, which drops flags such as focus or hover that belong to the
        // list and not to one box.
        box.initFrom(m_list);
        box.rect = m_list->checkBoxRect().translated(line.topLeft());
        box.state = QStyle::State_Enabled | (entry.isSelected() ? QStyle::State_On : QStyle::State_Off);
        m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_list);

        const int iconLeft = box.rect.right() + 1 + kSpacing;
        const QRect icon(iconLeft, line.top() + (line.height() - kIconSize) / 2, kIconSize, kIconSize);
        (entry.isDir() ? m_folderIcon : m_fileIcon).paint(painter, icon);

        // Names may come from a peer: always plain text.
        const QRect text(icon.right() + 1 + kSpacing, line.top(),
                         line.right() - kRightMargin - icon.right() - kSpacing, line.height());
        painter->setFont(m_font);
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          QFontMetrics(m_font).elidedText(entry.name, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    EntryCheckList* m_list;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    QFont m_font;
};
} // namespace

EntryCheckList::EntryCheckList(QWidget* parent)
    : RecordListView(parent), m_model(new EntryCheckListModel(this))
{
    setItemDelegate(new EntryLineDelegate(this));
    // On the page's own background, as the panel's other parts.
    viewport()->setBackgroundRole(QPalette::Window);
    setModel(m_model);
    // A line has no menu: a press held long is a press.
    setLongPressMillis(0);
    connect(this, &RecordListView::rowTapped, this, &EntryCheckList::lineTapped);
}

void EntryCheckList::setEntries(const RemoteEntryList& entries)
{
    // Deleting the old context object drops its connections, and the QPointer turns null with it;
    // on the first call there is nothing to delete. Left connected, an entry of the earlier folder
    // would touch a row that now shows another one.
    delete m_watch;
    m_watch = new QObject(this);
    m_model->setRecords(entries);
    for (int row = 0; row < entries.size(); ++row) {
        // The captured row number stays right because the records and these connections are
        // replaced together. Entries must not be null here.
        connect(entries.at(row).data(), &SelectableItem::changed, m_watch,
                [this, row]() { m_model->touch(row); });
    }
}

const RemoteEntryList& EntryCheckList::entries() const
{
    return m_model->records();
}

QRect EntryCheckList::checkBoxRect() const
{
    const QSize size = indicatorSize(style());
    // Centred in the line's height: an indicator 16 high starts at (40 - 16) / 2 = 12.
    return QRect(QPoint(kLeftMargin, (kLineHeight - size.height()) / 2), size);
}

void EntryCheckList::lineTapped(int row, const QPoint& posInRow)
{
    // Copied first: opening a folder replaces the entries.
    const RemoteEntryPtr entry = m_model->record(row);
    // With a 16 x 16 indicator the hit area runs from 4 to 27 across and from 8 to 31 down.
    if (checkBoxRect().adjusted(-kBoxSlack, -kBoxSlack, kBoxSlack, kBoxSlack).contains(posInRow)) {
        // The line isn't redrawn from here; that follows from the entry's changed signal.
        entry->setSelected(!entry->isSelected());
        return;
    }
    if (entry->isDir())
        Q_EMIT folderPressed(entry);
}
