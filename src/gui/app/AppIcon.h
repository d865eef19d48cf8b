#pragma once

#include <QIcon>

// The program's own icon, drawn at every size the desktop asks for.
QIcon AppIcon();
