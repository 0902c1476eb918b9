#pragma once

#include "browser/model/BrowserClip.h"

#include <QObject>
#include <QStringList>

class ClipReader;
class Settings;

// The clip browser's own copy of the store's clip sets: at most
// "ClipSetLimit" sets (0: all), the oldest kept, "History" first and
// "Favorites" second, then the others oldest first; each set's clips newest
// first, at most "ClipsLimit" of those that hold data (0 counts as 50).
// Nothing is written back through it: changes go to the store, whose
// announcement makes the browser load it again.
//
// A load reads the clips' metadata only; a set's data and box content are
// read when the set is shown (loadContent()), so opening the browser on a
// large store costs the shown set's clips, not all of them.
class BrowserModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultClipsLimit = 50;

    // store may be null: the model then stays empty.
    BrowserModel(ClipReader* store, Settings& settings, QObject* parent = nullptr);
    ~BrowserModel() override;

    QList<BrowserClipSet> clipSetList;
    QStringList clipSetStrArr;

    // Rebuilds both lists from the store.
    void loadClipSets();
    // Empties both lists (a closed browser holds no clip data).
    void clear();
    // Reads the data and content of every clip of the set at that position
    // (once per load).
    void loadContent(int index);

Q_SIGNALS:
    void changed();

private:
    ClipReader* m_store;
    Settings& m_settings;
};
