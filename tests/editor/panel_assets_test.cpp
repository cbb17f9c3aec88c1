/*
 * These tests cover how a sprite is read from a JSON entry plus its picture, and which cell of a
 * sheet a frame number selects, wrapping included. They also check where drawSprite puts the
 * picture around its anchor, which defaults the panel assets keep for a missing or partial layout,
 * the shared loaded assets, and the resource table's lookup. The helpers build sheets whose red
 * channel equals each cell's frame number. drawnFrame draws a sprite and reads that red value back
 * to learn which cell was used, and coverage finds the opaque bounds of a draw.
 */
#include "panel_assets.h"
#include "panel_resources.h"

#include <gtest/gtest.h>

namespace {

juce::var parse(const char* json) { return juce::JSON::parse(juce::String(json)); }

// A sheet whose cell i is filled with a colour that names i.
juce::Image numberedSheet(int cell, int cols, int frames)
{
    // Rows round up, so 128 frames in 16 columns need 8 rows and 5 frames in 2 columns need 3. Red
    // is the frame index (green is 255 minus it), so any frame up to 255 can be read back, and the
    // rest of the sheet stays transparent.
    const int rows = (frames + cols - 1) / cols;
    juce::Image sheet(juce::Image::ARGB, cell * cols, cell * rows, true);
    juce::Graphics g(sheet);
    for (int i = 0; i < frames; ++i) {
        g.setColour(juce::Colour(static_cast<juce::uint8>(i), static_cast<juce::uint8>(255 - i), 7));
        g.fillRect(cell * (i % cols), cell * (i / cols), cell, cell);
    }
    return sheet;
}

// The frame number drawSprite showed, read back from the colour it drew.
int drawnFrame(const zq::Sprite& sprite, int frame)
{
    juce::Image target(juce::Image::ARGB, 64, 64, true);
    {
        juce::Graphics g(target);
        // Scale 2 draws one picture pixel per canvas pixel; the anchor is the cell's corner.
        zq::drawSprite(g, sprite, { 8.0f, 8.0f }, frame, 2.0f);
    }
    // The pixel two canvas pixels inside the cell's corner is sampled. A fully transparent pixel
    // means nothing was drawn and gives -1.
    const auto c = target.getPixelAt(10, 10);
    return c.getAlpha() == 0 ? -1 : c.getRed();
}

zq::Sprite loaded(const char* entry, juce::Image picture)
{
    zq::Sprite s;
    zq::Sprite::load(s, parse(entry), picture);
    return s;
}

// Bounds of the pixels a draw covered.
juce::Rectangle<int> coverage(const juce::Image& img)
{
    // Only pixels more than half opaque count, so faint anti-aliased edges do not widen the
    // bounds. x1 stays -1 when none qualify, which gives an empty rectangle.
    int x0 = img.getWidth(), y0 = img.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt(x, y).getAlpha() > 127) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

} // namespace

