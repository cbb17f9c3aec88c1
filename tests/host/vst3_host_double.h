#pragma once
// A host of our own that loads the built ZQ48.vst3 module and calls its VST3
// interfaces directly, in the order and on the thread a Linux DAW uses: one
// thread for the user interface, which runs the plug-in's messages through the
// host's run loop once the plug-in's window is attached. Its component
// handler refuses every call back that reaches it from inside a call the host
// is still making on that thread, the way a host that holds a lock around its
// program change and takes it again in restartComponent would hang.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace host_double {

using namespace Steinberg;

// What the plug-in asked of the host, and when.
struct HandlerLog {
    std::vector<std::string> refused; // calls back made inside a host call, by name
    int restarts = 0;                 // restartComponent outside host calls
    int dirty = 0;                    // setDirty(true) outside host calls
    int edits = 0;                    // performEdit, anywhere
};

class ComponentHandler : public Vst::IComponentHandler, public Vst::IComponentHandler2 {
  public:
    HandlerLog log;
    bool insideHostCall = false;
    // What the host does with an edit and with a restart it accepts, besides
    // logging them; called on whatever thread the plug-in calls from.
    std::function<void(Vst::ParamID, Vst::ParamValue)> onEdit;
    std::function<void(int32 flags)> onRestart;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return callBack("beginEdit"); }
    tresult PLUGIN_API performEdit(Vst::ParamID, Vst::ParamValue) override;
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return callBack("endEdit"); }
    tresult PLUGIN_API restartComponent(int32 flags) override;
    tresult PLUGIN_API setDirty(TBool state) override;
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return callBack("requestOpenEditor"); }
    tresult PLUGIN_API startGroupEdit() override { return callBack("startGroupEdit"); }
    tresult PLUGIN_API finishGroupEdit() override { return callBack("finishGroupEdit"); }

  private:
    tresult callBack(const char* name); // kResultFalse with the name recorded inside a host call
};

// The plug-in window's frame, and the host's run loop behind it (the
// descriptors and timers the plug-in registers, run by pump()).
class Frame : public IPlugFrame, public Linux::IRunLoop {
  public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultTrue; }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override;

    void runOnce(int timeoutMs); // one turn: ready descriptors, then due timers

  private:
    struct Timer {
        Linux::TimerInterval interval;
        juce::uint32 due;
    };
    std::vector<std::pair<Linux::IEventHandler*, int>> handlers;
    std::map<Linux::ITimerHandler*, Timer> timers;
};

class HostApplication : public Vst::IHostApplication {
  public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API getName(Vst::String128 name) override;
    tresult PLUGIN_API createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

// Parameter changes handed to the plug-in's processing or taken from it:
// one queue per parameter, its points in order.
class ParameterQueue : public Vst::IParamValueQueue {
  public:
    explicit ParameterQueue(Vst::ParamID parameter) : id(parameter) {}
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override;

    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParameterChanges : public Vst::IParameterChanges {
  public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override;

    std::vector<std::unique_ptr<ParameterQueue>> queues;
};

using ParameterValues = std::vector<std::pair<Vst::ParamID, Vst::ParamValue>>;

// One instance of the plug-in, its component and controller connected and the
// handler installed, as a host sets it up.
class Host {
  public:
    explicit Host(const juce::String& bundlePath);
    ~Host();
    bool loaded() const { return controller != nullptr; }

    // Opens the plug-in's window in a window of the host's: from then on the
    // plug-in's messages run on this thread, through the frame's run loop.
    void openEditor();
    void closeEditor();

    // Runs the host's and the plug-in's messages until `done` or `ms` pass.
    void pump(int ms, const std::function<bool()>& done = {});

    // Makes `call` as the host, refusing every call back while it runs.
    void hostCall(const std::function<void()>& call);

    Vst::ParamID programParameter(int32& stepCount);
    juce::MemoryBlock componentState(); // IComponent::getState

    // Processing as a host starts it: set up at 48 kHz, active, processing.
    bool startProcessing(int32 blockSize = 256);
    // One block of stereo output with `inputs` as its parameter changes, in
    // order, all at its first sample (a later one for the same parameter
    // wins); gives the output parameter changes, the last point of each.
    ParameterValues process(const ParameterValues& inputs);

    ComponentHandler handler;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;

  private:
    HostApplication application;
    Frame frame;
    IPluginFactory* factory = nullptr;
    IPlugView* view = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    int32 processBlockSize = 0;
    void* display = nullptr;  // the host's own connection to the X server
    unsigned long window = 0; // the host's window that holds the plug-in's
};

// IBStream over a memory block, as hosts hand states to a plug-in.
class StateStream : public IBStream {
  public:
    explicit StateStream(juce::MemoryBlock block = {}) : data(std::move(block)) {}
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell(int64* pos) override;

    juce::MemoryBlock data;

  private:
    int64 position = 0;
};

} // namespace host_double
