#pragma once

class QAbstractItemView;

// The look every list and table of the application shares: no background
// of its own (what lies behind shows through) and a horizontal scroll bar
// that shows only while the content is wider than the view.
void applyListAppearance(QAbstractItemView* view);
