#pragma once

#include "store/model/ClipDictionary.h"

#include <QString>

// What the SVG viewers of an "SVG" clip are given: the address of its first
// file; else its text when that is a web address or the SVG's own markup;
// else the markup of its SVG data. Empty when the clip holds none of them.
// The whole text is given, never a title cut short for a menu.
QString svgSourceOf(const ClipDictionary& dictionary);
