#pragma once

#include "preferences/advanced/AdvancedPaneServices.h"

#include <QObject>

class QComboBox;

// The actions of the Advanced pane's reset and limits tabs. Everything they
// delete or overwrite is asked about first:
// - the reset of the settings keeps "SaveClips", the excluded applications
//   and the user's scripts (only "Reset Scripts" touches those);
// - clearing History goes through the shell's clear-History action, which
//   asks every time ("Don't show again" only changes the question);
// - lowering the clips limit says how many clips go (the oldest of each
//   clip set) before any goes.
class ResetAndLimitsActions : public QObject {
    Q_OBJECT
public:
    explicit ResetAndLimitsActions(const AdvancedPaneServices& services, QObject* parent = nullptr);

    void resetSettings();
    void resetScripts();
    void clearHistoryClips();
    void clearFavoriteClips();
    void clearAllClipSets();
    void revealSettingsFile();
    void clipSetLimitClicked(QComboBox* popUp);
    void clipsLimitClicked(QComboBox* popUp);

    // How many clips a clips limit of `limit` deletes: what each clip set
    // holds above it.
    int clipsAboveLimit(int limit) const;

private:
    void postLimitChanged();

    AdvancedPaneServices m_services;
};

// The text of the question before a lower clips limit deletes clips.
QString lowerClipsLimitQuestion(int limit, int deleted);
