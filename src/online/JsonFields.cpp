/*
 * Strict readers for service replies: a whole text must parse as a JSON object, and a key yields a
 * value only when it is present with exactly the expected JSON type.
 */
#include "JsonFields.h"

#include <cmath>
#include <limits>
#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> JsonObjectOf(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<qint32> JsonInt(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 7.0 gives 7, while 3.5 or 2147483648 give none instead of
    // being rounded or wrapped.
    if (std::trunc(number) != number || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(number);
}

std::optional<QString> JsonText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
