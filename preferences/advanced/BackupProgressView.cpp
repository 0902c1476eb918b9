/*
 * Shows that backup work is running: a centred text over an animated bar, with the given box of
 * controls drawn at half opacity. showBusy() and hideBusy() are the two ends of a run, while
 * stopAnimation() only stills the bar and leaves the text and the dimming. No flag is kept:
 * isAnimating() and boxAlpha() read the state back from the bar's range and the box's graphics
 * effect.
 */
#include "preferences/advanced/BackupProgressView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

BackupProgressView::BackupProgressView(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_bar->setTextVisible(false);
    // A range of 0..1 is a still bar, so isAnimating() is false from the start.
    m_bar->setRange(0, 1);
    hide();
}

void BackupProgressView::setDimmedView(QWidget* boxView)
{
    m_boxView = boxView;
}

void BackupProgressView::showBusy(const QString& text)
{
    setBoxAlpha(0.5);
    m_label->setText(text);
    show();
    raise();
    // A range of 0..0 is Qt's indeterminate, animated bar.
    m_bar->setRange(0, 0);
}

void BackupProgressView::stopAnimation()
{
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
}

void BackupProgressView::hideBusy()
{
    stopAnimation();
    hide();
    setBoxAlpha(1.0);
}

bool BackupProgressView::isAnimating() const
{
    return m_bar->maximum() == 0 && m_bar->minimum() == 0;
}

double BackupProgressView::boxAlpha() const
{
    if (!m_boxView)
        return 1.0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_boxView->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void BackupProgressView::setBoxAlpha(double alpha)
{
    if (!m_boxView)
        return;
    if (alpha >= 1.0) {
        // A widget owns its graphics effect, so this also deletes it.
        m_boxView->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_boxView->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_boxView);
        m_boxView->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}
