#pragma once
// The instrument as the host sees it: the 229 host parameters, the console
// engine held by value, the cord list, the preset list, the MIDI controller
// map, the editor-to-audio action queue and the status the editor shows.
// The audio thread runs prepareToPlay, processBlock, processBlockBypassed and
// below them handleMidi and applyUiMessage, and never takes a lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "cable.h"
#include "host_notices.h"
#include "host_reports.h"
#include "locked_string.h"
#include "panel_status.h"
#include "patch.h"
#include "preset_entry.h"
#include "setting_table.h"
#include "ui_message.h"
#include "zq48_engine.h"

class ZQ48Processor : public juce::AudioProcessor, public juce::VST3ClientExtensions {
  public:
    static constexpr int numEngineSettings = 8; // the settings the engine mirrors (SettingValues)

    ZQ48Processor();
    ~ZQ48Processor() override;

    const juce::String getName() const override { return "ZQ48"; }
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 6.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override; // the host's own program change
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    // The framework's VST3 layer hands over the host's component handler.
    void setIComponentHandler(Steinberg::FUnknown* handler) override { hostReports.attachHandler(handler); }

    // Sets a parameter from a plain value (clamped; a choice rounded halves
    // upward), telling the host when it changes. Message thread; an unknown
    // id does nothing.
    void setParameterValue(const juce::String& id, float plainValue);

    // The current sound as a patch with that name and category: every panel
    // parameter, the settings of a sound that differ from their defaults, the
    // cords. Any thread.
    Patch capturePatch(const juce::String& name, const juce::String& category);

    // The preset list (factory entries, then user entries) and programs.
    // Message thread.
    void loadFactoryPresets();                     // appends the factory entries; once, by the constructor
    static juce::File getUserPresetFolder();       // "Quellmark/ZQ48/Presets" under the user's application data;
                                                   // File() when the home folder's path is not UTF-8
    void rescanUserPresets();                      // rebuilds the user entries from the folder
    void loadProgram(int index);                   // an index outside the list does nothing
    void applyPatch(const Patch& patch);           // parameters, settings of a sound, name, cords, sequencer
    bool saveUserPreset(const juce::String& name); // false, changing nothing, when the file cannot be written;
                                                   // the name is cut to maxPresetNameLength characters
    // The file saveUserPreset(name) writes; File() when nothing legal for a
    // file name is left of the name, or when there is no user preset folder.
    static juce::File userPresetFile(const juce::String& name);
    // What saving under `name` (cut as saveUserPreset cuts it) would replace
    // besides a preset of exactly that name: the name of another preset whose
    // name makes the same file name ("Bass:1" and "Bass1"), or an empty text
    // for a file that holds no preset; nothing when the file is absent or
    // holds that very preset, so saving again under a preset's own name
    // replaces without a question.
    static std::optional<juce::String> presetReplacedBySave(const juce::String& name);

    // The document that loading entry `index` applies: a factory entry's own,
    // a user entry's file read now. A user file that holds another name than
    // the list shows renames its entry; one gone or no longer a preset takes
    // its entry out of the list and gives nothing. The host hears of a
    // changed list. Message thread.
    std::optional<juce::var> presetDocument(size_t index);

    // RANDOM: rolls the controls of the basic voice and applies the result as
    // "Random". Message thread.
    void randomisePatch();

    // One MIDI message, at its sample within the block. Audio thread.
    void handleMidi(const juce::MidiMessage& message);

    // One queued editor action, applied before the block renders. Audio thread.
    void applyUiMessage(UiMessage message);

    // Removes every MIDI controller assignment of the parameter with that id. Message thread.
    void clearMidiLearn(const juce::String& id);

    // Queues one editor action (a UiMessageType and its argument) for the next
    // block; a full queue drops it. Message thread, the queue's one writer.
    void postToAudio(int type, int argument);

    // Makes `cords` the cord list, publishes its routing for the next block and
    // tells the editor. Message thread.
    void setCables(std::vector<Cable> cords);

    // The same for the user's own cord edit, which the project saves: the
    // host is told that it needs saving. Message thread.
    void editCables(std::vector<Cable> cords);

    // A copy of the cord list, taken under cableLock.
    std::vector<Cable> getCables() const;

