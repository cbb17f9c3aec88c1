#pragma once
// How the editor frames a named view of the panel on its viewport: the view's
// rectangle scaled to fit the port (between 0.2 and 1.6) and centred on it,
// then kept on the canvas so that the canvas always covers the port, or is
// centred where it is smaller. Plain code without components: the viewport,
// the editor's view change and the panel generator's view check use it.

#include "panel_layout.h"

#include <optional>

namespace zq {

// A view of the layout's "views" object, panel millimetres.
struct ViewRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A canvas point p shows on the port at scale * p + (x, y), port pixels.
struct ViewFrame {
    float scale = 1.0f;
    float x = 0.0f, y = 0.0f;
};

// The view `name` of a layout's "views" object, an array [x0, y0, x1, y1];
// none when it is missing or does not begin with four numbers.
std::optional<ViewRect> readViewRect(const juce::var& views, const char* name);

// The frame that fits `view` into a port of portWidth x portHeight pixels and
// centres it there, before it is kept on the canvas.
ViewFrame frameView(const ViewRect& view, const CanvasMapping& mapping, float portWidth, float portHeight);

// One axis: the offset that keeps a canvas of canvasSize port pixels (already
// scaled) on a port of portSize pixels.
float keepOnCanvas(float offset, float canvasSize, float portSize);

// Both axes of `frame`, for a canvas of canvasWidth x canvasHeight canvas pixels.
ViewFrame keepOnCanvas(ViewFrame frame, float canvasWidth, float canvasHeight, float portWidth, float portHeight);

} // namespace zq
