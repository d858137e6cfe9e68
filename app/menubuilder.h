#pragma once
// Builds the main window's menu items with their component names; an item
// without a handler belongs to a feature still to come and says so when
// used. Items with the same derived name get 2, 3, ... in place of the 1.

#include "app/menucommands.h"
#include "app/plumvane.h"
#include "platform/guard.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <functional>

namespace lumvane {

using MenuHandler = std::function<void()>;

class MenuBuilder {
public:
    explicit MenuBuilder(QWidget* owner) : owner_(owner) {}

    QAction* item(QMenu* menu, const QString& caption, MenuHandler handler = {}, const char* name = nullptr,
                  const QKeySequence& shortcut = {})
    {
        QAction* action = menu->addAction(caption);
        action->setObjectName(uniqueName(name ? QString::fromLatin1(name) : nameFromCaption(caption)));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        if (handler) {
            QObject::connect(action, &QAction::triggered, owner_, guardedHandler(std::move(handler)));
            return action;
        }
        // Kept with the item, so that a window can tell which of its items
        // no feature has taken over.
        auto* fallback = new tnotavailablelink(action);
        fallback->Link = QObject::connect(action, &QAction::triggered, owner_,
                                          guardedHandler([] { TForm1::NotAvailableYet(); }));
        return action;
    }

    QMenu* menu(QMenu* parent, const QString& caption, const char* name)
    {
        QMenu* sub = parent->addMenu(caption);
        sub->setObjectName(uniqueName(QString::fromLatin1(name)));
        return sub;
    }

    QMenu* menu(QMenuBar* bar, const QString& caption, const char* name)
    {
        QMenu* sub = bar->addMenu(caption);
        sub->setObjectName(uniqueName(QString::fromLatin1(name)));
        return sub;
    }

private:
    static QString nameFromCaption(const QString& caption)
    {
        QString name;
        for (QChar c : caption)
            if (c.isLetterOrNumber())
                name += c;
        return name + QLatin1Char('1');
    }

    QString uniqueName(QString name)
    {
        if (!used_.contains(name)) {
            used_.insert(name);
            return name;
        }
        QString base = name;
        if (base.endsWith(QLatin1Char('1')))
            base.chop(1);
        for (int n = 2;; ++n) {
            const QString candidate = base + QString::number(n);
            if (!used_.contains(candidate)) {
                used_.insert(candidate);
                return candidate;
            }
        }
    }

    QWidget* owner_;
    QSet<QString> used_;
};

} // namespace lumvane
