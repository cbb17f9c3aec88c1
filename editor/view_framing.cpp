/*
 * Reads view rectangles from the layout, computes the frame that fits one on the port, then holds
 * that frame so the scaled canvas stays over the port.
 */
#include "view_framing.h"

#include <algorithm>

namespace zq {

std::optional<ViewRect> readViewRect(const juce::var& views, const char* name)
{
    const auto* numbers = views[name].getArray();
    if (numbers == nullptr || numbers->size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (!(*numbers)[i].isDouble() && !(*numbers)[i].isInt() && !(*numbers)[i].isInt64())
            return std::nullopt;
    const auto at = [&](int i) { return static_cast<float>(static_cast<double>((*numbers)[i])); };
    return ViewRect{at(0), at(1), at(2), at(3)};
}

ViewFrame frameView(const ViewRect& view, const CanvasMapping& mapping, float portWidth, float portHeight)
{
    const float k = mapping.k;
    const float width = (view.x1 - view.x0) * k;
    const float height = (view.y1 - view.y0) * mapping.cosT * k;
    // The 1-pixel floors keep a zero-size view from dividing by zero, and the smaller of the two
    // ratios fits the whole view.
    const float s =
        std::clamp(std::min(portHeight / std::max(height, 1.0f), portWidth / std::max(width, 1.0f)), 0.2f, 1.6f);
    // Port centre minus the view centre's scaled distance from the canvas origin.
    return {s, portWidth / 2 - ((view.x0 + view.x1) / 2 - mapping.x0) * k * s,
            portHeight / 2 - ((view.y0 + view.y1) / 2 - mapping.y0) * mapping.cosT * k * s};
}

float keepOnCanvas(float offset, float canvasSize, float portSize)
{
    // Canvas 3000, port 1800: the offset is held in -1200..0. A canvas no larger than the port is
    // centred, whatever the offset.
    if (canvasSize > portSize)
        return offset < portSize - canvasSize ? portSize - canvasSize : std::min(offset, 0.0f);
    return (portSize - canvasSize) * 0.5f;
}

ViewFrame keepOnCanvas(ViewFrame frame, float canvasWidth, float canvasHeight, float portWidth, float portHeight)
{
    frame.x = keepOnCanvas(frame.x, canvasWidth * frame.scale, portWidth);
    frame.y = keepOnCanvas(frame.y, canvasHeight * frame.scale, portHeight);
    return frame;
}

} // namespace zq
