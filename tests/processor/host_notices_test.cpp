#include <gtest/gtest.h>

#include <vector>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// What the processor tells its host through updateHostDisplay, and on which thread.
struct HostRecorder : juce::AudioProcessorListener {
    std::vector<ChangeDetails> told;
    bool offTheMessageThread = false;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        told.push_back(details);
        offTheMessageThread = offTheMessageThread || !juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
};

// Runs the message loop until the host was told something, for at most a second.
void dispatchUntilTold(const HostRecorder& host)
{
    for (int i = 0; i < 100 && host.told.empty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// A processor after construction, with what that noted told already.
struct Listened {
    std::unique_ptr<ZQ48Processor> p = preparedProcessor();
    HostRecorder host;
    Listened()
    {
        p->addListener(&host);
        p->hostNotices.deliver(); // whatever construction noted
        host.told.clear();
    }
    ~Listened() { p->removeListener(&host); }
};
} // namespace

TEST(HostNotices, AProgramLoadAndRandomTellTheHostAtOnce)
{
    Listened l;
    l.p->loadProgram(5);
    ASSERT_EQ(l.host.told.size(), 1u);
    EXPECT_TRUE(l.host.told[0].programChanged);
    EXPECT_TRUE(l.host.told[0].nonParameterStateChanged);

    l.p->randomisePatch();
    ASSERT_EQ(l.host.told.size(), 2u);
    EXPECT_TRUE(l.host.told[1].nonParameterStateChanged);

    l.p->applyPatch(Patch{}); // the top bar's Init
    ASSERT_EQ(l.host.told.size(), 3u);
    EXPECT_TRUE(l.host.told[2].nonParameterStateChanged);
    EXPECT_FALSE(l.host.offTheMessageThread);
}

TEST(HostNotices, AStateRestoreShowsTheProgramWithoutAskingForASave)
{
    Listened l;
    juce::MemoryBlock state;
    l.p->loadProgram(7);
    l.p->getStateInformation(state);
    l.host.told.clear();
    l.p->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_EQ(l.host.told.size(), 1u);
    EXPECT_TRUE(l.host.told[0].programChanged);
    EXPECT_FALSE(l.host.told[0].nonParameterStateChanged);
}

TEST(HostNotices, ALearnedControllerIsToldOnTheMessageThread)
{
    Listened l;
    l.p->learnTarget.store(l.p->paramIds.indexOf("vcf1_cutoff"));
    l.p->learnArmed.store(true);
    runBlock(*l.p, 64, {{0, juce::MidiMessage::controllerEvent(1, 74, 10)}});
    runBlock(*l.p, 64); // binds it
    ASSERT_EQ(l.p->ccMap[74].load(), l.p->paramIds.indexOf("vcf1_cutoff"));
    EXPECT_TRUE(l.host.told.empty()) << "never from the block itself";
    dispatchUntilTold(l.host);
    ASSERT_EQ(l.host.told.size(), 1u);
    EXPECT_TRUE(l.host.told[0].nonParameterStateChanged);
    EXPECT_FALSE(l.host.offTheMessageThread);

    l.p->clearMidiLearn("vcf1_cutoff");
    ASSERT_EQ(l.host.told.size(), 2u);
    EXPECT_TRUE(l.host.told[1].nonParameterStateChanged);
}
