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

using Change = std::function<void(ZQ48Processor&)>;

// The blocks of play() with `change` made between blocks k - 1 and k.
std::vector<std::vector<float>> changedBefore(int k, const Change& change)
{
    auto p = settledProcessor();
    return play(*p, [&](int b) {
        if (b == k)
            change(*p);
    });
}

// The blocks of play() with `change` made inside block k, after the block
// read what the other threads set.
std::vector<std::vector<float>> changedDuring(int k, const Change& change)
{
    auto p = settledProcessor();
    MidBlockHead head;
    p->setPlayHead(&head);
    auto out = play(*p, [&](int b) {
        if (b == k)
            head.during = [&] { change(*p); };
    });
    p->setPlayHead(nullptr);
    return out;
}

} // namespace

TEST(ProgramChange, ALoadOrRestoreThatFinishesDuringABlockTakesEffectAtTheNextBlock)
{
    auto source = settledProcessor();
    source->loadProgram(monoLead);
    juce::MemoryBlock state;
    source->getStateInformation(state);
    const Change loadProgram = [](ZQ48Processor& p) { p.loadProgram(monoLead); };
    const Change restoreState = [&](ZQ48Processor& p) {
        p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    };

    for (const auto* change : {&loadProgram, &restoreState}) {
        const auto expected = changedBefore(2, *change);
        EXPECT_EQ(largestDifference(expected, changedDuring(1, *change)), 0.0f);
        // The comparison is not of silence, and the program did land.
        EXPECT_GT(largestDifference(expected, std::vector<std::vector<float>>(8, std::vector<float>(block))), 0.01f);
        EXPECT_GT(largestDifference(expected, changedBefore(-1, *change)), 0.01f);
    }
}

TEST(ProgramChange, ABlockThatStartsWhileALoadIsUnderWayKeepsThePreviousSound)
{
    const auto expected = changedBefore(3, [](ZQ48Processor& p) { p.loadProgram(monoLead); });

    // A block renders half-way through a load made before block 2; the next
    // block takes the program up whole.
    auto p = settledProcessor();
    // A parameter half-way through that the program changes: one it leaves
    // as it is, the load does not touch.
    auto loaded = settledProcessor();
    loaded->loadProgram(monoLead);
    int halfWay = numControls / 2;
    while (halfWay < numControls &&
           loaded->getParameters()[halfWay]->getValue() == p->getParameters()[halfWay]->getValue())
        ++halfWay;
    ASSERT_LT(halfWay, numControls);
    MidLoadListener listener;
    auto* middle = p->getParameters()[halfWay];
    middle->addListener(&listener);
    std::vector<float> midLoad;
    auto got = play(*p, [&](int k) {
        if (k == 2) {
            listener.during = [&] { midLoad = samplesOf(runBlock(*p, block)); };
            p->loadProgram(monoLead);
        }
    });
    middle->removeListener(&listener);
    ASSERT_EQ(midLoad.size(), static_cast<size_t>(block)) << "no block ran inside the load";
    got.insert(got.begin() + 2, midLoad);
    got.pop_back();

    EXPECT_EQ(largestDifference(expected, got), 0.0f);
}
