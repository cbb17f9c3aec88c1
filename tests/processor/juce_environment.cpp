// One JUCE message manager for the whole test program: the parameter state
// and the editor's notifications expect one, as in a host. The program also
// gets a home folder of its own, so that every processor it builds finds an
// empty user preset folder whatever the user running the tests has saved.

#include <cstdlib>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {
class JuceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("zq48_processor_tests_home", "", false);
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
