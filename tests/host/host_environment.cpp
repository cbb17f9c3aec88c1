// One JUCE message manager for the host test program, as in a host, and a
// home folder of its own: the plug-in looks for user presets under the home
// folder when an instance is made, so every test starts with an empty user
// preset folder and can put files there before loading the plug-in.

#include <cstdlib>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {
class JuceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("zq48_host_test_home", "", false);
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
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
