/*
 * Makes a manual view from the embedded en and es texts, with a picture provider whose lambda
 * alone holds the cache, so each key is decoded once.
 */
#include "embedded_manual.h"

#include "manual_resources.h"

namespace zq::manual {

std::unique_ptr<ManualView> makeEmbedded(Theme theme)
{
    std::map<juce::String, juce::String> texts;
    for (const char* code : {"en", "es"}) {
        const auto [data, size] = getResourceByFilename(juce::String(code) + ".md");
        // A language with no resource is left out of the map; one that is present but empty maps
        // to empty text.
        if (data != nullptr)
            texts[code] = size > 0 ? juce::String::fromUTF8(data, size) : juce::String();
    }
    auto cache = std::make_shared<PictureCache>();
    Page::ImageProvider provider = [cache](const juce::String& key) { return loadManualImage(cache, key); };
    return std::make_unique<ManualView>(texts, std::move(provider), theme);
}

juce::Image loadManualImage(const std::shared_ptr<PictureCache>& cache, const juce::String& key)
{
    if (const auto found = cache->find(key); found != cache->end())
        return found->second;
    juce::Image img;
    if (const auto [data, size] = getResourceByFilename(key); data != nullptr)
        img = juce::ImageCache::getFromMemory(data, size);
    (*cache)[key] = img;
    return img;
}

} // namespace zq::manual
