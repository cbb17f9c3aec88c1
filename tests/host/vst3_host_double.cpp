/*
 * Stands in for a Linux host that calls the plug-in's VST3 interfaces itself. Host's constructor
 * loads the module, creates and initializes the audio component and its separate controller,
 * installs the ComponentHandler, connects the two halves and hands the controller the component's
 * state. openEditor attaches the controller's view to an X window, with Frame serving as both the
 * view's frame and the run loop behind it; pump then turns Frame::runOnce and JUCE's message loop
 * in turn. hostCall marks a span during which ComponentHandler::callBack refuses call backs from
 * that thread and records their names. startProcessing and process drive the IAudioProcessor,
 * ParameterChanges and ParameterQueue carry parameter changes both ways, and StateStream carries
 * state bytes.
 */
#include "vst3_host_double.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include <X11/Xlib.h>

namespace host_double {

namespace {
// The thread that last entered hostCall: callBack refuses only calls made from this thread, so a
// call back from the audio thread or any other thread during a host call is still accepted.
std::thread::id hostCallThread;

// A host keeps the process's X error handler: the framework installs none in
// a plug-in, and Xlib's own ends the process at the first error (a window
// manager's property asked for on a display without one).
int keepGoing(Display*, XErrorEvent*)
{
    return 0;
}

// Hands out self cast to Interface when iid names it, so the pointer is the right base of a class
// with several interfaces; otherwise *obj is left as the caller set it and kNoInterface is
// returned. No reference is added, matching addRef and release that count nothing.
template <typename Interface, typename Object> tresult answer(Object* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Interface::iid)) {
        *obj = static_cast<Interface*>(self);
        return kResultOk;
    }
    return kNoInterface;
}
} // namespace

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    // FUnknown is reached through both IComponentHandler and IComponentHandler2, so a plain cast
    // would be ambiguous; the cast through IComponentHandler picks one base.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(static_cast<Vst::IComponentHandler*>(this), iid, obj);
    if (answer<Vst::IComponentHandler>(this, iid, obj) == kResultOk)
        return kResultOk;
    return answer<Vst::IComponentHandler2>(this, iid, obj);
}

tresult ComponentHandler::callBack(const char* name)
{
    // Both conditions are needed: a call back outside any host call, or from another thread during
    // one, returns kResultOk and is not recorded.
    if (insideHostCall && std::this_thread::get_id() == hostCallThread) {
        log.refused.push_back(name);
        return kResultFalse;
    }
    return kResultOk;
}

// performEdit never goes through callBack, so edits are counted and passed to onEdit even inside a
// host call, and never appear in the refused list.
tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
    // A host takes an edit as a value to show and to hand to the next block,
    // without a lock.
    ++log.edits;
    if (onEdit)
        onEdit(id, value);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    // The flags are part of the recorded name, so a refused restart with flags 1 shows as
    // "restartComponent 1"; a refused restart is neither counted nor passed to onRestart.
    const tresult result = callBack(("restartComponent " + std::to_string(flags)).c_str());
    if (result == kResultOk) {
        ++log.restarts;
        if (onRestart)
            onRestart(flags);
    }
    return result;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool state)
{
    // A refused setDirty is recorded whatever its state; an accepted setDirty(false) returns
    // kResultOk but is not counted.
    const tresult result = callBack("setDirty");
    if (result == kResultOk && state)
        ++log.dirty;
    return result;
}

tresult PLUGIN_API Frame::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    // Frame reaches FUnknown through IPlugFrame and IRunLoop, so the cast through IPlugFrame picks
    // one base.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(static_cast<IPlugFrame*>(this), iid, obj);
    if (answer<IPlugFrame>(this, iid, obj) == kResultOk)
        return kResultOk;
    return answer<Linux::IRunLoop>(this, iid, obj);
}

tresult PLUGIN_API Frame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    // Entries stay in registration order, and one handler may hold several descriptors, each its
    // own entry; unregistering a handler removes all of them.
    handlers.emplace_back(handler, fd);
    return kResultTrue;
}

tresult PLUGIN_API Frame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    std::erase_if(handlers, [handler](const auto& h) { return h.first == handler; });
    return kResultTrue;
}

