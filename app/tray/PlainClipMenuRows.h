#pragma once

#include "app/tray/ClipMenuRows.h"

#include <functional>

class Settings;

// A click on a plain clip row.
struct ClipRowClick {
    qint64 clipId = 0;
    QString clipSetName;
    QDateTime createdDate;
    QString category;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

// Plain menu items as clip rows: the clip's number and text (or its kind for
// a picture), a colour swatch for clip sets that have one. A concealed clip
// (a password) shows "** Concealed type **" while "ShowPasswordClip" is off.
class PlainClipMenuRows : public ClipMenuRows {
public:
    using ClickHandler = std::function<void(const ClipRowClick&)>;

    PlainClipMenuRows(const Settings& settings, ClickHandler onClick);

    QAction* makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu) override;
    void setNumberLabel(QAction* row, const QString& label) override;
    QString clipTitle(const QAction* row) const override;
    bool isClipRow(const QAction* item) const override;
    QMenu* makeContextSubmenu(QAction* row, QMenu* parent) override;
    QAction* makeFilterItem(QMenu* menu) override;
    QString fittedTitle(const QAction* row) const override;
    void applyClipsMaxWidth(QMenu* menu, int width) override;

    // The title a row shows for a clip.
    static QString rowText(const Clip& clip, const Settings& settings);

private:
    void refreshText(QAction* row) const;

    const Settings& m_settings;
    ClickHandler m_onClick;
};
