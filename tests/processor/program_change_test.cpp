// A program lands whole at one block: the first block that starts after the
// load is complete, however the load and the blocks interleave. A load that
// finishes while a block renders changes nothing in that block; a block that
// starts while a load is under way keeps the previous sound.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "processor_test_support.h"

using namespace testing_support;

namespace {

constexpr int block = 512;
constexpr int monoLead = 1; // a mono preset: its voice mode releases the notes where it lands

// Runs `during` from inside processBlock, after the block has read what the
// other threads set and before it renders: a load that lands mid-block.
class MidBlockHead : public juce::AudioPlayHead {
  public:
    mutable std::function<void()> during;
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (during) {
            auto once = std::move(during);
            during = nullptr;
            once();
        }
        return {};
    }
};

// Runs `during` once from inside a parameter change: a block that starts
// while a load is setting the parameters.
class MidLoadListener : public juce::AudioProcessorParameter::Listener {
  public:
    std::function<void()> during;
    void parameterValueChanged(int, float) override
    {
        if (during) {
            auto once = std::move(during);
            during = nullptr;
            once();
        }
    }
    void parameterGestureChanged(int, bool) override {}
};

std::vector<float> samplesOf(const juce::AudioBuffer<float>& b)
{
    return {b.getReadPointer(0), b.getReadPointer(0) + b.getNumSamples()};
}

float largestDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    float d = 0;
    for (size_t k = 0; k < a.size(); ++k)
        for (size_t i = 0; i < a[k].size(); ++i)
            d = std::max(d, std::abs(a[k][i] - b[k][i]));
    return d;
}

// Eight blocks with a note held from the first; `between(k)` runs before block k.
std::vector<std::vector<float>> play(ZQ48Processor& p, const std::function<void(int)>& between)
{
    std::vector<std::vector<float>> out;
    for (int k = 0; k < 8; ++k) {
        between(k);
        std::vector<Event> events;
        if (k == 0)
            events.push_back({0, juce::MidiMessage::noteOn(1, 48, static_cast<juce::uint8>(100))});
        out.push_back(samplesOf(runBlock(p, block, events)));
    }
    return out;
}

} // namespace

TEST(ProgramChange, ALoadThatFinishesDuringABlockTakesEffectAtTheNextBlock)
{
    // Reference: the program loaded between blocks 1 and 2.
    auto reference = settledProcessor();
    const auto expected = play(*reference, [&](int k) {
        if (k == 2)
            reference->loadProgram(monoLead);
    });

    // The same program loaded while block 1 renders.
    auto p = settledProcessor();
    MidBlockHead head;
    p->setPlayHead(&head);
    const auto got = play(*p, [&](int k) {
        if (k == 1)
            head.during = [&] { p->loadProgram(monoLead); };
    });
    p->setPlayHead(nullptr);

    EXPECT_GT(largestDifference(expected, std::vector<std::vector<float>>(8, std::vector<float>(block))), 0.01f)
        << "the comparison is not of silence";
    EXPECT_EQ(largestDifference(expected, got), 0.0f);
    // And the program did land: the loaded sound differs from the one kept.
    auto unchanged = settledProcessor();
    EXPECT_GT(largestDifference(expected, play(*unchanged, [](int) {})), 0.01f);
}

TEST(ProgramChange, ABlockThatStartsWhileALoadIsUnderWayKeepsThePreviousSound)
{
    // Reference: the program loaded between blocks 2 and 3.
    auto reference = settledProcessor();
    const auto expected = play(*reference, [&](int k) {
        if (k == 3)
            reference->loadProgram(monoLead);
    });

    // Block 2 renders half-way through the load; the next block takes it up whole.
    auto p = settledProcessor();
    MidLoadListener listener;
    auto* middle = p->getParameters()[numControls / 2];
    middle->addListener(&listener);
    std::vector<std::vector<float>> got;
    for (int k = 0; k < 8; ++k) {
        if (k == 2) {
            listener.during = [&] { got.push_back(samplesOf(runBlock(*p, block))); };
            p->loadProgram(monoLead);
            ASSERT_EQ(got.size(), 3u) << "the block did not run inside the load";
            continue;
        }
        std::vector<Event> events;
        if (k == 0)
            events.push_back({0, juce::MidiMessage::noteOn(1, 48, static_cast<juce::uint8>(100))});
        got.push_back(samplesOf(runBlock(*p, block, events)));
    }
    middle->removeListener(&listener);

    EXPECT_EQ(largestDifference(expected, got), 0.0f);
}

TEST(ProgramChange, ARestoredStateLandsWholeAtOneBlockToo)
{
    auto source = settledProcessor();
    source->loadProgram(monoLead);
    juce::MemoryBlock state;
    source->getStateInformation(state);

    auto reference = settledProcessor();
    const auto expected = play(*reference, [&](int k) {
        if (k == 2)
            reference->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    });
    auto p = settledProcessor();
    MidBlockHead head;
    p->setPlayHead(&head);
    const auto got = play(*p, [&](int k) {
        if (k == 1)
            head.during = [&] { p->setStateInformation(state.getData(), static_cast<int>(state.getSize())); };
    });
    p->setPlayHead(nullptr);
    EXPECT_EQ(largestDifference(expected, got), 0.0f);
}
