#pragma once

#include <QString>

struct ManagerClip;
struct ManagerClipSet;

// The search rules of the clip manager's two panes. The text is taken
// literally, as typed (no trimming, no patterns), and compared without
// regard to letter case.

// A clip set passes when the text is empty or its name contains the text.
bool clipSetMatchesSearch(const ManagerClipSet& clipSet, const QString& searchText);
// A clip passes when the text is empty or its title, trigger or trigger
// title contains the text.
bool clipMatchesSearch(const ManagerClip& clip, const QString& searchText);

// The progress row's text while the next page of a set's clips is loading
// ("All 150 clips loaded", "Loading clips 100 to 149, of 150"); empty
// without a set.
QString clipListLoadingText(const ManagerClipSet* clipSet);