tresult PLUGIN_API Frame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // Registering a handler again replaces its interval and restarts its wait from now: 16 ms
    // registered when the counter reads 10000 makes it due at 10016.
    timers[handler] = {milliseconds, juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds)};
    return kResultTrue;
}

tresult PLUGIN_API Frame::unregisterTimer(Linux::ITimerHandler* handler)
{
    timers.erase(handler);
    return kResultTrue;
}

void Frame::runOnce(int timeoutMs)
{
    // fds is built in the order of handlers, so fds[i] belongs to handlers[i]; with no handlers,
    // poll on no descriptors simply waits timeoutMs.
    std::vector<pollfd> fds;
    for (const auto& h : handlers)
        fds.push_back({h.second, POLLIN, 0});
    // A poll result of 0 (timeout) or -1 (error) runs no descriptor handler, but the timers below
    // still run.
    if (::poll(fds.data(), fds.size(), timeoutMs) > 0) {
        const auto ready = handlers; // a handler may register or unregister others
        for (size_t i = 0; i < fds.size() && i < ready.size(); ++i)
            if ((fds[i].revents & POLLIN) != 0)
                ready[i].first->onFDIsSet(ready[i].second);
    }
    const auto now = juce::Time::getMillisecondCounter();
    // The loop walks a copy of the map so onTimer may register or unregister timers; the count
    // check skips one unregistered earlier in the same turn.
    for (auto& [handler, timer] : std::map<Linux::ITimerHandler*, Timer>(timers))
        if (now >= timer.due && timers.count(handler) != 0) {
            // The next due time counts from now, not from the old due time, so a late turn fires
            // each timer at most once rather than catching up; it is set before onTimer, so a
            // timer that re-registers inside onTimer keeps the values it set.
            timers[handler].due = now + static_cast<juce::uint32>(timer.interval);
            handler->onTimer();
        }
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(this, iid, obj);
    return answer<Vst::IHostApplication>(this, iid, obj);
}

tresult PLUGIN_API HostApplication::getName(Vst::String128 name)
{
    // The literal includes its terminating zero: 11 characters plus one, 24 bytes, well inside
    // String128's 128 UTF-16 units.
    const char16_t text[] = u"Host double";
    std::memcpy(name, text, sizeof(text));
    return kResultOk;
}

Host::Host(const juce::String& bundlePath)
{
    // The bundle "/p/Name.vst3" gives "/p/Name.vst3/Contents/x86_64-linux/Name.so"; no other
    // architecture folder is tried.
    const auto module =
        bundlePath + "/Contents/x86_64-linux/" + juce::File(bundlePath).getFileNameWithoutExtension() + ".so";
    // Loaded once for the process and never unloaded, as hosts keep modules.
    void* library = ::dlopen(module.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    // Every early return leaves controller null, so loaded() is false; the destructor releases
    // whatever was created before it.
    if (library == nullptr)
        return;
    using Entry = bool (*)(void*);
    using GetFactory = IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory>(::dlsym(library, "GetPluginFactory"));
    // Short-circuiting calls ModuleEntry before GetPluginFactory, and GetPluginFactory only once
    // ModuleEntry returned true.
    if (entry == nullptr || getFactory == nullptr || !entry(library) || (factory = getFactory()) == nullptr)
        return;

    IPluginFactory3* factory3 = nullptr;
    // Only a factory with IPluginFactory3 gets the host context; the reference queryInterface
    // added is given back at once.
    if (factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)) == kResultOk) {
        factory3->setHostContext(&application);
        factory3->release();
    }
    // The first class in the audio effect category is taken; a failed createInstance leaves
    // component null and the search goes on.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i) {
        PClassInfo info;
        if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
            factory->createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&component));
    }
    if (component == nullptr || component->initialize(&application) != kResultOk)
        return;
    // A plug-in that gives no separate controller class stops here, with loaded() false.
    TUID controllerClass;
    if (component->getControllerClassId(controllerClass) != kResultOk ||
        factory->createInstance(controllerClass, Vst::IEditController::iid, reinterpret_cast<void**>(&controller)) !=
            kResultOk ||
        controller->initialize(&application) != kResultOk)
        return;

    // The handler first, as Ardour sets it up: the framework hands the
    // processor the handler it has when the two halves connect.
    controller->setComponentHandler(&handler);
    Vst::IConnectionPoint *componentPoint = nullptr, *controllerPoint = nullptr;
    component->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&componentPoint));
    controller->queryInterface(Vst::IConnectionPoint::iid, reinterpret_cast<void**>(&controllerPoint));
    // Each point is connected to the other, so messages can go both ways; a side without
    // IConnectionPoint leaves both unconnected.
    if (componentPoint != nullptr && controllerPoint != nullptr) {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
    }
    if (componentPoint != nullptr)
        componentPoint->release();
    if (controllerPoint != nullptr)
        controllerPoint->release();

    // The controller learns the component's state, as after instantiating.
    StateStream state(componentState());
    // componentState() reads the component's state through getState into a fresh stream, which the
    // controller then reads from its start.
    controller->setComponentState(&state);
}

