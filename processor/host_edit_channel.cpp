#include "host_edit_channel.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace {

Steinberg::Vst::IComponentHandler* asHandler(void* pointer)
{
    return static_cast<Steinberg::Vst::IComponentHandler*>(pointer);
}

} // namespace

HostEditChannel::~HostEditChannel()
{
    attach(nullptr);
}

void HostEditChannel::attach(Steinberg::FUnknown* host)
{
    void* found = nullptr;
    // The interface's id as the header spells it: no object of the SDK's own
    // has to be linked in, so the standalone program builds without it.
    if (host != nullptr &&
        host->queryInterface(INLINE_UID_OF(Steinberg::Vst::IComponentHandler), &found) != Steinberg::kResultOk)
        found = nullptr;
    if (void* old = handler.exchange(found))
        asHandler(old)->release();
}

std::uint32_t HostEditChannel::vst3ParameterId(const juce::String& parameterId)
{
    return static_cast<std::uint32_t>(parameterId.hashCode()) & 0x7fffffffu;
}

void HostEditChannel::edit(std::uint32_t vst3Id, double normalised) const
{
    if (auto* host = asHandler(handler.load()))
        host->performEdit(vst3Id, normalised);
}
