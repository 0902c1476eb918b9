#pragma once

#include "MenuTestKit.h"
#include "Tools.h"

#include "app/tray/MenuTags.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/FilterMenuItemView.h"
#include "menus/tray/TrayClipMenu.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

// A main menu laid out as the main controller lays it out: the application
// item, a separator, the filter row, a separator, "Clip Manager", "Clip Sets"
// (one entry per clip set, each with its rows), "Clip 0 Actions", a
// separator, then the rows of "History".
class TrayMenuFixture : public ::testing::Test {
protected:
    MenuTestKit kit;
    std::unique_ptr<TrayClipMenu> menu;
    QMenu* setsMenu = nullptr;

    void SetUp() override { menu = std::make_unique<TrayClipMenu>(*kit.services); }
    void TearDown() override
    {
        menu->hide();
        menu.reset();
    }

    QAction* fixed(QMenu* target, const QString& title, int tag)
    {
        auto* item = new QAction(title, target);
        setMenuTag(item, tag);
        target->addAction(item);
        return item;
    }
    QAction* separator(QMenu* target, int tag)
    {
        QAction* item = target->addSeparator();
        setMenuTag(item, tag);
        return item;
    }
    TrayClipRow* clipRow(QMenu* target, const QString& text, int tag,
                         const QString& set = QStringLiteral("History"))
    {
        auto* row = new TrayClipRow(makeClip(textDictionary(text), set, 100 + tag), tag,
                                    *kit.services, target);
        target->addAction(row);
        return row;
    }
    QMenu* clipSet(const QString& entryTitle, const QStringList& texts)
    {
        auto* entry = new QAction(entryTitle, setsMenu);
        setMenuTag(entry, 0);
        auto* rows = new QMenu(setsMenu);
        int tag = 0;
        for (const QString& text : texts)
            clipRow(rows, text, tag++, entryTitle);
        if (!texts.isEmpty()) {
            rows->addSeparator();
            rows->addAction(QStringLiteral("Tap a clip to paste at cursor"))->setEnabled(false);
        }
        entry->setMenu(rows);
        setsMenu->addAction(entry);
        return rows;
    }

    void buildMainMenu(const QStringList& historyTexts)
    {
        fixed(menu.get(), QStringLiteral("Tessarine"), -1);
        separator(menu.get(), -2);
        menu->addFilterItem();
        separator(menu.get(), -4);
        fixed(menu.get(), QStringLiteral("Clip Manager"), -5);
        QAction* sets = fixed(menu.get(), QStringLiteral("Clip Sets"), -6);
        setsMenu = new QMenu(menu.get());
        fixed(setsMenu, QStringLiteral("New Clip Set"), -1);
        separator(setsMenu, -2);
        sets->setMenu(setsMenu);
        fixed(menu.get(), QStringLiteral("Clip 0 Actions"), -7);
        separator(menu.get(), -8);
        int tag = 0;
        for (const QString& text : historyTexts)
            clipRow(menu.get(), text, tag++);
    }

    void buildFavoritesMenu(const QStringList& texts)
    {
        fixed(menu.get(), QStringLiteral("Tessarine"), -1);
        separator(menu.get(), -2);
        menu->addFilterItem();
        int tag = 0;
        for (const QString& text : texts)
            clipRow(menu.get(), text, tag++, QStringLiteral("Favorites"));
    }

    void open()
    {
        menu->popup(QPoint(100, 100));
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, 3000));
    }

    // The menu's items in order: titles for plain items, "|" for a
    // separator, the row's text for a clip row, "[filter]" for the search row.
    QStringList shown() const
    {
        QStringList items;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                items << QStringLiteral("|");
            else if (auto* row = qobject_cast<TrayClipRow*>(item))
                items << row->clipTitle;
            else if (qobject_cast<FilterMenuItem*>(item))
                items << QStringLiteral("[filter]");
            else
                items << item->text();
        }
        return items;
    }
};
