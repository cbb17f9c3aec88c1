// A project reopened by a host that does what Ardour 7.3 does with a VST3
// instrument (libs/ardour/vst3_plugin.cc): it first chooses the program last
// picked in its own preset list, then hands every saved parameter value to
// the next block, then gives back the saved state (the component's, then the
// controller's), and plays on. An edit the plug-in makes goes to the host's
// next block, through a queue of bounded size; an output parameter change of a block becomes the host's value
// and is given to the controller from the host's own thread; a restart for
// new values makes the host read every value from the controller and hand
// the changed ones to the next block. However the program's values travel,
// the instrument must end as it was saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "vst3_host_double.h"

using namespace host_double;

namespace {

juce::String text(const Vst::String128 s)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(s)));
}

// The values a host keeps of the plug-in's automatable parameters, and how
// it moves them.
class ArdourLikeHost {
  public:
    explicit ArdourLikeHost(Host& h) : host(h)
    {
        for (int32 i = 0; i < host.controller->getParameterCount(); ++i) {
            Vst::ParameterInfo info{};
            host.controller->getParameterInfo(i, info);
            if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                program = info.id;
            else if ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0) {
                values[info.id] = host.controller->getParamNormalized(info.id);
                titles[text(info.title)] = info.id;
            }
        }
        host.handler.onEdit = [this](Vst::ParamID id, Vst::ParamValue v) {
            const std::lock_guard<std::mutex> hold(lock);
            if (values.count(id) == 0)
                return;
            values[id] = v;
            queueEdit(id, v);
            controllerOwed.insert(id);
        };
        host.handler.onRestart = [this](int32 flags) {
            if ((flags & Vst::kParamValuesChanged) == 0)
                return;
            const std::lock_guard<std::mutex> hold(lock);
            for (auto& [id, value] : values)
                if (const auto v = host.controller->getParamNormalized(id); v != value) {
                    value = v;
                    nextBlock.emplace_back(id, v);
                }
        };
    }

    ~ArdourLikeHost()
    {
        host.handler.onEdit = nullptr;
        host.handler.onRestart = nullptr;
    }

    Vst::ParamID parameter(const char* title) const { return titles.at(title); }

    // A program from the host's own list, chosen on the host's thread.
    void chooseProgram(const char* name)
    {
        int32 steps = 0;
        host.programParameter(steps);
        for (int i = 0; i <= steps; ++i) {
            Vst::String128 shown{};
            host.controller->getParamStringByValue(program, static_cast<double>(i) / steps, shown);
            if (text(shown) == name) {
                host.hostCall([&] { host.controller->setParamNormalized(program, static_cast<double>(i) / steps); });
                return;
            }
        }
        ADD_FAILURE() << "no program " << name;
    }

    // A control of the host's own moved: handed over with the edits.
    void move(Vst::ParamID id, double value)
    {
        const std::lock_guard<std::mutex> hold(lock);
        values[id] = value;
        queueEdit(id, value);
        controllerOwed.insert(id);
    }

    // A saved value read back with the project: handed to the next block at once.
    void reload(Vst::ParamID id, double value)
    {
        const std::lock_guard<std::mutex> hold(lock);
        values[id] = value;
        nextBlock.emplace_back(id, value);
        controllerOwed.insert(id);
    }

    // Whether the host gives the controller the values it holds after every
    // block (a window of its own that reads them, such as the plug-in's), or
    // only when giveControllerNow is called (its generic controls window,
    // which reads them when the host's own program change returns).
    bool giveControllerAfterEachBlock = true;
    void giveControllerNow()
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (const auto id : controllerOwed)
            host.controller->setParamNormalized(id, values[id]);
        controllerOwed.clear();
    }
    // Blocks as the host plays, with `between` run after each (time passing).
    void play(int blocks, const std::function<void()>& between)
    {
        for (int b = 0; b < blocks; ++b) {
            // The edits and the host's own moves wait in a queue of their
            // own, which the block takes after the changes handed to it directly.
            ParameterValues inputs;
            {
                const std::lock_guard<std::mutex> hold(lock);
                inputs.swap(nextBlock);
                inputs.insert(inputs.end(), edits.begin(), edits.end());
                edits.clear();
            }
            // On a thread of the host's own for audio, as hosts process.
            ParameterValues outputs;
            std::thread([&] { outputs = host.process(inputs); }).join();
            ParameterValues owed;
            {
                const std::lock_guard<std::mutex> hold(lock);
                for (const auto& [id, v] : outputs)
                    if (values.count(id) != 0 && values[id] != v) {
                        values[id] = v;
                        controllerOwed.insert(id);
                    }
                if (giveControllerAfterEachBlock) {
                    for (const auto id : controllerOwed)
                        owed.emplace_back(id, values[id]);
                    controllerOwed.clear();
                }
                // The host's own thread gives the controller what it holds.
                for (const auto& [id, v] : owed)
                    host.controller->setParamNormalized(id, v);
            }
            between();
        }
    }

    std::map<Vst::ParamID, double> held()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return values;
    }

  private:
    // The queue has room for 127 more edits than there are parameters; an
    // edit that finds it full is lost (the host still shows its value).
    void queueEdit(Vst::ParamID id, double value)
    {
        if (edits.size() < 127 + values.size())
            edits.emplace_back(id, value);
    }

    Host& host;
    Vst::ParamID program = Vst::kNoParamId;
    std::map<juce::String, Vst::ParamID> titles;
    std::mutex lock;
    std::map<Vst::ParamID, double> values;
    ParameterValues nextBlock, edits;
    std::set<Vst::ParamID> controllerOwed;
};

