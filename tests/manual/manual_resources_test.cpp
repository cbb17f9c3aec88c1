// The manual resource set: its 20 entries, lookup by identifier and by file
// name, and the embedded manual made from it.

#include "embedded_manual.h"
#include "manual_resources.h"
#include "page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace zq::manual;

namespace {

struct Entry {
    const char* identifier;
    const char* file;
};

const Entry entries[] = {
    {"en_md", "en.md"},
    {"es_md", "es.md"},
    {"all_jpg", "all.jpg"},
    {"env_jpg", "env.jpg"},
    {"filters_jpg", "filters.jpg"},
    {"kbpanel_jpg", "kb-panel.jpg"},
    {"keyboard_jpg", "keyboard.jpg"},
    {"lfosh_jpg", "lfo-sh.jpg"},
    {"mixermult_jpg", "mixer-mult.jpg"},
    {"output_jpg", "output.jpg"},
    {"overview_jpg", "overview.jpg"},
    {"patchbay_jpg", "patchbay.jpg"},
    {"seqclock_jpg", "seq-clock.jpg"},
    {"seqoutputs_jpg", "seq-outputs.jpg"},
    {"seqsteps_jpg", "seq-steps.jpg"},
    {"sequencer_jpg", "sequencer.jpg"},
    {"settings_jpg", "settings.jpg"},
    {"topbar_jpg", "topbar.jpg"},
    {"vcas_jpg", "vcas.jpg"},
    {"vcos_jpg", "vcos.jpg"},
};

juce::File sourceFile(const char* name)
{
    const juce::File dir(ZQ48_MANUAL_DIR);
    return juce::String(name).endsWith(".md") ? dir.getChildFile(name) : dir.getChildFile("img").getChildFile(name);
}

std::uint32_t hashOf(const char* s)
{
    std::uint32_t h = 0;
    for (; *s != 0; ++s)
        h = 31 * h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*s)));
    return h;
}

} // namespace

TEST(ManualResources, TwentyEntriesInOrder)
{
    ASSERT_EQ(numManualResources, 20);
    std::set<std::uint32_t> hashes;
    for (int i = 0; i < 20; ++i) {
        EXPECT_STREQ(manualResourceNames[i], entries[i].identifier) << i;
        EXPECT_STREQ(manualResourceFilenames[i], entries[i].file) << i;
        hashes.insert(hashOf(entries[i].identifier));
    }
    EXPECT_EQ(hashes.size(), 20u);
}

TEST(ManualResources, EveryEntryIsItsFileUnchanged)
{
    for (const auto& e : entries) {
        int size = -1;
        const char* data = lookupManualResource(e.identifier, size);
        juce::MemoryBlock file;
        ASSERT_TRUE(sourceFile(e.file).loadFileAsData(file)) << e.file;
        ASSERT_NE(data, nullptr) << e.identifier;
        ASSERT_EQ(static_cast<std::size_t>(size), file.getSize()) << e.identifier;
        EXPECT_EQ(std::memcmp(data, file.getData(), file.getSize()), 0) << e.identifier;

        const auto [byName, nameSize] = getResourceByFilename(e.file);
        EXPECT_EQ(byName, data) << e.file;
        EXPECT_EQ(nameSize, size) << e.file;
    }
}

TEST(ManualResources, LookupByIdentifierOnly)
{
    int size = -1;
    EXPECT_NE(lookupManualResource("vcos_jpg", size), nullptr);
    EXPECT_GT(size, 0);
    const char* misses[] = {"vcos.jpg", "VCOS_JPG", "", "kb-panel_jpg", "vcos_jpgx"};
    for (const char* m : misses) {
        size = -1;
        EXPECT_EQ(lookupManualResource(m, size), nullptr) << m;
        EXPECT_EQ(size, 0) << m;
    }
    size = -1;
    EXPECT_EQ(lookupManualResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(ManualResources, LookupByFileNameIsExact)
{
    const char* misses[] = {"VCOS.JPG", "vcos_jpg", "img/vcos.jpg", "", "fr.md", "vcos.jpg "};
    for (const char* m : misses) {
        const auto [data, size] = getResourceByFilename(m);
        EXPECT_EQ(data, nullptr) << m;
        EXPECT_EQ(size, 0) << m;
    }
}

TEST(ManualResources, EveryPictureDecodesAtAUsableSize)
{
    for (const auto& e : entries) {
        if (juce::String(e.file).endsWith(".md"))
            continue;
        const auto [data, size] = getResourceByFilename(e.file);
        ASSERT_NE(data, nullptr) << e.file;
        ASSERT_GT(size, 3) << e.file;
        EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xff) << e.file; // a JPEG's start-of-image marker
        EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xd8) << e.file;
        const juce::Image img = juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
        ASSERT_TRUE(img.isValid()) << e.file;
        EXPECT_GE(img.getWidth(), 490) << e.file;
        EXPECT_LE(img.getWidth(), 1600) << e.file;
    }
}

