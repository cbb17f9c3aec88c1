#pragma once
// The manual as the program carries it: a view made from the texts and
// pictures of the manual resource set.

#include "manual_view.h"

#include <map>
#include <memory>

namespace zq::manual {

// One view's decoded pictures by the key the page asked for; a key without a
// picture maps to a null image, so it is looked up only once.
using PictureCache = std::map<juce::String, juce::Image>;

// A new view with every text of the set by language code ("en", "es") and a
// picture provider with a cache of its own.
std::unique_ptr<ManualView> makeEmbedded(Theme theme);

// The picture of the set whose file name is `key`, decoded once per cache;
// a null image when the set has none or it does not decode.
juce::Image loadManualImage(const std::shared_ptr<PictureCache>& cache, const juce::String& key);

} // namespace zq::manual