Host::~Host()
{
    // Teardown reverses setup: the view goes before processing stops, and the handler is cleared
    // before the controller terminates.
    closeEditor();
    if (processor != nullptr) {
        processor->setProcessing(false);
        component->setActive(false);
        processor->release();
    }
    if (controller != nullptr) {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
    }
    if (component != nullptr) {
        component->terminate();
        component->release();
    }
    if (factory != nullptr)
        factory->release();
}

void Host::openEditor()
{
    auto* x = ::XOpenDisplay(nullptr);
    // Without a reachable X display no window or view is made; display stays null and closeEditor
    // has nothing to destroy.
    if (x == nullptr)
        return;
    display = x;
    ::XSetErrorHandler(keepGoing);
    window = ::XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1200, 800, 0, 0, 0);
    ::XMapWindow(x, window);
    ::XSync(x, False);
    view = controller->createView(Vst::ViewType::kEditor);
    // A controller without an editor view returns null here; the host window stays until
    // closeEditor destroys it.
    if (view == nullptr)
        return;
    // The frame is set before attached, so the plug-in can find the frame's IRunLoop and register
    // its descriptors and timers as it attaches.
    view->setFrame(&frame);
    view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID);
}

void Host::closeEditor()
{
    // Both pointers are reset, so a second call does nothing; the view is removed and released
    // before the window that held it is destroyed.
    if (view != nullptr) {
        view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }
    if (auto* x = static_cast<Display*>(display)) {
        ::XDestroyWindow(x, window);
        ::XCloseDisplay(x);
        display = nullptr;
    }
}

void Host::pump(int ms, const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    // done is checked before every turn, so a done that is already true runs none; each turn waits
    // up to 5 ms in poll and then runs JUCE's messages for about 1 ms, so pump(300) is about 50
    // turns.
    while (juce::Time::getMillisecondCounter() < end && !(done && done())) {
        frame.runOnce(5);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
}

void Host::hostCall(const std::function<void()>& call)
{
    hostCallThread = std::this_thread::get_id();
    handler.insideHostCall = true;
    // call runs to its end on this thread before the flag clears, so anything the plug-in defers
    // to a later pump runs outside the host call and is accepted.
    call();
    handler.insideHostCall = false;
}

Vst::ParamID Host::programParameter(int32& stepCount)
{
    // The first parameter flagged kIsProgramChange wins; with stepCount N its programs lie at
    // normalised i/N for i from 0 to N, and with none found the result is kNoParamId and 0.
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        Vst::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == kResultOk &&
            (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0) {
            stepCount = info.stepCount;
            return info.id;
        }
    }
    stepCount = 0;
    return Vst::kNoParamId;
}

juce::MemoryBlock Host::componentState()
{
    StateStream stream;
    // getState's result is ignored: a failing state gives whatever bytes were written, possibly
    // none.
    component->getState(&stream);
    return stream.data;
}

