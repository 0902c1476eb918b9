#pragma once

#include "editors/svg/SvgImgLoader.h"

#include <QObject>

#include <optional>

// What an SVG viewer keeps between updates: the loader made when its page was
// loaded. A view model loads its page once; a fresh one loads again.
class SvgViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<SvgImgLoader> svgImgLoader;
};
