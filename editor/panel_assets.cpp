/*
 * Loads the panel's pictures and layout metadata from embedded resources into one PanelAssets per
 * process, and draws sprite frames. The constructor parses the layout JSON and reads the
 * background mapping. It then fills each sprite through Sprite::load, which pairs a picture
 * fetched by resource id with its layout entry. drawSprite later maps a sprite's anchor onto the
 * canvas at half the picture resolution. Missing resources or members leave null images and
 * default values instead of failing.
 */
#include "panel_assets.h"

#include "panel_resources.h"

#include <cmath>

namespace zq {

namespace {

// Returns the fallback when the value is not an object or lacks the member; a present member is
// converted through double.
float readFloat(const juce::var& object, const char* member, float fallback)
{
    const juce::var* v = object.getDynamicObject() != nullptr
                             ? object.getDynamicObject()->getProperties().getVarPointer(member)
                             : nullptr;
    return v != nullptr ? static_cast<float>(static_cast<double>(*v)) : fallback;
}

int readInt(const juce::var& object, const char* member, int fallback)
{
    const juce::var* v = object.getDynamicObject() != nullptr
                             ? object.getDynamicObject()->getProperties().getVarPointer(member)
                             : nullptr;
    return v != nullptr ? static_cast<int>(*v) : fallback;
}

bool hasMember(const juce::var& object, const char* member)
{
    return object.getDynamicObject() != nullptr && object.getDynamicObject()->hasProperty(member);
}

// A missing or empty resource gives empty text; members the parsed document lacks then keep their
// defaults in the constructor.
juce::String loadLayoutText()
{
    int size = 0;
    const char* data = lookupPanelResource("ui_json", size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::String::fromUTF8(data, size);
}

} // namespace

void Sprite::load(Sprite& sprite, const juce::var& entry, juce::Image picture)
{
    sprite.image = picture;
    const int pictureWidth = picture.isValid() ? picture.getWidth() : 0;
    // A present size is rounded to the nearest integer; otherwise the picture's width is used, and
    // an invalid picture gives 0.
    sprite.size = hasMember(entry, "size")
                      ? static_cast<int>(std::lround(static_cast<double>(entry["size"])))
                      : pictureWidth;
    sprite.frames = readInt(entry, "frames", 1);
    sprite.cols = readInt(entry, "cols", 1);
    // The nominal w and h default to size, and the anchor defaults to their centre.
    const float w = readFloat(entry, "w", static_cast<float>(sprite.size));
    const float h = readFloat(entry, "h", static_cast<float>(sprite.size));
    sprite.anchorX = readFloat(entry, "anchorX", w * 0.5f);
    sprite.anchorY = readFloat(entry, "anchorY", h * 0.5f);
    // A single picture may be drawn at another resolution than its nominal
    // size: its anchor follows the picture. A sheet keeps cell pixels.
    if (sprite.frames <= 1 && picture.isValid()) {
        // Example: nominal w 40 and a picture 80 pixels wide move anchorX 20 to 40. The max with 1
        // keeps a zero width from dividing by zero.
        sprite.anchorX = static_cast<float>(picture.getWidth()) / std::max(w, 1.0f) * sprite.anchorX;
        sprite.anchorY = static_cast<float>(picture.getHeight()) / std::max(h, 1.0f) * sprite.anchorY;
    }
}

void drawSprite(juce::Graphics& g, const Sprite& sprite, juce::Point<float> at, int frame, float scale)
{
    if (!sprite.image.isValid())
        return;
    // Picture pixels are half a canvas pixel at scale 1, and the translation puts the scaled
    // anchor on `at`.
    const float k = scale * 0.5f;
    g.setOpacity(1.0f);
    const auto transform = juce::AffineTransform::scale(k).translated(at.x - k * sprite.anchorX,
                                                                      at.y - k * sprite.anchorY);
    juce::Image picture = sprite.image;
    if (sprite.frames > 1) {
        // The double modulo wraps negative frames: frame -1 of 8 gives 7.
        const int i = ((frame % sprite.frames) + sprite.frames) % sprite.frames;
        const int cols = std::max(sprite.cols, 1); // a sheet without columns reads as one column
        // Cells run left to right, then down: frame 5 with 4 columns is the cell at column 1, row
        // 1.
        const juce::Rectangle<int> cell(sprite.size * (i % cols), sprite.size * (i / cols), sprite.size,
                                        sprite.size);
        picture = sprite.image.getClippedImage(cell);
    }
    if (picture.isValid() && !g.getClipBounds().isEmpty()) {
        // Clipped to the picture's own area first: the renderer turns the clip
        // into an edge table for every transformed picture, and that of a whole
        // window costs many times more than the small picture itself.
        const juce::Graphics::ScopedSaveState state(g);
        // When the clip does not meet the picture, nothing is drawn. The saved state restores the
        // clip afterwards.
        if (g.reduceClipRegion(picture.getBounds().toFloat().transformedBy(transform).getSmallestIntegerContainer()))
            g.drawImageTransformed(picture, transform, false);
    }
    g.setOpacity(1.0f);
}

PanelAssets& PanelAssets::get()
{
    // The function-local static is built on first use, with thread-safe initialisation, and lives
    // until the process exits.
    static PanelAssets instance;
    return instance;
}

juce::Image PanelAssets::loadImage(const juce::String& id)
{
    int size = 0;
    const char* data = lookupPanelResource(id.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    // Decoding goes through the framework's image cache, so loading the same resource again can
    // reuse a decoded image.
    return juce::ImageCache::getFromMemory(data, size);
}

PanelAssets::PanelAssets() : PanelAssets(loadLayoutText()) {}

PanelAssets::PanelAssets(const juce::String& layoutText)
{
    background = loadImage("bg_jpg");

    const juce::var document = juce::JSON::parse(layoutText);
    const juce::var bg = document["background"];
    x0 = readFloat(bg, "x0", x0);
    y0 = readFloat(bg, "y0", y0);
    cosT = readFloat(bg, "cosT", cosT);
    sinT = readFloat(bg, "sinT", sinT);
    pxmm = readFloat(bg, "pxmm", pxmm);
    width = readInt(bg, "width", width);
    height = readInt(bg, "height", height);

    layout = document["layout"];
    const juce::var sprites = document["sprites"];

    // Each knob sheet's key names its resource: key KQ loads knob_KQ_png. The map entry is created
    // by the lookup.
    if (auto* sheets = sprites["knobs"].getDynamicObject())
        for (const auto& member : sheets->getProperties())
            Sprite::load(knobs[member.name.toString()], member.value,
                         loadImage("knob_" + member.name.toString() + "_png"));

    // A button's picture is named by its entry's file member, not by its key.
    if (auto* pictures = sprites["buttons"].getDynamicObject())
        for (const auto& member : pictures->getProperties())
            Sprite::load(buttons[member.name.toString()], member.value,
                         loadImage(member.value["file"].toString() + "_png"));

    Sprite::load(faderV, sprites["fader_v"], loadImage("fader_v_png"));
    Sprite::load(faderH, sprites["fader_h"], loadImage("fader_h_png"));
    Sprite::load(nubV, sprites["nub_v"], loadImage("nub_v_png"));
    Sprite::load(nubH, sprites["nub_h"], loadImage("nub_h_png"));
    Sprite::load(lever, sprites["lever"], loadImage("lever_png"));

    // All five bat pictures share the one bat entry's metadata.
    const juce::var bat = sprites["bat"];
    Sprite::load(batUp, bat, loadImage("bat_up_png"));
    Sprite::load(batMid, bat, loadImage("bat_mid_png"));
    Sprite::load(batDown, bat, loadImage("bat_down_png"));
    Sprite::load(batLeft, bat, loadImage("bat_left_png"));
    Sprite::load(batRight, bat, loadImage("bat_right_png"));

    const juce::var plugEntry = sprites["plugs"];
    plugTopZ = readFloat(plugEntry, "topZ", 26.5f);
    // One plug sprite is loaded per cord colour, all placed by the plugs entry. The colours match
    // the list that new cords cycle through.
    for (const char* colour : { "red", "yellow", "blue", "green", "white", "black" })
        Sprite::load(plugs[colour], plugEntry, loadImage(juce::String("plug_") + colour + "_png"));
}

} // namespace zq
