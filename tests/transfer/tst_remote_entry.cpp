// The file-list record's wire form and the two list widgets the transfer pages share.

#include "app/core/selectable_item.h"
#include "app/transfer/model/remote_entry.h"
#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "tests/support/record_list_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs each private slot as a test of its own, and a slot with a _data partner once for
// each row the partner adds. The widget tests keep the entries they hand over, so a tap can be
// read back from the entry and a change to the entry seen in the widget.
class TestRemoteEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jsonKeepsKeyOrderAndDropsViewState()
    {
        auto entry =
            makeRemoteEntry(QStringLiteral("赞美诗 #1"), QStringLiteral("dir"), QStringLiteral("/赞美诗 #1"));
        entry->setSelected(true);
        entry->present = true;
        // The whole text is compared, so the order name, type, path counts as much as the values,
        // and the two flags set above must leave no trace.
        QCOMPARE(QString::fromStdString(remoteEntryToJson(*entry).dump()),
                 QStringLiteral(R"({"name":"赞美诗 #1","type":"dir","path":"/赞美诗 #1"})"));
        // The entry is still selected here, so an unselected copy shows that the selection did not
        // travel.
        const auto back = remoteEntryFromJson(remoteEntryToJson(*entry));
        QVERIFY(back.has_value());
        QCOMPARE((*back)->name, entry->name);
        QVERIFY((*back)->isDir());
        QVERIFY(!(*back)->isSelected());
    }

    void jsonRefusesBadEntries_data()
    {
        // After the array, each row breaks one thing alone: a missing key, a value that is not a
        // string, an unknown type.
        QTest::addColumn<QString>("text");
        QTest::newRow("array") << "[1]";
        QTest::newRow("no path") << R"({"name":"a","type":"file"})";
        QTest::newRow("number name") << R"({"name":1,"type":"file","path":"/a"})";
        QTest::newRow("odd type") << R"({"name":"a","type":"link","path":"/a"})";
    }
    void jsonRefusesBadEntries()
    {
        QFETCH(QString, text);
        QString error;
        // The text in each row is well-formed JSON, so the parser accepts it and the refusal comes
        // from remoteEntryFromJson.
        QVERIFY(!remoteEntryFromJson(nlohmann::ordered_json::parse(text.toStdString()), &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void selectableNotifiesOnlyOnChange()
    {
        SelectableOf<int> item(7);
        QSignalSpy spy(&item, &SelectableItem::changed);
        // A new item is unselected, so of these three calls only the middle one changes anything,
        // which gives one signal.
        setItemSelected(item, false);
        setItemSelected(item, true);
        setItemSelected(item, true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(item.isSelected());
        QCOMPARE(item.item(), 7);
    }

    void checkListBindsBoxesAndOpensOnlyFolders()
    {
        EntryCheckList list;
        list.resize(300, 200);
        const RemoteEntryList entries = {makeRemoteEntry("书", "dir", "/书"),
                                         makeRemoteEntry("a.mp3", "file", "/a.mp3"),
                                         makeRemoteEntry("<b>x</b>", "file", "/x")};
        list.setEntries(entries);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // The box and the entry follow each other.
        QVERIFY(RecordListRows::tap(&list, 1, list.checkBoxRect().center()));
        QVERIFY(entries[1]->isSelected());
        // The spy starts after the tap on row 1, so the one change it counts is that of row 0.
        QSignalSpy repainted(list.model(), &QAbstractItemModel::dataChanged);
        entries[0]->setSelected(true);
        QVERIFY(list.model()->index(0, 0).data(Qt::CheckStateRole) == Qt::Checked);
        QCOMPARE(repainted.count(), 1);
        QCOMPARE(repainted[0][0].toModelIndex().row(), 0);
        QVERIFY(!entries[0]->present);

        QSignalSpy opened(&list, &EntryCheckList::folderPressed);
        // Row 1 is a file and row 0 a folder. The same point, to the right of the box, opens just
        // the second.
        QVERIFY(RecordListRows::tap(&list, 1, QPoint(200, 20)));
        QCOMPARE(opened.count(), 0);
        QVERIFY(RecordListRows::tap(&list, 0, QPoint(200, 20)));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].value<RemoteEntryPtr>(), entries[0]);
        // A press on the box itself only toggles it.
        QVERIFY(RecordListRows::tap(&list, 0, list.checkBoxRect().center()));
        QCOMPARE(opened.count(), 1);
        // The entry was selected in code further up, so this tap clears it.
        QVERIFY(!entries[0]->isSelected());

        // A peer's name is shown as it is, never as markup.
        QCOMPARE(RecordListRows::texts(&list).at(2), QStringLiteral("<b>x</b>"));

        // Rebuilding from the press's own handler is safe.
        connect(&list, &EntryCheckList::folderPressed, &list, [&] { list.setEntries({entries[1]}); });
        // The handler cuts the list from three entries to one while the tapped row is still
        // sending its signal.
        QVERIFY(RecordListRows::tap(&list, 0, QPoint(200, 20)));
        // Gives work put off by the rebuild a chance to run before the count.
        QTest::qWait(10);
        QCOMPARE(list.entries().size(), 1);
    }

    void breadcrumbsDisableTheCurrentFolder()
    {
        BreadcrumbBar bar;
        auto root = makeRemoteEntry("根目录", "dir", "/");
        auto book = makeRemoteEntry("赞美诗", "dir", "/赞美诗");
        book->current = true;
        bar.setEntries({root, book});
        const auto buttons = bar.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QSignalSpy pressed(&bar, &BreadcrumbBar::entryPressed);
        for (QPushButton* button : buttons) {
            // Clicking a disabled button does nothing, so two clicks give one signal, from the
            // root.
            QCOMPARE(button->isEnabled(), button->text() == "根目录");
            button->click();
        }
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed[0][0].value<RemoteEntryPtr>(), root);
        bar.setEntries({root});
        // A button waiting in deleteLater would still be found as a child, so the event loop runs
        // first.
        QTest::qWait(10);
        QCOMPARE(bar.findChildren<QPushButton*>().size(), 1);
    }
};

QTEST_MAIN(TestRemoteEntry)
#include "tst_remote_entry.moc"
