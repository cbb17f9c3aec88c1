#pragma once
// Shared pieces of the manual tests: a theme of plain, far-apart colours that
// pixels can be told apart by, a picture provider of made-up pictures, and
// synthetic mouse events.

#include "page.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace manual_test {

inline zq::manual::Theme testTheme()
{
    return {juce::Colour(0xff000000), juce::Colour(0xff303030), juce::Colour(0xffffffff),
            juce::Colour(0xff808080), juce::Colour(0xffff0000), juce::Colour(0xff00ff00)};
}

// Pictures by key: "wKxH.jpg" is a blue picture W wide and H high; any other
// key has none. Counts every request by key.
struct FakePictures {
    std::shared_ptr<std::map<juce::String, int>> asked = std::make_shared<std::map<juce::String, int>>();

    zq::manual::Page::ImageProvider provider() const
    {
        return [asked = asked](const juce::String& key) {
            ++(*asked)[key];
            if (!key.startsWithChar('w') || !key.contains("x"))
                return juce::Image();
            const int w = key.substring(1).getIntValue();
            const int h = key.fromFirstOccurrenceOf("x", false, false).getIntValue();
            juce::Image img(juce::Image::RGB, w, h, false);
            img.clear(img.getBounds(), juce::Colour(0xff0000ff));
            return img;
        };
    }
};

inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<int> at)
{
    const auto p = at.toFloat();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                            false);
}

// Sets the locale variables for the life of the object (LANG to `lang`,
// LC_ALL and LC_MESSAGES empty) and puts back what was there.
class ScopedLocale {
  public:
    explicit ScopedLocale(const char* lang, const char* lcAll = "", const char* lcMessages = "")
    {
        for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(n);
            saved.push_back({n, v ? std::string(v) : std::string(), v != nullptr});
        }
        setenv("LC_ALL", lcAll, 1);
        setenv("LC_MESSAGES", lcMessages, 1);
        setenv("LANG", lang, 1);
    }
    ~ScopedLocale()
    {
        for (const auto& s : saved) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
};

// Paints `c` whole into an RGB picture of its size.
inline juce::Image paintOf(juce::Component& c)
{
    juce::Image img(juce::Image::RGB, std::max(c.getWidth(), 1), std::max(c.getHeight(), 1), true);
    juce::Graphics g(img);
    c.paintEntireComponent(g, false);
    return img;
}

} // namespace manual_test
