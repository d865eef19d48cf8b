#pragma once

#include <QRect>

class QPainter;

// The picture the result list shows when a scan found nothing: two overlapping sheets under a
// magnifying glass. Drawn for 208 x 182 pixels and scaled to `target`.
void PaintEmptyResultArt(QPainter& painter, const QRect& target);
