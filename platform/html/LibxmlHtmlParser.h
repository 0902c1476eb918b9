#pragma once

#include "platform/html/HtmlParser.h"

// HtmlParser::parse() with libxml2, in the html module.
HtmlDocument parseWithLibxml(const QByteArray& html);
