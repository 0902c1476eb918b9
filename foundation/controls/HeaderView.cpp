/*
 * Makes a bare widget; sectionTitle starts out null.
 */
#include "foundation/controls/HeaderView.h"

HeaderView::HeaderView(QWidget* parent) : QWidget(parent) {}
