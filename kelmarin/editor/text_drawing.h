// The text tool's drawing with the toolkit's font engine: the font of a
// style, the layout measured with it, the three passes (background box,
// edge copies, text) on any painter, and the run that blends each pass into
// the picture as a white-on-black rendering through CopyPixelsEX.
#pragma once

#include <QFont>
#include <QPainter>

#include "batch/dib_image.h"
#include "text_layout.h"

namespace kelmarin {

QFont TextFont(const TextStyle& style);
// The layout of a text at (X, Y) with the style's font at its pixel size.
TextLayout LayOutWithFont(const QString& text, const TextStyle& style, int X, int Y);

enum class TextPass { Background, Edge, Text };
// Draws one pass in colour on p, whose transform maps picture pixels to its
// device.
void DrawTextPass(QPainter& p, const TextLayout& layout, const TextStyle& style, TextPass pass,
                  const QColor& colour);
// The preview: the passes the style asks for, in their colours.
void DrawTextPreview(QPainter& p, const TextLayout& layout, const TextStyle& style);

// Blends the text into the picture where its box lies over it. False when
// the copy of the picture cannot be made; the picture is unchanged then.
bool PutText(DibImage& picture, const TextLayout& layout, const TextStyle& style);

}  // namespace kelmarin
