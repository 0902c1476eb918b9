#pragma once

#include <QProxyStyle>

// The application's style with menus that scroll when they are taller than
// the screen (a long clip menu never splits into columns) and that stay open
// when Alt is pressed.
class ScrollingMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Off, menus polished again drop their scrolling (and its state).
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }

private:
    bool m_scrollable = true;
};
