#pragma once

#include "app/tray/ClipMenuRows.h"

#include <memory>

class ClipRowPrefetcher;
class TrayController;
struct ClipMenuServices;

// The clip menus' rows for the main controller's status menus: the menus are
// TrayClipMenu, the rows TrayClipRow with their own views, previews
// and context submenus, and the filter row takes typing.
class TrayClipMenuRows : public ClipMenuRows {
public:
    explicit TrayClipMenuRows(ClipMenuServices& services);
    ~TrayClipMenuRows() override;

    QAction* makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu) override;
    void setNumberLabel(QAction* row, const QString& label) override;
    QString clipTitle(const QAction* row) const override;
    bool isClipRow(const QAction* item) const override;
    QMenu* makeContextSubmenu(QAction* row, QMenu* parent) override;
    QAction* makeFilterItem(QMenu* menu) override;
    QString fittedTitle(const QAction* row) const override;
    void applyClipsMaxWidth(QMenu* menu, int width) override;
    std::optional<std::vector<Clip>> preparedClips(const ClipSet& clipSet) override;

    // Reads, away from the GUI thread, the rows the menus of the main
    // controller will need once they are open: the main menu's next page
    // and the first rows of the first other clip sets. What was read for rows
    // that are gone is let go.
    void prefetchFor(TrayController& controller);
    // Reads the main menu's next page once the user has reached the one
    // before it.
    void prefetchNextPage(TrayController& controller);
    ClipRowPrefetcher& prefetcher() const { return *m_prefetcher; }

private:
    ClipMenuServices& m_services;
    std::unique_ptr<ClipRowPrefetcher> m_prefetcher;
};