// What the instrument holds, read from the state it gives its host.
struct Instrument {
    std::map<juce::String, double> parameters;
    juce::String name, cables;
};

Instrument instrumentOf(Host& host)
{
    // The framework's binary XML: "VC2!", the text's length, the text.
    const auto state = host.componentState();
    Instrument held;
    if (state.getSize() < 8)
        return held;
    const auto* bytes = static_cast<const char*>(state.getData());
    uint32 length = 0;
    std::memcpy(&length, bytes + 4, sizeof(length));
    const auto xml = juce::parseXML(
        juce::String::fromUTF8(bytes + 8, static_cast<int>(std::min<size_t>(length, state.getSize() - 8))));
    if (xml == nullptr)
        return held;
    held.name = xml->getStringAttribute("presetName");
    held.cables = xml->getStringAttribute("cables");
    for (const auto* entry : xml->getChildIterator())
        held.parameters[entry->getStringAttribute("id")] = entry->getDoubleAttribute("value");
    return held;
}

void waitMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A program chosen from the host's list in an instance of its own, as the
// instrument and the host then hold it.
struct ProgramAlone {
    Instrument instrument;
    std::map<Vst::ParamID, double> held;
};

ProgramAlone programAlone(const char* name)
{
    const auto playing = [] { waitMs(5); };
    Host alone(ZQ48_VST3_BUNDLE);
    EXPECT_TRUE(alone.startProcessing());
    ArdourLikeHost session(alone);
    session.play(2, playing);
    session.chooseProgram(name);
    session.play(6, playing);
    return {instrumentOf(alone), session.held()};
}

// A project saved after a program from the host's list and a control moved,
// then reopened with another program last chosen in that list: with the
// plug-in's window attached in the reopening host or not.
void reopenAsSaved(bool windowAttached)
{
    juce::MemoryBlock savedState;
    std::map<Vst::ParamID, double> savedValues;
    Instrument saved;
    {
        Host first(ZQ48_VST3_BUNDLE);
        ASSERT_TRUE(first.loaded());
        ASSERT_TRUE(first.startProcessing());
        ArdourLikeHost session(first);
        const auto playing = [] { waitMs(5); };
        session.play(4, playing);
        session.chooseProgram("Thunder"); // cords, and values far from Kick's
        session.play(8, playing);
        session.move(session.parameter("VCF1 Cutoff"), 0.9);
        session.play(8, playing);
        savedState = first.componentState();
        savedValues = session.held();
        saved = instrumentOf(first);
    }
    ASSERT_EQ(saved.name, "Thunder");
    ASSERT_NE(saved.cables, "[]");
    ASSERT_NEAR(saved.parameters["vcf1_cutoff"], 0.9, 1e-6);

    Host second(ZQ48_VST3_BUNDLE);
    ASSERT_TRUE(second.loaded());
    ASSERT_TRUE(second.startProcessing());
    if (windowAttached) {
        second.openEditor();
        second.pump(300);
    }
    const auto between = [&] {
        if (windowAttached)
            second.pump(10); // the host's thread runs the plug-in's messages
        else
            waitMs(10); // the plug-in's own message thread runs them
    };
    ArdourLikeHost session(second);
    session.chooseProgram("Kick");
    for (const auto& [id, value] : savedValues)
        session.reload(id, value);
    StateStream component(savedState), controller(savedState);
    second.component->setState(&component);
    second.controller->setComponentState(&controller);
    session.play(20, between);

    const auto restored = instrumentOf(second);
    EXPECT_EQ(restored.name, saved.name);
    EXPECT_EQ(restored.cables, saved.cables);
    int differing = 0;
    for (const auto& [id, value] : saved.parameters)
        if (std::abs(restored.parameters.at(id) - value) > 1e-6)
            ADD_FAILURE() << id << " is " << restored.parameters.at(id) << ", saved " << value << " (" << ++differing
                          << ")";
    const auto held = session.held();
    for (const auto& [id, value] : savedValues)
        EXPECT_NEAR(held.at(id), value, 1e-6) << "the host's value of parameter " << id;

    if (windowAttached)
        second.closeEditor();
}

} // namespace