    juce::AudioProcessorValueTreeState apvts;
    std::function<void()> cablesChanged; // editor callback after every change of the cord list
    std::function<void()> patchChanged;  // editor callback after a patch change
    std::atomic<bool> manualGate{false}; // the panel's MANUAL GATE button is held
    PanelStatus status;
    LockedString presetName{"Init", {}};
    ZQ48Engine engine;
    std::array<std::atomic<float>*, numControls> panelParam{}; // raw value of each panel parameter
    std::array<float, numControls> panelTarget{};              // values taken up at the last settled block start
    std::array<float, numControls> panelSmoothed{};            // smoothed values handed to the engine
    // The last smoothing step moved no value towards these targets: the
    // engine holds panelSmoothed, and another step would change nothing.
    bool panelStill = false;
    std::array<float, numControls> stillTarget{};
    std::vector<std::atomic<float>*> settingParam; // raw value of each setting, table order
    std::vector<Cable> cables;                     // the cord list, guarded by cableLock
    mutable juce::SpinLock cableLock;
    // Saving and restoring the state, which hosts may do on two threads at
    // once: a restore settles the tree's entries after the framework took it,
    // and a save must not read them meanwhile. Never taken by the audio thread.
    juce::CriticalSection stateLock;
    bool bypassReleased = false; // a bypassed block released the notes and no normal block ran since
    std::array<std::atomic<int16_t>, numJacks> publishedSource{}; // routing table for the audio thread
    std::atomic<int> routingVersion{0};                           // counts changes of the routing table
    int appliedRoutingVersion = -1;                               // the version last copied into the engine
    std::array<int16_t, numJacks> stagedSource{};                 // the routing table read at a block start
    bool midiBendOn = false;                                      // the MIDI bend setting taken up last
    // The settings the engine mirrors, resolved by id once, in the order of
    // SettingValues' fields; null for one the table lacks (it reads 0).
    std::array<std::atomic<float>*, numEngineSettings> engineSettingParam{};
    std::atomic<float>* qualityParam = nullptr;             // the `quality` setting's raw value
    std::atomic<float>* midiBendParam = nullptr;            // the `midi_bend` setting's raw value
    std::array<float, numEngineSettings> appliedSettings{}; // the raw values applied to the engine last
    bool settingsApplied = false;                           // appliedSettings holds what the engine was given
    int loadBlocksToSkip = 0;                               // blocks until the CPU load is measured again
    // Test hook: false smooths every control at every chunk and hands the
    // settings to the engine at every block, as the reference that skipping
    // the unchanged ones must match.
    bool reuseUnchanged = true;

    // A program, RANDOM or a restored state lands whole at the first block
    // that starts after it is complete, whichever thread makes it and
    // whichever renders: while a PatchChange is alive the audio thread takes
    // up no parameter, setting, cord or queued action, and a change that ran
    // while it read them makes it keep the previous block's.
    std::atomic<int> patchChanging{0}; // changes under way
    std::atomic<int> patchVersion{0};  // changes completed
    class PatchChange {
      public:
        explicit PatchChange(ZQ48Processor& p) : owner(p) { owner.patchChanging.fetch_add(1); }
        ~PatchChange()
        {
            owner.patchVersion.fetch_add(1);
            owner.patchChanging.fetch_sub(1);
        }
        PatchChange(const PatchChange&) = delete;
        PatchChange& operator=(const PatchChange&) = delete;

      private:
        ZQ48Processor& owner;
    };
    double sampleRate = 48000;       // host rate given to prepareToPlay
    int blockSize = 512;             // block size given to prepareToPlay, at least 64
    std::vector<float> bufL, bufR;   // the engine's output for one block
    float midiBend = 0;              // last MIDI pitch bend, -1 .. 8191/8192
    std::array<bool, 256> keyDown{}; // 0..127 held on screen, 128..255 note k held by MIDI
    juce::AbstractFifo fifo{256};    // index keeper of the action queue
    std::array<UiMessage, 256> fifoItems{};
    std::array<std::atomic<int>, 128> ccMap{}; // MIDI controller -> index in paramIds, -1 for none
    std::atomic<bool> learnArmed{false};       // MIDI learn waits for a controller
    std::atomic<int> learnTarget{-1};          // index in paramIds being learned
    juce::StringArray paramIds;                // the 219 control ids, then the 10 setting ids
    std::atomic<int> learnedCc{-1};            // controller captured by MIDI learn, not yet bound
    std::vector<PresetEntry> presets;          // factory entries, then user entries
    // The entry last loaded or saved, or named by a restored state; written
    // on the message thread and by a restore on the host's thread.
    std::atomic<int> currentProgram{0};
    HostNotices hostNotices{*this}; // program list, program and state changes for the host
    HostReports hostReports{*this}; // what the host hears of parameter changes

  private:
    // Who changes the sound, which decides what the host is told: a change
    // of the user's marks the project modified; the host's own program
    // change does not (the host made it); construction tells nothing.
    enum class ChangeBy { user, host, construction };
    void loadProgram(int index, ChangeBy by);
    void applyPatch(const Patch& patch, ChangeBy by);
    void setPatchParameters(const Patch& patch);

    // The program a state names: the entry it names by "program" (a factory
    // preset's number or a user preset's file name), else the first entry of
    // its preset name; -1 for none. And what a state writes for an entry.
    int findStateProgram(const juce::String& program, const juce::String& name) const;
    juce::String stateProgram(int index) const;

    // The programs the host's program parameter counts: the list as it was
    // when construction ended, before the host made that parameter.
    int hostProgramCount = 0;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // Finds the raw values of the settings that blocks read, by id, once.
    void resolveSettings() noexcept;

    // Hands the settings the engine mirrors to it when one of them changed;
    // a new voice mode releases the notes.
    void takeUpSettings(const std::array<float, numEngineSettings>& raw) noexcept;

    // The oversampling factor (1, 2 or 4) the `quality` parameter asks for.
    int qualityFactor() const noexcept;

    // Releases every note of the keyboard controller: held list emptied, gates off.
    void releaseAllNotes() noexcept;

    // Smooths the panel values one chunk's step towards their parameters and hands them to the engine.
    void smoothPanel() noexcept;

    void publishStatus() noexcept;

    // Runs `callback` (one of the two editor callbacks, the member itself) on
    // the message thread: at once when called there, else posted, and dropped
    // when the processor or the callback is gone by the time it runs.
    void notifyUi(std::function<void()>& callback);

    JUCE_DECLARE_WEAK_REFERENCEABLE(ZQ48Processor)
    JUCE_DECLARE_NON_COPYABLE(ZQ48Processor)
};