bool Host::startProcessing(int32 blockSize)
{
    // The reference queryInterface adds to processor is released in the destructor after
    // processing stops.
    if (component == nullptr ||
        component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) != kResultOk)
        return false;
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    // One stereo output and no inputs are proposed; the result is ignored, so a plug-in that
    // refuses keeps its own arrangement.
    processor->setBusArrangements(nullptr, 0, &stereo, 1);
    // Fields in order: mode, sample size, most samples per block, sample rate.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, blockSize, 48000.0};
    if (processor->setupProcessing(setup) != kResultOk)
        return false;
    component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
    component->activateBus(Vst::kEvent, Vst::kInput, 0, true);
    processBlockSize = blockSize;
    // Any setProcessing result but kResultFalse counts as started, so kNotImplemented passes.
    return component->setActive(true) == kResultOk && processor->setProcessing(true) != kResultFalse;
}

ParameterValues Host::process(const ParameterValues& inputs)
{
    ParameterChanges in, out;
    for (const auto& [id, value] : inputs) {
        int32 index = 0;
        // Every input gets one point at sample 0; a repeated id finds its existing queue and adds
        // a second point after the first.
        in.addParameterData(id, index)->addPoint(0, value, index);
    }
    // Fresh zeroed buffers each block, with no event list: the audio is discarded and only the
    // output parameter changes are returned.
    std::vector<float> left(static_cast<size_t>(processBlockSize)), right(left.size());
    float* channels[] = {left.data(), right.data()};
    Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = processBlockSize;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &in;
    data.outputParameterChanges = &out;
    processor->process(data);

    ParameterValues told;
    // Queues come out in the order the plug-in added them; a queue with no points is skipped and
    // only the last point of the others is kept.
    for (const auto& queue : out.queues)
        if (!queue->points.empty())
            told.emplace_back(queue->id, queue->points.back().second);
    return told;
}

tresult PLUGIN_API ParameterQueue::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(this, iid, obj);
    return answer<Vst::IParamValueQueue>(this, iid, obj);
}

tresult PLUGIN_API ParameterQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultTrue;
}

tresult PLUGIN_API ParameterQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // The returned index is the point's position before it is appended; points stay in call order,
    // not sorted by offset, and duplicates are kept.
    index = getPointCount();
    points.emplace_back(sampleOffset, value);
    return kResultTrue;
}

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(this, iid, obj);
    return answer<Vst::IParameterChanges>(this, iid, obj);
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    // An index out of range gives null rather than a queue.
    return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)].get() : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // A linear search keeps one queue per parameter id: asking again for a known id returns its
    // queue and index, not a new one.
    for (size_t i = 0; i < queues.size(); ++i)
        if (queues[i]->id == id) {
            index = static_cast<int32>(i);
            return queues[i].get();
        }
    index = getParameterCount();
    queues.push_back(std::make_unique<ParameterQueue>(id));
    return queues.back().get();
}

tresult PLUGIN_API StateStream::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        return answer<FUnknown>(this, iid, obj);
    return answer<IBStream>(this, iid, obj);
}

tresult PLUGIN_API StateStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // n is what remains, clamped to the request: 100 bytes at position 90 asked for 32 reads 10;
    // at the end, or for a negative request, 0 bytes are read and kResultOk is still returned.
    const auto n = std::clamp<int64>(static_cast<int64>(data.getSize()) - position, 0, std::max(numBytes, 0));
    std::memcpy(buffer, static_cast<const char*>(data.getData()) + position, static_cast<size_t>(n));
    position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API StateStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;
    // Writing past the end grows the block to position plus count: 8 bytes at position 10 of a
    // 12-byte block makes it 18; writing after seeking back overwrites.
    if (static_cast<size_t>(position + numBytes) > data.getSize())
        data.setSize(static_cast<size_t>(position + numBytes));
    data.copyFrom(buffer, static_cast<int>(position), static_cast<size_t>(numBytes));
    position += numBytes;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API StateStream::seek(int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64>(data.getSize());
    // The position is clamped to the block, so seeking before the start gives 0 and past the end
    // stops at the size: seeking 10 past the end of 50 bytes gives 50.
    position = std::clamp<int64>(base + pos, 0, static_cast<int64>(data.getSize()));
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

tresult PLUGIN_API StateStream::tell(int64* pos)
{
    if (pos != nullptr)
        *pos = position;
    return kResultOk;
}

} // namespace host_double
