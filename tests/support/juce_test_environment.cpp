// One JUCE message manager for the whole test program, as in a host: the
// parameter state and the editor's notifications expect one. The program also
// gets a home folder of its own, named after it, so that every processor or
// plug-in instance it makes finds an empty user preset folder whatever the
// user running the tests has saved, and tests can put files there first.

#include <cstdlib>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {
class JuceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
#if JUCE_WINDOWS
        // Windows keeps the application data folder where the shell says,
        // whatever the environment, and the preset tests empty the user preset
        // folder in it: the Windows test programs run under wine only, in the
        // build's own wine prefix (tests/CMakeLists.txt), never on a user's machine.
        ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "the Windows tests run under wine with a prefix of their own";
#else
        const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileName();
        // CTest runs many processes of one program at once: each gets a home
        // of its own, never one another process picked at the same moment.
        home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile(program + "_home_" + juce::Uuid().toString());
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
#endif
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        juce.reset();
        home.deleteRecursively();
    }

  private:
    juce::File home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