TEST(Sprite, FramesWrapIntoTheSheet)
{
    const auto sheet = loaded(R"({"size": 8, "frames": 128, "cols": 16, "anchorX": 0, "anchorY": 0})",
                              numberedSheet(8, 16, 128));
    struct Case { int frame, shown; };
    // Frames wrap modulo 128, with negative frames counted back from the end. 300 gives 300 - 256
    // = 44, -1 gives 127, -129 gives -129 + 256 = 127, and -256 gives 0.
    const Case cases[] = { { 0, 0 }, { 5, 5 }, { 127, 127 }, { -1, 127 }, { 128, 0 }, { 300, 44 }, { -129, 127 }, { -256, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(drawnFrame(sheet, c.frame), c.shown) << "frame " << c.frame;
}

TEST(Sprite, FrameCellsRunRowByRow)
{
    // Frame 17 of a 16-column sheet of 82-pixel cells is the cell at (82, 82).
    const juce::Image picture = numberedSheet(82, 16, 128);
    const auto sheet = loaded(R"({"size": 82, "frames": 128, "cols": 16, "anchorX": 0, "anchorY": 0})", picture);
    EXPECT_EQ(picture.getPixelAt(82 + 40, 82 + 40).getRed(), 17);
    EXPECT_EQ(drawnFrame(sheet, 17), 17);
    // Frame 16 is column 16 % 16 = 0 of row 16 / 16 = 1, at (0, 82).
    EXPECT_EQ(drawnFrame(sheet, 16), 16); // first cell of the second row
}

TEST(Sprite, SheetWithoutColumnsDrawsAsOneColumn)
{
    const auto sheet = loaded(R"({"size": 8, "frames": 4, "cols": 0, "anchorX": 0, "anchorY": 0})", numberedSheet(8, 1, 4));
    // A column count of 0 is stored as given, yet drawing still finds frame 2 in a one-column
    // sheet, at (0, 16).
    EXPECT_EQ(sheet.cols, 0);
    EXPECT_EQ(drawnFrame(sheet, 2), 2);
}

TEST(Sprite, LoadReadsSizeAndAnchorDefaults)
{
    const juce::Image pic64(juce::Image::ARGB, 64, 64, true);
    // An entry with no fields takes its size from the picture's width (64), one frame in one
    // column, and the anchor at the centre (32, 32).
    const auto plain = loaded("{}", pic64);
    EXPECT_EQ(plain.size, 64);
    EXPECT_EQ(plain.frames, 1);
    EXPECT_EQ(plain.cols, 1);
    EXPECT_FLOAT_EQ(plain.anchorX, 32.0f);
    EXPECT_FLOAT_EQ(plain.anchorY, 32.0f);

    EXPECT_EQ(loaded(R"({"size": 81.5})", pic64).size, 82);
    EXPECT_EQ(loaded(R"({"size": 81.4})", pic64).size, 81);
    EXPECT_EQ(loaded(R"({"size": 82.5})", pic64).size, 83); // halves away from zero
}

TEST(Sprite, SinglePictureAnchorFollowsThePictureSize)
{
    const juce::Image pic188(juce::Image::ARGB, 188, 188, true);
    // With a single frame, the anchor is scaled by the picture's width over the declared width:
    // 188 / 94 = 2 turns (47, 60) into (94, 120). A two-frame sheet in two columns keeps the
    // anchor as written.
    const auto doubled = loaded(R"({"w": 94, "h": 94, "anchorX": 47, "anchorY": 60})", pic188);
    EXPECT_FLOAT_EQ(doubled.anchorX, 94.0f);
    EXPECT_FLOAT_EQ(doubled.anchorY, 120.0f);
    const auto sheet = loaded(R"({"w": 94, "h": 94, "anchorX": 47, "anchorY": 60, "frames": 2, "cols": 2})", pic188);
    EXPECT_FLOAT_EQ(sheet.anchorX, 47.0f);
    EXPECT_FLOAT_EQ(sheet.anchorY, 60.0f);
}

TEST(Sprite, MissingPictureDrawsNothing)
{
    const auto missing = loaded(R"({"anchorX": 10, "w": 20})", juce::Image());
    EXPECT_FALSE(missing.image.isValid());
    EXPECT_EQ(missing.size, 0);
    EXPECT_FLOAT_EQ(missing.anchorX, 10.0f); // kept unscaled
    EXPECT_FLOAT_EQ(missing.anchorY, 0.0f);  // h defaults to size 0

    juce::Image target(juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g(target);
        zq::drawSprite(g, missing, { 16, 16 }, 0, 1.0f);
        g.fillAll(juce::Colours::transparentBlack); // the context is still usable
    }
    EXPECT_TRUE(coverage(target).isEmpty());

    // A sheet of size 0 has empty cells and draws nothing either.
    const auto empty = loaded(R"({"size": 0, "frames": 4, "cols": 2})", numberedSheet(8, 2, 4));
    // A second context is opened on the same target, after the first has been destroyed, for the
    // sheet of size 0.
    juce::Graphics g(target);
    zq::drawSprite(g, empty, { 16, 16 }, 1, 1.0f);
    EXPECT_TRUE(coverage(target).isEmpty());
}

TEST(Sprite, DrawPlacesTheAnchorOnThePoint)
{
    juce::Image pic(juce::Image::ARGB, 96, 96, true);
    pic.clear(pic.getBounds(), juce::Colours::white);
    auto sprite = loaded(R"({"anchorX": 48, "anchorY": 83.65})", pic);

    juce::Image target(juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g(target);
        zq::drawSprite(g, sprite, { 100, 200 }, 0, 1.0f);
    }
    // Covers canvas x 76 to 124 and y about 158.2 to 206.2.
    const auto covered = coverage(target);
    EXPECT_EQ(covered.getX(), 76);
    EXPECT_EQ(covered.getRight(), 124);
    EXPECT_NEAR(covered.getY(), 158.2, 1.0);
    EXPECT_NEAR(covered.getBottom(), 206.2, 1.0);

    // Scale 1.1 draws it 10 % larger around the same anchor point.
    juce::Image bigger(juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g(bigger);
        zq::drawSprite(g, sprite, { 100, 200 }, 0, 1.1f);
    }
    const auto large = coverage(bigger);
    EXPECT_NEAR(large.getWidth(), 52.8, 1.0);
    EXPECT_NEAR(large.getX(), 100 - 48 * 0.55, 1.0);
    EXPECT_NEAR(large.getY(), 200 - 83.65 * 0.55, 1.0);
}

TEST(PanelAssets, VoidLayoutKeepsDefaultsAndTheFixedSprites)
{
    // Text that does not parse leaves the layout void and keeps every default size. The six plugs,
    // the fader and the bat pictures are still loaded, since they do not come from the layout.
    const zq::PanelAssets assets(juce::String("not json"));
    EXPECT_EQ(assets.width, 3600);
    EXPECT_EQ(assets.height, 4318);
    EXPECT_FLOAT_EQ(assets.cosT, 0.99f);
    EXPECT_FLOAT_EQ(assets.sinT, 0.139f);
    EXPECT_FLOAT_EQ(assets.pxmm, 4.0f);
    EXPECT_FLOAT_EQ(assets.plugTopZ, 26.5f);
    EXPECT_TRUE(assets.layout.isVoid());
    EXPECT_TRUE(assets.knobs.empty());
    EXPECT_TRUE(assets.buttons.empty());
    EXPECT_EQ(assets.plugs.size(), 6u);
    EXPECT_TRUE(assets.plugs.at("yellow").image.isValid());
    EXPECT_TRUE(assets.faderV.image.isValid());
    EXPECT_TRUE(assets.batLeft.image.isValid());
    // An empty entry: size is the picture's width and the anchor its centre.
    EXPECT_EQ(assets.faderV.size, assets.faderV.image.getWidth());
    EXPECT_FLOAT_EQ(assets.faderV.anchorX, assets.faderV.image.getWidth() * 0.5f);
}

TEST(PanelAssets, UnknownSheetIsKeptWithoutPicture)
{
    const zq::PanelAssets assets(juce::String(R"({
        "background": {"width": 100, "cosT": 0.5},
        "sprites": {"knobs": {"ZZ": {"size": 10, "frames": 4, "cols": 2}, "KQ": {"size": 82, "frames": 128, "cols": 16}},
                    "buttons": {"round_red_85": {"file": "btn_round_red_85"}, "odd": {}}},
        "layout": {"knobs": []}})"));
    // The partial background entry replaces only width and cosT, so height and sinT keep their
    // defaults. Sheets and buttons are listed whether or not a picture is found: "ZZ" and "odd"
    // stay without one, while "KQ" and "round_red_85" get theirs.
    EXPECT_EQ(assets.width, 100);
    EXPECT_EQ(assets.height, 4318);
    EXPECT_FLOAT_EQ(assets.cosT, 0.5f);
    EXPECT_FLOAT_EQ(assets.sinT, 0.139f);
    ASSERT_EQ(assets.knobs.count("ZZ"), 1u);
    EXPECT_FALSE(assets.knobs.at("ZZ").image.isValid());
    EXPECT_TRUE(assets.knobs.at("KQ").image.isValid());
    EXPECT_TRUE(assets.buttons.at("round_red_85").image.isValid());
    ASSERT_EQ(assets.buttons.count("odd"), 1u);
    EXPECT_FALSE(assets.buttons.at("odd").image.isValid());
    EXPECT_TRUE(assets.layout["knobs"].isArray());
}

TEST(PanelAssets, SuppliedAssetsAreLoadedOnce)
{
    auto& assets = zq::PanelAssets::get();
    // get returns the same object on each call, so the assets are loaded once and shared.
    EXPECT_EQ(&assets, &zq::PanelAssets::get());
    ASSERT_TRUE(assets.background.isValid());
    EXPECT_EQ(assets.background.getWidth(), 3600);
    EXPECT_EQ(assets.background.getHeight(), 4318);
    EXPECT_EQ(assets.width, 3600);
    EXPECT_EQ(assets.height, 4318);
    EXPECT_FLOAT_EQ(assets.cosT, static_cast<float>(std::cos(8.0 * M_PI / 180.0)));
    EXPECT_FLOAT_EQ(assets.sinT, static_cast<float>(std::sin(8.0 * M_PI / 180.0)));

    struct Sheet { const char* key; int size; };
    const Sheet sheets[] = { { "KF", 70 }, { "KL", 116 }, { "KM", 92 }, { "KP", 132 }, { "KQ", 82 }, { "KS", 82 } };
    for (const auto& s : sheets) {
        ASSERT_EQ(assets.knobs.count(s.key), 1u) << s.key;
        const auto& sprite = assets.knobs.at(s.key);
        EXPECT_EQ(sprite.size, s.size) << s.key;
        EXPECT_EQ(sprite.frames, 128) << s.key;
        EXPECT_EQ(sprite.cols, 16) << s.key;
        // 128 frames in 16 columns make 8 rows, so each knob sheet is 16 cells wide and 8 cells
        // high. Its anchor sits centred across the cell but below the cell's middle.
        EXPECT_EQ(sprite.image.getWidth(), s.size * 16) << s.key;
        EXPECT_EQ(sprite.image.getHeight(), s.size * 8) << s.key;
        EXPECT_FLOAT_EQ(sprite.anchorX, s.size * 0.5f) << s.key;
        EXPECT_GT(sprite.anchorY, s.size * 0.5f) << s.key;
    }
    EXPECT_FLOAT_EQ(assets.knobs.at("KQ").anchorY, 52.883216824898845f);

    struct Picture { const zq::Sprite* sprite; int size; };
    const Picture pictures[] = { { &assets.faderV, 56 }, { &assets.faderH, 56 }, { &assets.nubV, 32 }, { &assets.nubH, 32 },
                                 { &assets.lever, 40 }, { &assets.batUp, 64 }, { &assets.batMid, 64 },
                                 { &assets.batDown, 64 }, { &assets.batLeft, 64 }, { &assets.batRight, 64 } };
    for (const auto& p : pictures) {
        EXPECT_EQ(p.sprite->image.getWidth(), p.size);
        EXPECT_EQ(p.sprite->image.getHeight(), p.size);
    }
    const std::pair<const char*, int> buttons[] = { { "square_white_165", 94 }, { "round_red_85", 62 },
                                                    { "round_white_100", 68 }, { "square_orange_165", 94 } };
    for (const auto& [key, size] : buttons) {
        ASSERT_EQ(assets.buttons.count(key), 1u) << key;
        EXPECT_EQ(assets.buttons.at(key).image.getWidth(), size) << key;
    }
    for (const char* colour : { "red", "yellow", "blue", "green", "white", "black" }) {
        ASSERT_EQ(assets.plugs.count(colour), 1u) << colour;
        EXPECT_EQ(assets.plugs.at(colour).image.getWidth(), 96) << colour;
    }
    EXPECT_FLOAT_EQ(assets.plugTopZ, 26.5f);
    EXPECT_TRUE(assets.layout["knobs"].isArray());
}

TEST(PanelResources, LookupByIdentifier)
{
    // Starting size at -1 shows that a lookup also writes 0 on a miss. Names must match exactly,
    // so "ui.json", an upper-case name, an empty name, a name not in the table and a null pointer
    // all miss.
    int size = -1;
    const char* data = lookupPanelResource("ui_json", size);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(size, 0);
    const int uiSize = size;
    EXPECT_TRUE(juce::JSON::parse(juce::String::fromUTF8(data, size))["layout"].isObject());

    for (const char* id : { "ui.json", "UI_JSON", "", "bg", "knob_KQ" }) {
        size = -1;
        EXPECT_EQ(lookupPanelResource(id, size), nullptr) << id;
        EXPECT_EQ(size, 0) << id;
    }
    size = -1;
    EXPECT_EQ(lookupPanelResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);

    // Entries are selected by the hash alone: "ui_jspO" hashes like "ui_json"
    // (31 x 'p' + 'O' equals 31 x 'o' + 'n').
    int other = 0;
    // Both strings end in the same hash contribution: 31 × 112 + 79 = 3551 and 31 × 111 + 110 =
    // 3551. The lookup therefore returns the same data and size for both.
    EXPECT_EQ(lookupPanelResource("ui_jspO", other), data);
    EXPECT_EQ(other, uiSize);
}

TEST(PanelResources, EveryEntryHoldsItsFile)
{
    const juce::File folder(ZQ48_PANEL_RESOURCE_DIR);
    int pictures = 0;
    // File names must rise strictly from entry to entry, and every name must be found. Entries
    // whose file is not in the panel folder skip the size and name checks. A name is its file name
    // with '.' turned into '_' and '-' removed, so "a-b.png" becomes "ab_png". Only .png and .jpg
    // files are counted as pictures.
    for (int i = 0; i < numPanelResources; ++i) {
        const juce::String name = panelResourceNames[i], file = panelResourceFilenames[i];
        if (i > 0) {
            EXPECT_LT(juce::String(panelResourceFilenames[i - 1]).compare(file), 0) << "entries ordered by file name";
        }
        int size = 0;
        const char* data = lookupPanelResource(name.toRawUTF8(), size);
        ASSERT_NE(data, nullptr) << name;
        const juce::File source = folder.getChildFile(file);
        if (!source.existsAsFile())
            continue; // entries from other folders (factory presets)
        EXPECT_EQ(static_cast<juce::int64>(size), source.getSize()) << file;
        EXPECT_EQ(name, file.replaceCharacter('.', '_').removeCharacters("-")) << file;
        pictures += file.endsWith(".png") || file.endsWith(".jpg") ? 1 : 0;
    }
    EXPECT_EQ(pictures, 27); // the background and 26 sprites
}
