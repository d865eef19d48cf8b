#pragma once

#include <optional>
#include <QJsonObject>
#include <QString>

// Keys of the services' replies read strictly: a missing key or one of another type gives no
// value, so a malformed reply ends its reading the way a failed request does.

// The object a whole reply holds; none when the text is not a JSON object.
std::optional<QJsonObject> JsonObjectOf(const QString& text);
// A whole number that fits 32 bits.
std::optional<qint32> JsonInt(const QJsonObject& object, const QString& key);
std::optional<QString> JsonText(const QJsonObject& object, const QString& key);
