/*
 * Refuses input of unusable size, then passes the rest to a parser function looked up by name in
 * the html module.
 */
#include "platform/html/HtmlParser.h"

#include "platform/modules/BackendModule.h"

#include <climits>

HtmlDocument HtmlParser::parse(const QByteArray& html)
{
    HtmlDocument document;
    if (html.isEmpty() || html.size() > INT_MAX) {
        document.error = html.isEmpty() ? QStringLiteral("There is no HTML to read.")
                                        : QStringLiteral("The HTML is too large to read.");
        return document;
    }
    using Parse = HtmlDocument(const QByteArray&);
    const QString module = QStringLiteral("html");
    // Null means the function cannot be had; problem() then supplies the reason.
    if (Parse* parse = BackendModule::function<Parse>(module, "tessarine_parse_html"))
        return parse(html);
    document.error =
        QStringLiteral("HTML can't be read here: %1.").arg(BackendModule::problem(module));
    return document;
}
