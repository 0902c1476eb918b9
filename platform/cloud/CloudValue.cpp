/*
 * Maps each value type to a readable label, and a number outside the enum to a null string.
 */
#include "platform/cloud/CloudValue.h"

QString CloudValue::typeName(Type type)
{
    // Without a default case, compilers can warn when a new Type has no label.
    switch (type) {
    case Type::None:
        return QStringLiteral("none");
    case Type::String:
        return QStringLiteral("String");
    case Type::Date:
        return QStringLiteral("Date/Time");
    case Type::Int64:
        return QStringLiteral("Int(64)");
    case Type::Asset:
        return QStringLiteral("Asset");
    case Type::Reference:
        return QStringLiteral("Reference");
    }
    return QString();
}
