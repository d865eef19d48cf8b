#pragma once

#include <functional>
#include <QString>

class QWidget;

// Opens a web address in the user's browser; says so in a message box when no program takes it.
bool OpenInBrowser(QWidget* parent, const QString& url);

// Says a page cannot be shown in the program and why, and opens it with `open` on Yes.
bool OfferBrowser(QWidget* parent, const QString& link, const QString& why,
                  const std::function<bool(const QString&)>& open);
