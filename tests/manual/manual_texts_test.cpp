// The manual as shipped: both texts parse into the same structure, and every
// picture of the set is shown exactly once in each language.

#include "embedded_manual.h"
#include "manual_resources.h"
#include "markdown.h"

#include <gtest/gtest.h>

using namespace zq::manual;

namespace {

// Looks up the embedded resource named after the language code plus ".md" and decodes exactly
// `size` bytes as UTF-8. A missing resource gives an empty vector, so the callers' emptiness
// checks fail instead of parsing nothing.
std::vector<Block> parsed(const char* code)
{
    const auto [data, size] = getResourceByFilename(juce::String(code) + ".md");
    if (data == nullptr)
        return {};
    return parseMarkdown(juce::String::fromUTF8(data, size));
}

// Keeps the embedded resources whose names end in ".jpg", in table order. These bare names are
// compared directly with the image keys of parsed blocks.
std::vector<juce::String> pictureFiles()
{
    std::vector<juce::String> files;
    for (int i = 0; i < numManualResources; ++i)
        if (juce::String(manualResourceFilenames[i]).endsWith(".jpg"))
            files.push_back(manualResourceFilenames[i]);
    return files;
}

// The outline of a text: its headings by level and its pictures by key, in order.
std::vector<juce::String> outline(const std::vector<Block>& blocks)
{
    // Keeps only headings, by level, and picture keys. Paragraph wording is dropped, so the two
    // translations may differ in words but not in shape.
    std::vector<juce::String> out;
    for (const auto& b : blocks) {
        if (b.kind == H1 || b.kind == H2 || b.kind == H3)
            out.push_back(juce::String("H") + juce::String(static_cast<int>(b.kind) + 1));
        else if (b.kind == image)
            out.push_back("picture " + b.image);
    }
    return out;
}

} // namespace

TEST(ManualTexts, EveryPictureShownOnceInEachLanguage)
{
    const auto files = pictureFiles();
    // Pins the picture set. Adding or removing a picture means changing this count as well as both
    // texts.
    ASSERT_EQ(files.size(), 18u);
    for (const char* code : {"en", "es"}) {
        const auto blocks = parsed(code);
        ASSERT_FALSE(blocks.empty()) << code;
        std::map<juce::String, int> shown;
        for (const auto& b : blocks)
            if (b.kind == image) {
                ++shown[b.image];
                EXPECT_TRUE(b.alt.isNotEmpty()) << code << " " << b.image << " has no caption";
            }
        // `operator[]` yields 0 for a file never shown, so a missing picture fails here as well as
        // one shown twice.
        for (const auto& f : files)
            EXPECT_EQ(shown[f], 1) << code << " " << f;
        // The reverse check: any key shown that is not a ".jpg" resource fails.
        for (const auto& [key, n] : shown)
            EXPECT_NE(std::find(files.begin(), files.end(), key), files.end()) << code << " shows " << key;
    }
}

TEST(ManualTexts, BothLanguagesHaveTheSameStructure)
{
    const auto en = outline(parsed("en")), es = outline(parsed("es"));
    ASSERT_FALSE(en.empty());
    EXPECT_EQ(en, es);
    ASSERT_EQ(parsed("en").front().kind, H1);
}

TEST(ManualTexts, EveryPictureOfTheOpenManualIsThere)
{
    auto view = makeEmbedded({});
    for (const char* code : {"en", "es"}) {
        // Switching language reparses the page, so `page.blocks` then holds that language's blocks
        // and the provider is asked for each of its keys.
        view->setLanguage(code);
        for (const auto& b : view->page.blocks) {
            if (b.kind == image) {
                EXPECT_TRUE(view->page.images(b.image).isValid()) << code << " " << b.image;
            }
        }
    }
}
