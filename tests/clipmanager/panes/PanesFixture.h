/*
 * Gives the pane tests a clip manager without widgets: open() creates the content and then the
 * set, clip and drop commands that work on its state and actions. Most helpers reach through that
 * content, so open() has to come first; storedSetNames() asks the store directly and does without
 * it. Comparing setNames() with storedSetNames() tells whether a change in the model also reached
 * the store.
 */
#pragma once

#include "ClipManagerFixture.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/panes/ClipDropMove.h"
#include "clipmanager/panes/ClipListCommands.h"
#include "clipmanager/panes/ClipSetCommands.h"
#include "store/controller/ClipStore.h"

// A window's content without widgets, with the panes' commands.
class PanesFixture : public ClipManagerFixture {
protected:
    // The content comes first because the three command objects are built on its state and
    // actions.
    void open()
    {
        content = openContent();
        sets = std::make_unique<ClipSetCommands>(*content->state, *services, *content->actions);
        clips = std::make_unique<ClipListCommands>(*content->state, *services, *content->actions);
        drops = std::make_unique<ClipDropMove>(*content->state, *services, *content->actions);
    }
    // The reverse of open(): the commands go while the state and actions they were built on still
    // exist, and the base class comes last. Resetting an empty pointer does nothing, so a test
    // that never called open() ends cleanly too.
    void TearDown() override
    {
        drops.reset();
        clips.reset();
        sets.reset();
        content.reset();
        ClipManagerFixture::TearDown();
    }

    ClipManagerState& state() { return *content->state; }
    ClipManagerModel& container() { return content->state->container(); }
    int indexOf(const QString& name) { return container().indexOfName(name); }
    // The name must be that of a set in the model, since the index found goes straight into at().
    void select(const QString& name)
    {
        content->actions->changeSelectedClipSet(container().at(indexOf(name)));
    }
    QStringList setNames()
    {
        QStringList names;
        for (const ManagerClipSet& set : container().clipSetList())
            names << set.clipSetName;
        return names;
    }
    QStringList storedSetNames()
    {
        QStringList names;
        for (const ClipSet& set : store->fetchAllClipSets())
            names << set.name;
        // Sorted, so an expected list does not depend on the order the store returns.
        names.sort();
        return names;
    }
    QString selectedTitle()
    {
        return state().selectedClip() ? state().selectedClip()->clipTitle.value_or(QString())
                                      : QStringLiteral("<none>");
    }
    // The alerts the window was asked to show since it opened.
    QStringList shown;
    // Call it once, after open(): alerts raised earlier are missed, and a second call would record
    // each alert twice.
    void watchAlerts()
    {
        QObject::connect(content->state.get(), &ClipManagerState::alertRequested, &watcher,
                         [this](const QString& message) { shown << message; });
    }

    QObject watcher;
    std::unique_ptr<HeadlessContent> content;
    std::unique_ptr<ClipSetCommands> sets;
    std::unique_ptr<ClipListCommands> clips;
    std::unique_ptr<ClipDropMove> drops;
};
