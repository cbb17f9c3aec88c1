// One JUCE message manager for the whole test program: the parameter state
// and the editor's notifications expect one, as in a host.

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {
class JuceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

  private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
