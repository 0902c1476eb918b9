#pragma once

#include "store/folders/BackupBusyDisplay.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The busy display as a widget: a label over an indeterminate bar, hidden
// while nothing runs. The box of controls it dims (to half opacity) is
// given with setDimmedView().
class BackupProgressView : public QWidget, public BackupBusyDisplay {
    Q_OBJECT
public:
    explicit BackupProgressView(QWidget* parent = nullptr);

    void setDimmedView(QWidget* boxView);
    QWidget* dimmedView() const { return m_boxView; }

    void showBusy(const QString& text) override;
    void stopAnimation() override;
    void hideBusy() override;

    QLabel* progressLbl() const { return m_label; }
    QProgressBar* progressBar() const { return m_bar; }
    bool isAnimating() const;
    // The opacity the dimmed view is drawn with (1 when not dimmed).
    double boxAlpha() const;

private:
    void setBoxAlpha(double alpha);

    QLabel* m_label;
    QProgressBar* m_bar;
    QPointer<QWidget> m_boxView;
};
