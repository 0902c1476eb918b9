#include "foundation/accessibility/RefusedKeyFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

// The one filter of the application.
RefusedKeyFilter* g_filter = nullptr;

// The field a key sent to the widget is typed in: the widget itself, or an
// editable pop-up's field, which the pop-up hands its keys to directly.
QLineEdit* fieldOf(QObject* widget)
{
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field;
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable())
        return box->lineEdit();
    return nullptr;
}

// A key the field types as text, as the toolkit's field decides it: a
// printable character, with no Control or Super held.
bool typesText(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

RefusedKeyFilter::RefusedKeyFilter(QObject* parent) : QObject(parent) {}

void RefusedKeyFilter::install()
{
    if (g_filter)
        return;
    g_filter = new RefusedKeyFilter(qApp);
    qApp->installEventFilter(g_filter);
    QObject::connect(g_filter, &QObject::destroyed, [] { g_filter = nullptr; });
}

bool RefusedKeyFilter::refuses(const QLineEdit* field, const QKeyEvent* key)
{
    const QValidator* validator = field ? field->validator() : nullptr;
    if (!validator || field->isReadOnly() || !field->inputMask().isEmpty() || !typesText(key))
        return false;
    QString now = field->text();
    int caret = field->cursorPosition();
    if (validator->validate(now, caret) == QValidator::Invalid)
        return false;
    QString typed = field->text();
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    typed.replace(start, field->hasSelectedText() ? field->selectionLength() : 0, key->text());
    // What is longer than the field takes is cut by the field itself.
    if (typed.size() > field->maxLength())
        return false;
    caret = start + int(key->text().size());
    return validator->validate(typed, caret) == QValidator::Invalid;
}

bool RefusedKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    QLineEdit* field = fieldOf(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!field || !refuses(field, key))
        return false;
    key->accept();
    Q_EMIT field->inputRejected();
    return true;
}