TEST(Vst3HostReopen, AProjectComesBackAsSavedAfterAProgramFromTheHostsList)
{
    reopenAsSaved(false);
}

TEST(Vst3HostReopenWindows, AProjectComesBackAsSavedWithThePluginWindowAttached)
{
    if (std::getenv("ZQ48_TEST_DISPLAY") == nullptr)
        GTEST_SKIP() << "opens a window: runs under Xvfb (ctest's vst3_host_windows_under_xvfb)";
    reopenAsSaved(true);
}

// Ardour redraws its generic controls window when its own program change
// returns, reading every value it holds and giving the controller those it
// has not given yet: the values of the program before came back with a
// block after that program was chosen. The new program must stand, in the
// instrument and in what the host holds.
TEST(Vst3HostReopen, AProgramFromTheHostsListStandsWhenTheHostReadsItsValuesAtOnce)
{
    const auto playing = [] { waitMs(5); };
    const auto kick = programAlone("Kick");

    Host host(ZQ48_VST3_BUNDLE);
    ASSERT_TRUE(host.loaded());
    ASSERT_TRUE(host.startProcessing());
    ArdourLikeHost session(host);
    session.giveControllerAfterEachBlock = false;
    session.play(2, playing);
    session.chooseProgram("Thunder");
    session.play(2, playing); // Thunder's values come back with a block
    session.chooseProgram("Kick");
    session.giveControllerNow();
    session.play(6, playing); // nothing reads the host's values again

    const auto now = instrumentOf(host);
    EXPECT_EQ(now.name, "Kick");
    for (const auto& [id, value] : kick.instrument.parameters)
        EXPECT_NEAR(now.parameters.at(id), value, 1e-6) << id;
    const auto held = session.held();
    for (const auto& [id, value] : kick.held)
        EXPECT_NEAR(held.at(id), value, 1e-6) << "the host's value of parameter " << id;
}

// A host that takes its queue of edits only as it plays (Ardour with the
// plug-in deactivated), while programs are chosen from its list: the edits
// it takes when it plays again must end at the last program. With the
// plug-in's window attached the framework sends the edits itself, as it
// does for a program chosen in the instrument's own menu.
void picksWhileNothingPlays(bool windowAttached)
{
    const auto playing = [] { waitMs(5); };
    const auto snare = programAlone("Snare");

    Host host(ZQ48_VST3_BUNDLE);
    ASSERT_TRUE(host.startProcessing());
    if (windowAttached) {
        host.openEditor();
        host.pump(300);
    }
    ArdourLikeHost session(host);
    session.play(2, playing);
    for (const char* name : {"Thunder", "Kick", "Flute", "Space Drone", "Snare"}) {
        session.chooseProgram(name);
        if (windowAttached)
            host.pump(20);
        else
            waitMs(20);
    }
    session.play(6, playing);

    const auto now = instrumentOf(host);
    EXPECT_EQ(now.name, "Snare");
    for (const auto& [id, value] : snare.instrument.parameters)
        EXPECT_NEAR(now.parameters.at(id), value, 1e-6) << id;
    if (windowAttached)
        host.closeEditor();
}

TEST(Vst3HostReopen, ProgramsChosenWhileTheHostPlaysNothingEndAtTheLast)
{
    picksWhileNothingPlays(false);
}

TEST(Vst3HostReopenWindows, ProgramsChosenWhileTheHostPlaysNothingEndAtTheLastWithThePluginWindowAttached)
{
    if (std::getenv("ZQ48_TEST_DISPLAY") == nullptr)
        GTEST_SKIP() << "opens a window: runs under Xvfb (ctest's vst3_host_windows_under_xvfb)";
    picksWhileNothingPlays(true);
}
