#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "control_lookup.h"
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

// Never from inside the call that made the change, which may be the host's
// own program change: told once the message loop runs. Only a change of the
// user's needs saving: the host knows of its own.
TEST(HostNotices, ChangesAreToldRightAfterTheCallAndOnlyTheUsersNeedSaving)
{
    Listened l;
    struct Case {
        const char* what;
        std::function<void()> call;
        bool programChanged;
        bool nonParameterState; // the project needs saving
    };
    const Case cases[] = {
        {"host program change", [&] { l.p->setCurrentProgram(5); }, true, false},
        {"the top bar's program", [&] { l.p->loadProgram(6); }, true, true},
        {"RANDOM", [&] { l.p->randomisePatch(); }, true, true},
        {"the top bar's Init", [&] { l.p->applyPatch(Patch{}); }, true, true},
        {"a cord plugged on the panel",
         [&] {
             l.p->editCables({Cable{findJackIndex(std::string_view("lfo1_out")),
                                    findJackIndex(std::string_view("vcf1_cv")), "red"}});
         },
         false, true},
    };
    for (const auto& c : cases) {
        l.host.told.clear();
        c.call();
        EXPECT_TRUE(l.host.told.empty()) << c.what;
        dispatchUntilTold(l.host);
        ASSERT_EQ(l.host.told.size(), 1u) << c.what;
        EXPECT_EQ(l.host.told[0].programChanged, c.programChanged) << c.what;
        EXPECT_EQ(l.host.told[0].nonParameterStateChanged, c.nonParameterState) << c.what;
    }
    EXPECT_FALSE(l.host.offTheMessageThread);
}

// A new instance, and one that has just been given back its state, has
// nothing to tell: nothing to save, and the host hands a state it restores
// to its controller itself, program included.
TEST(HostNotices, ANewOrRestoredInstanceTellsNothing)
{
    auto p = std::make_unique<ZQ48Processor>();
    HostRecorder host;
    p->addListener(&host); // right after construction, as a host does
    const auto loopFor = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };
    loopFor(400); // beyond the notices' timer
    EXPECT_TRUE(host.told.empty());

    auto source = std::make_unique<ZQ48Processor>();
    source->loadProgram(4);
    juce::MemoryBlock state;
    source->getStateInformation(state);
    p->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    loopFor(400);
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(p->getCurrentProgram(), 4) << "the program the state was at";
    p->removeListener(&host);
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

    l.host.told.clear();
    l.p->clearMidiLearn("vcf1_cutoff");
    dispatchUntilTold(l.host);
    ASSERT_EQ(l.host.told.size(), 1u);
    EXPECT_TRUE(l.host.told[0].nonParameterStateChanged);
}
