#pragma once
// An instrument with its editor, as a host opens it. The test program's JUCE
// environment gives it a message manager and a home folder of its own, so the
// user preset folder starts empty.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "zq48_editor.h"
#include "zq48_processor.h"

namespace editor_testing {

// `area` of a component (its own pixels) painted by its paint alone into a
// picture of that size, as a repaint of that area would paint it.
inline juce::Image paintArea(juce::Component& component, juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    g.setOrigin(-area.getPosition());
    g.reduceClipRegion(area);
    component.paint(g);
    return image;
}

struct EditorFixture {
    std::unique_ptr<ZQ48Processor> processor = std::make_unique<ZQ48Processor>();
    std::unique_ptr<ZQ48Editor> editor = std::make_unique<ZQ48Editor>(*processor);

    // The editor is destroyed first, as hosts do.
    ~EditorFixture() { editor.reset(); }

    zq::PanelView48& canvas() { return editor->panelView; }

    // The editor's whole window painted into a picture at its current size.
    juce::Image paintEditor() { return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f); }

    // The canvas painted into a picture of its own size, unscaled.
    juce::Image paintCanvas(juce::Rectangle<int> area = {})
    {
        return paintArea(canvas(), area.isEmpty() ? canvas().getLocalBounds() : area);
    }
};

// Writes a picture for a person to look at into the build folder.
inline juce::File writePicture(const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File(ZQ48_BUILD_DIR).getChildFile("editor_pictures").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}

// The largest difference of one colour channel between two pictures within
// `area`: 0 for the same pixels, 255 at most.
inline int largestDifference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int worst = 0;
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            worst = std::max({worst, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                              std::abs(p.getBlue() - q.getBlue())});
        }
    return worst;
}

} // namespace editor_testing