// A reader sees each picture whole: scaled to the page's widest text column
// it stays within about 520 pixels of height, which leaves room for its
// caption in the window at its default size.
TEST(ManualResources, EveryPictureIsSeenWholeAtTheWidestColumn)
{
    const float column = Page::textWidth(100000);
    for (const auto& e : entries) {
        if (juce::String(e.file).endsWith(".md"))
            continue;
        const auto [data, size] = getResourceByFilename(e.file);
        const juce::Image img = juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
        ASSERT_TRUE(img.isValid()) << e.file;
        EXPECT_LE(static_cast<float>(img.getHeight()) * column / static_cast<float>(img.getWidth()), 525.0f) << e.file;
    }
}

TEST(EmbeddedManual, TextsOfBothLanguages)
{
    auto view = makeEmbedded({});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->docs.size(), 2u);
    EXPECT_EQ(view->docs.count("en"), 1u);
    EXPECT_EQ(view->docs.count("es"), 1u);
    EXPECT_EQ(view->docs["en"], sourceFile("en.md").loadFileAsString());
    EXPECT_EQ(view->docs["es"], sourceFile("es.md").loadFileAsString());
}

TEST(EmbeddedManual, PicturesAreDecodedOncePerCache)
{
    auto cache = std::make_shared<PictureCache>();
    const juce::Image first = loadManualImage(cache, "topbar.jpg");
    ASSERT_TRUE(first.isValid());
    ASSERT_EQ(cache->count("topbar.jpg"), 1u);
    const juce::Image again = loadManualImage(cache, "topbar.jpg");
    EXPECT_EQ(again, first); // the same picture, not a second decoding
    // The cache answers: a picture put in its place is what comes back.
    const juce::Image marker(juce::Image::RGB, 3, 3, true);
    (*cache)["topbar.jpg"] = marker;
    EXPECT_EQ(loadManualImage(cache, "topbar.jpg"), marker);

    // A key that is not in the set is searched once and cached as a null image.
    EXPECT_FALSE(loadManualImage(cache, "nothing.jpg").isValid());
    ASSERT_EQ(cache->count("nothing.jpg"), 1u);
    EXPECT_FALSE((*cache)["nothing.jpg"].isValid());
    (*cache)["nothing.jpg"] = marker;
    EXPECT_EQ(loadManualImage(cache, "nothing.jpg"), marker);
}

TEST(EmbeddedManual, EachViewHasACacheOfItsOwn)
{
    auto a = makeEmbedded({});
    auto b = makeEmbedded({});
    const juce::Image pa = a->page.images("vcos.jpg");
    ASSERT_TRUE(pa.isValid());
    EXPECT_EQ(a->page.images("vcos.jpg"), pa);
    EXPECT_TRUE(b->page.images("vcos.jpg").isValid());
    EXPECT_FALSE(a->page.images("VCOS.jpg").isValid());

    // Each view's cache holds the picture once, and lets go of it exactly when
    // its view goes: one cache shared by both would hold it once in all and
    // keep it until both had gone.
    const int both = pa.getReferenceCount();
    a.reset();
    EXPECT_EQ(pa.getReferenceCount(), both - 1) << "the first view's cache went with it";
    b->page.images("vcos.jpg");
    EXPECT_EQ(pa.getReferenceCount(), both - 1) << "the second view asks its own cache again";
    b.reset();
    EXPECT_EQ(pa.getReferenceCount(), both - 2) << "the second view's cache went with it";
}
